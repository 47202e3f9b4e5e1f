#pragma once
// The calling user as the system knows them, and security descriptors that admit that user alone:
// what the private folders and the virtual bus's pipes are made with, and how a pipe's far end is
// checked to be the same user.

#include <windows.h>

#include <memory>
#include <string>

namespace zel::platform::win {

// The user of this process's token as a SID string ("S-1-5-21-..."); empty with `error` when the
// token cannot be read.
std::wstring CurrentUserSid(std::string& error);

// The user owning process `processId`'s token, as a SID string; empty with `error` otherwise.
std::wstring ProcessUserSid(DWORD processId, std::string& error);

// A security descriptor whose access list admits the calling user alone (nothing inherited from
// the parent). `inheritable` also passes it on to what a folder holds.
class UserOnlySecurity {
public:
    UserOnlySecurity() = default;
    ~UserOnlySecurity();
    UserOnlySecurity(const UserOnlySecurity&) = delete;
    UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

    bool Make(bool inheritable, std::string& error);
    SECURITY_ATTRIBUTES* Attributes() { return &m_attributes; }

private:
    PSECURITY_DESCRIPTOR m_descriptor = nullptr;
    SECURITY_ATTRIBUTES m_attributes{};
};

// Whether the process at the far end of `pipe` runs as the calling user. `farEndIsServer`: this
// process is the client (it connected), else the server. False with a clear reason otherwise.
bool PipePeerIsThisUser(HANDLE pipe, bool farEndIsServer, std::string& error);

}  // namespace zel::platform::win
