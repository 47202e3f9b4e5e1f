#pragma once
// Per-user private folders: the named objects and the virtual USB bus live in folders that only
// their user can reach, and that every process of that user finds.
//
// Where (Linux): "/tmp/zel-<purpose>-<uid>", chosen from the effective user id alone, never from the
// environment. Every process of the user meets there: a desktop program, a zelctl started from
// cron, su or a service alike (a service with PrivateTmp= has a /tmp of its own by its own
// configuration). Not /run/user/<uid>: logind makes it at the user's first login and removes it
// at the last logout, and processes outside a login session (cron, su, services) have none, so a
// folder there comes and goes under the processes that meet in it. Not /dev/shm: logind's
// RemoveIPC empties the user's files there at the last logout, also under processes that still
// run. Not the home folder: it may be on NFS, where the byte-range locks and the process-shared
// mutexes the named objects rest on cannot be trusted.
//
// Safety: the folder is made with mode 0700 and used only when it is a real folder of the user,
// closed to everyone else (EnsurePrivateDir); a folder of that name squatted by another user is
// refused with a clear reason, never used or "repaired". Cleaners: /tmp may be cleaned by age
// (systemd-tmpfiles' "q /tmp ... 10d" on some systems); systemd-tmpfiles skips a folder that
// someone holds a BSD lock on, so the processes that use a folder hold one (FolderHold).
//
// On Windows: "<the user's local application data>\zel-<purpose>", from the user's profile (the
// token's, not the environment's), made with an access list that admits the user alone; a folder
// owned by someone else, a link (reparse point), or one that admits anybody else is refused.
// The hold there is an open handle that keeps the folder from being deleted or renamed.

#include <cstdint>
#include <string>
#include <string_view>

namespace zel::platform {

// "/tmp/zel-<purpose>-<euid>" ("objects", "vbus"), on Windows the folder named above; not
// checked, not created.
std::string UserMeetingFolder(std::string_view purpose);

// What the check of a private folder found.
enum class FolderStatus {
    Fit,       // a real folder of this user, closed to group and others
    Unsafe,    // refused: a link or something else than a folder, another user's, or open to others
    Unusable,  // it cannot be made or examined (a missing parent, no permission, no path given)
};

// Makes sure `path` is a private folder of the calling user: creates it with mode 0700 when it
// does not exist (the parent must exist), then checks that it is a real folder (not a link),
// owned by the user and closed to group and others. Fit when it is fit to use; else the refusal
// with a clear reason in `error` that names the folder (the folder is then never used, and never
// "repaired").
FolderStatus CheckPrivateDir(const std::string& path, std::string& error);
// The same as a yes or no.
inline bool EnsurePrivateDir(const std::string& path, std::string& error) {
    return CheckPrivateDir(path, error) == FolderStatus::Fit;
}

// A shared BSD lock (flock) on a folder for as long as the object lives, which keeps
// systemd-tmpfiles from cleaning the folder and everything in it. Any number of processes may
// hold one on the same folder.
class FolderHold {
public:
    FolderHold() = default;
    ~FolderHold() { Release(); }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

    // Holds `path` (letting go of any folder held before). False with a clear reason when it
    // cannot be opened as a folder or locked.
    bool Take(const std::string& path, std::string& error);
    void Release();
    bool Holds() const { return m_hold != kNotHeld; }

private:
    static constexpr std::intptr_t kNotHeld = -1;
    std::intptr_t m_hold = kNotHeld;  // a descriptor (Linux) or a folder handle (Windows)
};

}  // namespace zel::platform
