/*
 * Reaches HID devices through hidapi: Enumerate copies each listed interface's identity into
 * HidDeviceInfo, and Open finds the path in a fresh enumeration before opening it and wrapping the
 * handle in HidapiDevice. Report lengths, and whether reports carry an ID, come from the report
 * descriptor in sysfs, with a fixed fallback. hidapi is started once per process by the first
 * Enumerate or Open. HidapiDevice remembers a lost device so that later calls answer Disconnected
 * at once.
 */
#include "platform/posix/hidapi_backend.h"

#include <hidapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/hid_report_descriptor.h"
#include "link/products.h"

namespace zel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Longest single wait in Read; it bounds how late a Cancel is noticed.
constexpr int kReadSliceMs = 50;
// One report-ID byte plus one packet, used when the descriptor gives no lengths.
constexpr std::uint16_t kFallbackReportLength = link::kHidPacketSize + 1;

// hidapi keeps global state; start it once and keep it for the life of the process.
bool StartHidapi(std::string& error) {
    static std::once_flag once;
    static bool started = false;
    // A failed hid_init is not retried: every later call reports the same failure.
    std::call_once(once, [] { started = hid_init() == 0; });
    if (!started) error = "hidapi could not start";
    return started;
}

std::string Narrow(const wchar_t* text) {
    std::string narrow;
    if (text == nullptr) return narrow;
    // Only printable ASCII is kept; every other character, including any outside ASCII, becomes
    // '?'.
    for (; *text != L'\0'; ++text) narrow += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
    return narrow;
}

void FillReportLengths(HidDeviceInfo& info, bool& numbered) {
    numbered = false;
    // On failure `numbered` stays false, so the device is read as if it had no report IDs.
    if (!HidrawReportLengths(info.path, info.inputReportLength, info.outputReportLength, numbered)) {
        info.inputReportLength = kFallbackReportLength;
        info.outputReportLength = kFallbackReportLength;
    }
}

class HidapiDevice final : public IHidDevice {
public:
    HidapiDevice(hid_device* device, HidDeviceInfo info, bool numbered)
        : m_device(device), m_info(std::move(info)), m_numbered(numbered) {}
    ~HidapiDevice() override {
        Cancel();
        hid_close(m_device);
    }

    IoResult Write(std::span<const std::uint8_t> report, unsigned /*timeoutMs*/) override {
        if (report.empty()) return IoResult::Error;
        if (m_gone) return IoResult::Disconnected;
        // hidapi wants the report ID first, also 0 for devices without IDs (it drops it then).
        const int written = hid_write(m_device, report.data(), report.size());
        if (written < 0) return IoResult::Error;
        return static_cast<std::size_t>(written) >= report.size() ? IoResult::Ok : IoResult::Error;
    }

    IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        count = 0;
        if (buffer.empty()) return IoResult::Error;
        if (m_gone) return IoResult::Disconnected;
        // Only a Cancel made while this Read runs ends it; an earlier one is cleared here.
        m_cancelled = false;
        // Without report IDs hidraw hands over the data alone: put the ID 0 in front ourselves.
        const std::size_t skip = m_numbered ? 0 : 1;
        // There must be room for at least one data byte after the prepended ID.
        if (buffer.size() <= skip) return IoResult::Error;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            // Remaining time is rounded up to whole milliseconds, then capped at one slice: a 120
            // ms time-out waits about 50, 50 and 20 ms, then reads once without waiting before
            // giving up; a time-out of 0 makes a single read that does not wait.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            const int slice = static_cast<int>(std::clamp<long long>(left, 0, kReadSliceMs));
            const int got = hid_read_timeout(m_device, buffer.data() + skip, buffer.size() - skip, slice);
            if (got < 0) {
                m_gone = true;  // hidraw reports a vanished device as a read error
                return IoResult::Disconnected;
            }
            if (got > 0) {
                // hidapi wrote the data from offset 1, so slot 0 takes the missing report ID 0 and
                // the count includes it.
                if (skip != 0) buffer[0] = 0;
                count = static_cast<std::size_t>(got) + skip;
                return IoResult::Ok;
            }
            // Checked only after a read that returned nothing, so data that has arrived wins over
            // a Cancel.
            if (m_cancelled.exchange(false)) return IoResult::Cancelled;
            if (left <= 0) return IoResult::Timeout;
        }
    }

    void Cancel() override { m_cancelled = true; }
    const HidDeviceInfo& Info() const override { return m_info; }

