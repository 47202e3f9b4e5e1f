#pragma once
// The device interfaces the system lists for an interface class (SetupAPI), and the file handles
// the backends open on them.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/wide_text.h"

namespace zel::platform::win {

// How a class's present devices are walked.
enum class InterfaceWalk {
    EveryInterface,  // interface 0, 1, ... of the class until the system has no more
    FirstPerDevice,  // device 0, 1, ... and the first interface of the class each one offers
};

// The interface paths of the present devices of `interfaceClass`, in the system's order; paths
// are kept whole whatever their length. An interface the system cannot describe is left out.
// False with the system's reason when the device set cannot be had.
bool ListDeviceInterfaces(const GUID& interfaceClass, InterfaceWalk walk, std::vector<std::wstring>& paths,
                          std::string& error);

// The class named by "{8-4-4-4-12}"; false when the text is not one.
bool InterfaceClassFromText(std::string_view text, GUID& interfaceClass);

// A handle that closes itself.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~OwnedHandle() { Reset(); }
    OwnedHandle(OwnedHandle&& other) noexcept : m_handle(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }
    HANDLE Release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (Valid()) ::CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// CreateFileW of an existing device path with `access` and `share`; invalid on failure, with the
// system's code left for GetLastError.
OwnedHandle OpenDevicePath(const std::wstring& path, DWORD access, DWORD share, bool overlapped);

// The result of an open whose device object is made (HidOpenResult, BulkOpenResult): Ok with it,
// or Failed when the system gave it no events.
template <class Result, class Device>
Result OpenedDevice(std::unique_ptr<Device> device) {
    Result result;
    if (!device->Ready()) {
        result.error = SystemError("cannot create an event");
        return result;
    }
    result.status = decltype(result.status)::Ok;
    result.device = std::move(device);
    return result;
}

}  // namespace zel::platform::win
