/*
 * Decides where named objects live and what their files are called: the folder comes from the
 * environment variable or the user's default folder, is checked to be private (and, when default,
 * held), and the file name is a kind prefix plus the escaped name.
 */
#include "platform/object_namespace.h"

#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/private_dir.h"

namespace zel::platform {
namespace {

// The user's folder stays held from its first use until the process ends (never destroyed:
// objects may still close during exit).
void HoldUsersFolder(const std::string& folder) {
    static std::mutex* mutex = new std::mutex;
    static FolderHold* hold = new FolderHold;
    std::lock_guard lock(*mutex);
    // Without the hold the objects work all the same; only a cleaner could then reach them.
    std::string ignored;
    if (!hold->Holds()) hold->Take(folder, ignored);
}

}  // namespace

bool ObjectsFolderPath(std::string& folder, std::string& error) {
    const char* chosen = std::getenv(kObjectsDirVariable);
    // An unset or empty variable selects the default per-user folder.
    if (chosen == nullptr || chosen[0] == '\0') {
        folder = UserMeetingFolder("objects");
        return true;
    }
    // A relative path is refused, since its meaning would depend on the working directory.
    if (chosen[0] != '/') {
        error = std::string(kObjectsDirVariable) + " must be an absolute path, not " + chosen;
        return false;
    }
    folder = chosen;
    return true;
}

FolderStatus ObjectsFolder(std::string& folder, std::string& error) {
    if (!ObjectsFolderPath(folder, error)) return FolderStatus::Unusable;
    const FolderStatus status = CheckPrivateDir(folder, error);
    // Only the default folder is held; a folder chosen through the variable is not.
    if (status == FolderStatus::Fit && folder == UserMeetingFolder("objects")) HoldUsersFolder(folder);
    return status;
}

bool ObjectFileName(ObjectKind kind, std::string_view name, std::string& fileName, std::string& error) {
    if (name.empty()) {
        error = "a named object needs a name";
        return false;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    fileName = kind == ObjectKind::Mutex ? "mutex." : "record.";
    // Example: the name "a b" of kind Mutex becomes "mutex.a%20b"; as '%' is itself escaped,
    // distinct names always give distinct file names.
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        if (plain) {
            fileName += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            fileName += '%';
            fileName += kHex[byte >> 4];
            fileName += kHex[byte & 0x0F];
        }
    }
    // The limit applies after escaping, where each escaped byte takes three characters.
    if (fileName.size() > NAME_MAX) {
        error = "object name too long for a file name: " + std::string(name.substr(0, 40)) + "...";
        return false;
    }
    return true;
}

}  // namespace zel::platform