private:
    hid_device* m_device;
    HidDeviceInfo m_info;
    bool m_numbered;
    std::atomic<bool> m_cancelled{false};
    // Set once a read fails; from then on Read and Write return Disconnected without touching the
    // device.
    bool m_gone = false;
};

}  // namespace

bool HidrawReportLengths(const std::string& devicePath, std::uint16_t& input, std::uint16_t& output,
                         bool& numbered) {
    const std::size_t slash = devicePath.rfind('/');
    const std::string node = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    // Only a bare hidraw node name may go into the sysfs path below: '/dev/hidraw3' gives
    // 'hidraw3', while a name holding any other character is refused.
    if (node.rfind("hidraw", 0) != 0 || node.find_first_not_of("hidraw0123456789") != std::string::npos) {
        return false;
    }
    std::ifstream file("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    if (!file) return false;
    const std::vector<std::uint8_t> descriptor((std::istreambuf_iterator<char>(file)),
                                               std::istreambuf_iterator<char>());
    HidReportLengths lengths;
    if (descriptor.empty() || !ParseHidReportLengths(descriptor, lengths)) return false;
    if (lengths.input == 0 && lengths.output == 0) return false;
    input = lengths.input;
    output = lengths.output;
    numbered = lengths.numbered;
    return true;
}

bool HidapiBackend::Enumerate(std::vector<HidDeviceInfo>& devices, ListingError& error) {
    devices.clear();
    if (std::string why; !StartHidapi(why)) {
        error.Add(why);
        return false;
    }
    hid_device_info* list = hid_enumerate(0, 0);  // null: no devices (or no hidraw at all)
    for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
        if (entry->path == nullptr) continue;
        HidDeviceInfo info;
        info.path = entry->path;
        info.vendorId = entry->vendor_id;
        info.productId = entry->product_id;
        info.interfaceNumber = entry->interface_number;
        info.serialNumber = Narrow(entry->serial_number);
        bool numbered = false;
        // Whether reports are numbered matters only to an open device, so it is dropped here.
        FillReportLengths(info, numbered);
        devices.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    std::sort(devices.begin(), devices.end(),
              [](const HidDeviceInfo& a, const HidDeviceInfo& b) { return a.path < b.path; });
    return true;
}

HidOpenResult HidapiBackend::Open(const std::string& path) {
    HidOpenResult result;
    if (!StartHidapi(result.error)) return result;
    HidDeviceInfo info;
    info.path = path;
    bool found = false;
    // The device's identity is only known from an enumeration, so a path hidapi does not list now
    // is refused before any open is tried.
    if (hid_device_info* list = hid_enumerate(0, 0)) {
        for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
            if (entry->path == nullptr || path != entry->path) continue;
            info.vendorId = entry->vendor_id;
            info.productId = entry->product_id;
            info.interfaceNumber = entry->interface_number;
            info.serialNumber = Narrow(entry->serial_number);
            found = true;
            break;
        }
        hid_free_enumeration(list);
    }
    if (!found) {
        result.error = "no HID device at " + path;
        return result;
    }
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
        // hid_error(nullptr) gives the last error of a call that has no device handle, such as
        // this failed open.
        result.error = "cannot open " + path + ": " + Narrow(hid_error(nullptr));
        return result;
    }
    bool numbered = false;
    FillReportLengths(info, numbered);
    result.status = OpenStatus::Ok;
    result.device = std::make_unique<HidapiDevice>(device, std::move(info), numbered);
    return result;
}

}  // namespace zel::platform
