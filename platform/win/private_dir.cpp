/*
 * Finds and vets the per-user folders the program meets other processes in. UserMeetingFolder
 * builds the path. CheckPrivateDir creates the folder with an access list for the user alone; if
 * the folder already exists, it checks that it is a real folder, owned by the user, that admits
 * nobody else. FolderHold then keeps it from being removed or renamed. Unusable means a check
 * could not be carried out; Unsafe means the folder failed one.
 */
#include "platform/private_dir.h"

#include <windows.h>

#include <aclapi.h>
#include <shlobj.h>
#include <sddl.h>

#include "platform/win/user_security.h"
#include "platform/win/wide_text.h"

namespace zel::platform {
namespace {

// Whether `sid` may be trusted with the user's folder: the user, and the system's own accounts
// that can reach everything anyway.
bool TrustedSid(PSID sid, PSID user) {
    return ::EqualSid(sid, user) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

}  // namespace

std::string UserMeetingFolder(std::string_view purpose) {
    // From the token's profile: the environment is not consulted.
    wchar_t* base = nullptr;
    std::string folder;
    // Purpose "bus" gives "<local app data>\zel-bus". On failure the result stays empty, which
    // CheckPrivateDir refuses as no folder given.
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &base) == S_OK) {
        folder = win::Narrow(base) + "\\zel-" + std::string(purpose);
    }
    ::CoTaskMemFree(base);
    return folder;
}

FolderStatus CheckPrivateDir(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no folder given";
        return FolderStatus::Unusable;
    }
    win::UserOnlySecurity security;
    if (!security.Make(/*inheritable=*/true, error)) return FolderStatus::Unusable;
    const std::wstring wide = win::Wide(path);
    // An existing folder keeps its own access list, and the user-only descriptor applies only to a
    // folder made here, so the checks below run either way.
    if (!::CreateDirectoryW(wide.c_str(), security.Attributes()) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        error = win::SystemError("cannot create folder " + path);
        return FolderStatus::Unusable;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = win::SystemError("cannot examine folder " + path);
        return FolderStatus::Unusable;
    }
    // Tested before the directory bit: a link to a folder carries both, and it must be reported as
    // a link.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // Whoever can change the link decides where the objects or devices are found.
        error = "refusing " + path + ": it is a link, not a folder";
        return FolderStatus::Unsafe;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        error = "refusing " + path + ": it is not a folder";
        return FolderStatus::Unsafe;
    }
    PSID owner = nullptr;
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD got = ::GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT,
                                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                              nullptr, &acl, nullptr, &descriptor);
    // This call returns its error code instead of setting the last error, so the code is passed
    // on.
    if (got != ERROR_SUCCESS) {
        error = win::SystemError("cannot read who may use folder " + path, got);
        return FolderStatus::Unusable;
    }
    std::string sidError;
    const std::wstring userText = win::CurrentUserSid(sidError);
    PSID user = nullptr;
    FolderStatus status = FolderStatus::Fit;
    if (userText.empty() || !::ConvertStringSidToSidW(userText.c_str(), &user)) {
        error = "cannot check folder " + path + ": " + sidError;
        status = FolderStatus::Unusable;
    } else if (owner == nullptr || !::EqualSid(owner, user)) {
        error = "refusing folder " + path + ": it belongs to another user";
        status = FolderStatus::Unsafe;
    } else if (acl == nullptr) {
        error = "refusing folder " + path + ": it is open to everyone (no access list)";
        status = FolderStatus::Unsafe;
    } else {
        // Stops at the first untrusted entry. Only allow entries are judged; other entry types,
        // and entries GetAce cannot read, are passed over.
        for (DWORD index = 0; index < acl->AceCount && status == FolderStatus::Fit; ++index) {
            void* entry = nullptr;
            if (!::GetAce(acl, index, &entry)) continue;
            const auto* header = static_cast<const ACE_HEADER*>(entry);
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
            auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
            if (!TrustedSid(reinterpret_cast<PSID>(&allowed->SidStart), user)) {
                error = "refusing folder " + path + ": it is open to other users";
                status = FolderStatus::Unsafe;
            }
        }
    }
    // owner and acl point into descriptor, so neither may be used once it is freed.
    if (user != nullptr) ::LocalFree(user);
    ::LocalFree(descriptor);
    return status;
}

bool FolderHold::Take(const std::string& path, std::string& error) {
    // Any folder held before is let go first. FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW
    // open a folder, and FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of its target.
    Release();
    // Without FILE_SHARE_DELETE nobody can delete or rename the folder while the handle is open.
    HANDLE folder = ::CreateFileW(win::Wide(path).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        error = win::SystemError("cannot open folder " + path);
        return false;
    }
    m_hold = reinterpret_cast<std::intptr_t>(folder);
    return true;
}

void FolderHold::Release() {
    if (Holds()) ::CloseHandle(reinterpret_cast<HANDLE>(m_hold));
    // Reset whether or not a handle was held, so Release may be called again.
    m_hold = kNotHeld;
}

}  // namespace zel::platform
