#include "platform/win/hid_class_backend.h"

// hidsdi.h needs the Windows types first, and brings the types hidpi.h needs; MinGW's copy
// declares HID.DLL's functions without C linkage.
#include <windows.h>

extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/device_interface_path.h"
#include "platform/win/handle_pair_io.h"
#include "platform/win/wide_text.h"

namespace zel::platform::win {
namespace {

constexpr DWORD kShareBoth = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr std::size_t kSerialChars = 128;  // HidD_GetSerialNumberString's limit is 126 characters

// The report lengths of an open handle; false when its capabilities cannot be read.
bool ReadReportLengths(HANDLE handle, HidDeviceInfo& info) {
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (!::HidD_GetPreparsedData(handle, &preparsed)) return false;
    HIDP_CAPS caps{};
    const bool read = ::HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS;
    ::HidD_FreePreparsedData(preparsed);
    if (!read) return false;
    info.inputReportLength = caps.InputReportByteLength;
    info.outputReportLength = caps.OutputReportByteLength;
    return true;
}

std::string SerialNumberOf(HANDLE handle) {
    wchar_t serial[kSerialChars] = {};
    if (!::HidD_GetSerialNumberString(handle, serial, sizeof serial - sizeof(wchar_t))) return {};
    return Narrow(serial);
}

// Opens `path` for queries only and describes it; false when it does not answer.
bool Describe(const std::wstring& path, HidDeviceInfo& info) {
    OwnedHandle query = OpenDevicePath(path, 0, kShareBoth, false);
    if (!query.Valid()) return false;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (!::HidD_GetAttributes(query.Get(), &attributes)) return false;
    if (!ReadReportLengths(query.Get(), info)) return false;
    info.path = Narrow(path);
    info.vendorId = attributes.VendorID;
    info.productId = attributes.ProductID;
    info.interfaceNumber = InterfaceNumberInPath(info.path);
    info.serialNumber = SerialNumberOf(query.Get());
    return true;
}

class HidClassDevice final : public IHidDevice {
public:
    HidClassDevice(OwnedHandle read, OwnedHandle write, HidDeviceInfo info)
        : m_io(std::move(read), std::move(write)), m_info(std::move(info)),
          m_report(std::max<std::size_t>({m_info.inputReportLength, m_info.outputReportLength, 1}), 0) {}

    IoResult Write(std::span<const std::uint8_t> report, unsigned timeoutMs) override {
        if (report.empty()) return IoResult::Error;
        // The class driver takes whole output reports only: a shorter one is padded with zeros.
        if (report.size() >= m_info.outputReportLength) return m_io.Write(report, timeoutMs, false);
        std::fill(m_report.begin(), m_report.end(), 0);
        std::memcpy(m_report.data(), report.data(), report.size());
        return m_io.Write(std::span(m_report.data(), m_info.outputReportLength), timeoutMs, false);
    }

    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        count = 0;
        if (buffer.empty()) return IoResult::Error;
        // The class driver hands over whole input reports only: a smaller buffer gets the report's
        // beginning.
        if (buffer.size() >= m_info.inputReportLength) return m_io.Read(buffer, count, timeoutMs);
        std::size_t got = 0;
        const IoResult result = m_io.Read(std::span(m_report.data(), m_info.inputReportLength), got, timeoutMs);
        if (result != IoResult::Ok) return result;
        count = std::min(got, buffer.size());
        std::memcpy(buffer.data(), m_report.data(), count);
        return IoResult::Ok;
    }

    void Cancel() override { m_io.Cancel(); }
    const HidDeviceInfo& Info() const override { return m_info; }
    bool Ready() const { return m_io.Ready(); }

private:
    HandlePairIo m_io;
    HidDeviceInfo m_info;
    std::vector<std::uint8_t> m_report;  // one report, for callers whose buffer is not one
};

}  // namespace

std::unique_ptr<IHidDevice> MakeHidClassDevice(OwnedHandle read, OwnedHandle write, HidDeviceInfo info) {
    return std::make_unique<HidClassDevice>(std::move(read), std::move(write), std::move(info));
}

bool HidClassBackend::Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) {
    devices.clear();
    GUID hidClass{};
    ::HidD_GetHidGuid(&hidClass);
    std::vector<std::wstring> paths;
    std::string why;
    if (!ListDeviceInterfaces(hidClass, InterfaceWalk::EveryInterface, paths, why)) {
        error.Add(why);
        return false;
    }
    for (const std::wstring& path : paths) {
        HidDeviceInfo info;
        if (Describe(path, info)) devices.push_back(std::move(info));
    }
    return true;
}

HidOpenResult HidClassBackend::Open(const std::string& path) {
    HidOpenResult result;
    const std::wstring widePath = Wide(path);
    HidDeviceInfo info;
    if (!Describe(widePath, info)) {
        result.error = SystemError("no HID device answers at " + path);
        return result;
    }
    OwnedHandle read = OpenDevicePath(widePath, GENERIC_READ, kShareBoth, true);
    if (!read.Valid()) {
        result.error = SystemError("cannot open " + path + " for reading");
        return result;
    }
    OwnedHandle write = OpenDevicePath(widePath, GENERIC_WRITE, kShareBoth, true);
    if (!write.Valid()) {
        result.error = SystemError("cannot open " + path + " for writing");
        return result;
    }
    // The report lengths as the write handle tells them, which is what transfers go by.
    if (!ReadReportLengths(write.Get(), info)) {
        result.error = SystemError("cannot read the report lengths of " + path);
        return result;
    }
    return OpenedDevice<HidOpenResult>(
        std::make_unique<HidClassDevice>(std::move(read), std::move(write), std::move(info)));
}

}  // namespace zel::platform::win
