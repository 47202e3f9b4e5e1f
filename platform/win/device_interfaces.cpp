/*
 * Lists the device interface paths of an interface class through SetupAPI, in one of two walks.
 * EveryInterface counts through the class's interfaces across the device set. FirstPerDevice
 * counts through the devices and takes each one's first interface of the class. Each path is read
 * with a two-call detail query sized by the system. The file also turns braced GUID text into a
 * class and opens a device path with CreateFileW.
 */
#include "platform/win/device_interfaces.h"

#include <objbase.h>
#include <setupapi.h>

#include <memory>

#include "platform/win/wide_text.h"

namespace zel::platform::win {
namespace {

// A walk that keeps failing on other errors than "no more" still ends.
constexpr DWORD kMostIndices = 4096;

// The path of one interface, however long; empty when the system cannot tell it.
std::wstring InterfacePath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data) {
    // The first call has no buffer and fails; it is made only to learn the size needed.
    DWORD size = 0;
    ::SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
    // A size smaller than the structure's fixed part means there is no usable detail.
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return {};
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size]);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.get());
    // cbSize must be the fixed structure's size, not the whole buffer's.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!::SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) return {};
    // The path is copied into the string before the buffer is freed.
    return detail->DevicePath;
}

}  // namespace

bool ListDeviceInterfaces(const GUID& interfaceClass, InterfaceWalk walk, std::vector<std::wstring>& paths,
                          std::string& error) {
    paths.clear();
    const HDEVINFO set =
        ::SetupDiGetClassDevsW(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        error = SystemError("cannot list the USB devices");
        return false;
    }
    for (DWORD index = 0; index < kMostIndices; ++index) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        BOOL found = FALSE;
        // Here `index` counts interfaces of the class across the whole set.
        if (walk == InterfaceWalk::EveryInterface) {
            found = ::SetupDiEnumDeviceInterfaces(set, nullptr, &interfaceClass, index, &data);
        } else {
            SP_DEVINFO_DATA device{};
            device.cbSize = sizeof device;
            // Here `index` counts devices, and the walk ends at the first index with no device.
            if (!::SetupDiEnumDeviceInfo(set, index, &device)) break;
            found = ::SetupDiEnumDeviceInterfaces(set, &device, &interfaceClass, 0, &data);
        }
        if (!found) {
            // Only EveryInterface stops on "no more". Under FirstPerDevice, a device offering no
            // interface of the class is skipped and the walk goes on. Any other error skips just
            // that index.
            if (::GetLastError() == ERROR_NO_MORE_ITEMS && walk == InterfaceWalk::EveryInterface) break;
            continue;
        }
        std::wstring path = InterfacePath(set, data);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    ::SetupDiDestroyDeviceInfoList(set);
    // True even when no path was found.
    return true;
}

bool InterfaceClassFromText(std::string_view text, GUID& interfaceClass) {
    std::wstring wide = Wide(text);
    // CLSIDFromString reads the braced "{8-4-4-4-12}" form; any other text fails.
    return ::CLSIDFromString(wide.data(), &interfaceClass) == NOERROR;
}

OwnedHandle OpenDevicePath(const std::wstring& path, DWORD access, DWORD share, bool overlapped) {
    // Opens only a path that exists, with no security attributes; on failure the handle is invalid
    // and GetLastError keeps the system's code.
    return OwnedHandle(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                     overlapped ? FILE_FLAG_OVERLAPPED : 0, nullptr));
}

}  // namespace zel::platform::win
