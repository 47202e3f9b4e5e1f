/*
 * Reads users from process tokens as SID strings and builds a security descriptor that admits the
 * calling user alone. Both lookups open a token and pass it to TokenUserSid. PipePeerIsThisUser
 * ties them together: it finds the pipe's far process and compares that process's user with ours.
 * An empty SID string signals failure, with the reason in error.
 */
#include "platform/win/user_security.h"

#include <sddl.h>

#include <vector>

#include "platform/win/wide_text.h"

namespace zel::platform::win {
namespace {

std::wstring TokenUserSid(HANDLE token, std::string& error) {
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size == 0 ? 1 : size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        error = SystemError("cannot read the user of a process");
        return {};
    }
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    wchar_t* text = nullptr;
    if (!::ConvertSidToStringSidW(user->User.Sid, &text)) {
        error = SystemError("cannot write a user id as text");
        return {};
    }
    // The text was allocated by the system with LocalAlloc, hence LocalFree once it is copied.
    std::wstring sid = text;
    ::LocalFree(text);
    return sid;
}

}  // namespace

std::wstring CurrentUserSid(std::string& error) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        error = SystemError("cannot open this process's token");
        return {};
    }
    std::wstring sid = TokenUserSid(token, error);
    ::CloseHandle(token);
    return sid;
}

std::wstring ProcessUserSid(DWORD processId, std::string& error) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) {
        error = SystemError("cannot open process " + std::to_string(processId));
        return {};
    }
    HANDLE token = nullptr;
    const bool opened = ::OpenProcessToken(process, TOKEN_QUERY, &token) != FALSE;
    ::CloseHandle(process);
    // The process handle is no longer needed once its token is open; the token stays usable on its
    // own.
    if (!opened) {
        error = SystemError("cannot open the token of process " + std::to_string(processId));
        return {};
    }
    std::wstring sid = TokenUserSid(token, error);
    ::CloseHandle(token);
    return sid;
}

UserOnlySecurity::~UserOnlySecurity() {
    if (m_descriptor != nullptr) ::LocalFree(m_descriptor);
}

bool UserOnlySecurity::Make(bool inheritable, std::string& error) {
    const std::wstring sid = CurrentUserSid(error);
    if (sid.empty()) return false;
    // P: protected, nothing inherited from the parent; one entry: all access for the user.
    const std::wstring sddl = L"D:P(A;" + std::wstring(inheritable ? L"OICI" : L"") + L";GA;;;" + sid + L")";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &m_descriptor,
                                                                nullptr)) {
        error = SystemError("cannot make a security descriptor for the user");
        return false;
    }
    m_attributes.nLength = sizeof m_attributes;
    // The descriptor stays owned by this object and is freed by its destructor, so the attributes
    // must not outlive it.
    m_attributes.lpSecurityDescriptor = m_descriptor;
    // Handles made with these attributes are not inherited by child processes.
    m_attributes.bInheritHandle = FALSE;
    return true;
}

bool PipePeerIsThisUser(HANDLE pipe, bool farEndIsServer, std::string& error) {
    ULONG peer = 0;
    const BOOL known = farEndIsServer ? ::GetNamedPipeServerProcessId(pipe, &peer)
                                      : ::GetNamedPipeClientProcessId(pipe, &peer);
    if (!known) {
        error = SystemError("cannot learn the process at the far end of a pipe");
        return false;
    }
    // The users are compared as SID text; an empty result from either lookup leaves its reason in
    // error.
    const std::wstring ours = CurrentUserSid(error);
    if (ours.empty()) return false;
    const std::wstring theirs = ProcessUserSid(peer, error);
    if (theirs.empty()) return false;
    if (theirs != ours) {
        error = "the far end of the pipe (process " + std::to_string(peer) + ") runs as another user";
        return false;
    }
    return true;
}

}  // namespace zel::platform::win
