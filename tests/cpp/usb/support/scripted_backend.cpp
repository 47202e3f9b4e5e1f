/*
 * Stands in for real USB handles with a script per device. A ScriptedDevice keeps a queue of
 * expected writes and a queue of incoming transfers. Each write takes the front expectation,
 * checks its length and prefix with non-fatal GoogleTest checks, and moves its replies onto the
 * incoming queue, where later reads take them in order. The HID and bulk backends each own one
 * ScriptedDevice per added path and list their infos in the order they were added. Open hands out
 * ScriptedHandle objects that forward to that device by reference, so the backend must outlive
 * every handle it opened.
 */
#include "usb/support/scripted_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "link/framing.h"

namespace zel::testing {
namespace {

// Lowercase hex with a space after every byte, including the last, for failure messages; an empty
// span gives an empty string.
std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
        text += ' ';
    }
    return text;
}

// Adapts one ScriptedDevice to either device interface. The write time-out is ignored and Cancel
// does nothing, so a delayed read is never cut short. Info returns the copy taken when the handle
// was opened.
template <typename Interface, typename DeviceInfo>
class ScriptedHandle final : public Interface {
public:
    ScriptedHandle(ScriptedDevice& script, DeviceInfo info) : m_script(script), m_info(std::move(info)) {}
    platform::IoResult Write(std::span<const std::uint8_t> data, unsigned) override { return m_script.Write(data); }
    platform::IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) override {
        return m_script.Read(buffer, count, timeoutMs);
    }
    void Cancel() override {}
    const DeviceInfo& Info() const override { return m_info; }

private:
    ScriptedDevice& m_script;
    DeviceInfo m_info;
};

}  // namespace

// Expectations are consumed strictly in the order they were added, one per write.
void ScriptedDevice::ExpectWrite(Bytes prefix, std::size_t length, std::vector<Incoming> replies) {
    std::lock_guard lock(m_mutex);
    m_expected.push_back({std::move(prefix), length, std::move(replies)});
}

// The empty prefix and zero length accept any write. The stored result makes Write return at once,
// with no checks and no replies queued.
void ScriptedDevice::ExpectFailingWrite(platform::IoResult result) {
    std::lock_guard lock(m_mutex);
    m_expected.push_back({{}, 0, {}, result});
}

std::vector<unsigned> ScriptedDevice::ReadTimeouts() const {
    std::lock_guard lock(m_mutex);
    return m_readTimeouts;
}

void ScriptedDevice::Queue(Incoming incoming) {
    std::lock_guard lock(m_mutex);
    m_incoming.push_back(std::move(incoming));
}

// Every write is recorded before anything else, including failing and unexpected ones, so
// Written() shows every attempt.
platform::IoResult ScriptedDevice::Write(std::span<const std::uint8_t> data) {
    std::lock_guard lock(m_mutex);
    m_written.emplace_back(data.begin(), data.end());
    // FailWrites takes precedence over the script and leaves the expectations queued, so Verify
    // still reports them.
    if (m_writeFailure != platform::IoResult::Ok) return m_writeFailure;
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected write: " << Hex(data);
        return platform::IoResult::Error;
    }
    Expectation expected = std::move(m_expected.front());
    m_expected.pop_front();
    if (expected.result != platform::IoResult::Ok) return expected.result;
    // A length of 0 accepts any size, e.g. ExpectWrite({0}, 65) accepts only a 65-byte transfer
    // whose first byte is 0.
    const bool lengthOk = expected.length == 0 || data.size() == expected.length;
    const bool prefixOk = data.size() >= expected.prefix.size() &&
                          std::equal(expected.prefix.begin(), expected.prefix.end(), data.begin());
    // These are EXPECT checks, not ASSERT checks, so a mismatch is reported while the write still
    // returns Ok and its replies are still queued. The message shows at most the prefix size plus
    // 4 bytes: a 3-byte prefix against a 65-byte write shows 7 bytes.
    EXPECT_TRUE(lengthOk) << "write of " << data.size() << " bytes, expected " << expected.length;
    EXPECT_TRUE(prefixOk) << "wrote    " << Hex(data.first(std::min(data.size(), expected.prefix.size() + 4)))
                          << "\nexpected " << Hex(expected.prefix);
    // Replies go behind anything already queued, so transfers put there by Queue are read before
    // them.
    for (Incoming& reply : expected.replies) m_incoming.push_back(std::move(reply));
    return platform::IoResult::Ok;
}

platform::IoResult ScriptedDevice::Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs) {
    // Cleared first so that every non-Ok return reports zero bytes.
    count = 0;
    Incoming next;
    {
        std::lock_guard lock(m_mutex);
        // Recorded even when the read returns Timeout immediately; the fake never actually waits
        // `timeoutMs`.
        m_readTimeouts.push_back(timeoutMs);
        if (m_incoming.empty()) return platform::IoResult::Timeout;
        next = std::move(m_incoming.front());
        m_incoming.pop_front();
    }
    // Sleeps outside the lock, so other threads can write or queue during the delay.
    if (next.delayMs != 0) std::this_thread::sleep_for(std::chrono::milliseconds(next.delayMs));
    if (next.result != platform::IoResult::Ok) return next.result;
    // A transfer longer than the buffer is cut off; the rest is dropped, not kept for the next
    // read.
    count = std::min(buffer.size(), next.transfer.size());
    std::memcpy(buffer.data(), next.transfer.data(), count);
    return platform::IoResult::Ok;
}

// Checks only the expected writes: incoming transfers left unread do not fail the test.
void ScriptedDevice::Verify(const std::string& name) const {
    std::lock_guard lock(m_mutex);
    EXPECT_TRUE(m_expected.empty()) << name << ": " << m_expected.size() << " expected write(s) never came";
}

// The script is heap-owned by the map entry, so the returned reference holds while the backend
// lives. The path order is kept apart because the map sorts by path.
ScriptedDevice& ScriptedHidBackend::Add(platform::HidDeviceInfo info, platform::OpenStatus openStatus) {
    const std::string path = info.path;
    m_order.push_back(path);
    auto& entry = m_devices[path];
    entry = Entry{std::move(info), openStatus, std::make_unique<ScriptedDevice>()};
    return *entry.script;
}

// Lists devices in the order they were added, never fails, and leaves `error` untouched.
bool ScriptedHidBackend::Enumerate(std::vector<platform::HidDeviceInfo>& devices, platform::ListingError&) {
    devices.clear();
    for (const std::string& path : m_order) devices.push_back(m_devices.at(path).info);
    return true;
}

// An unknown path gets a default HidOpenResult. Only OpenStatus::Ok produces a handle. Each open
// makes a new handle on the same script, so reopening continues where the script stopped.
platform::HidOpenResult ScriptedHidBackend::Open(const std::string& path) {
    platform::HidOpenResult result;
    const auto found = m_devices.find(path);
    if (found == m_devices.end()) return result;
    result.status = found->second.openStatus;
    if (result.status == platform::OpenStatus::Ok) {
        result.device = std::make_unique<ScriptedHandle<platform::IHidDevice, platform::HidDeviceInfo>>(
            *found->second.script, found->second.info);
    }
    return result;
}

void ScriptedHidBackend::VerifyAll() const {
    // Verify gets the path, so a failure names the device whose steps were left.
    for (const auto& [path, entry] : m_devices) entry.script->Verify(path);
}

ScriptedDevice& ScriptedBulkBackend::Add(platform::BulkDeviceInfo info, platform::OpenStatus openStatus) {
    const std::string path = info.path;
    m_order.push_back(path);
    auto& entry = m_devices[path];
    entry = Entry{std::move(info), openStatus, std::make_unique<ScriptedDevice>()};
    return *entry.script;
}

// Filters by kind, so a WinUsb device never appears in a BulkDriver listing, and the reverse.
bool ScriptedBulkBackend::Enumerate(platform::BulkKind kind, std::vector<platform::BulkDeviceInfo>& devices,
                                    platform::ListingError&) {
    devices.clear();
    for (const std::string& path : m_order) {
        if (m_devices.at(path).info.kind == kind) devices.push_back(m_devices.at(path).info);
    }
    return true;
}

platform::BulkOpenResult ScriptedBulkBackend::Open(const std::string& path) {
    platform::BulkOpenResult result;
    const auto found = m_devices.find(path);
    if (found == m_devices.end()) return result;
    result.status = found->second.openStatus;
    if (result.status == platform::OpenStatus::Ok) {
        result.device = std::make_unique<ScriptedHandle<platform::IBulkDevice, platform::BulkDeviceInfo>>(
            *found->second.script, found->second.info);
    }
    return result;
}

void ScriptedBulkBackend::VerifyAll() const {
    for (const auto& [path, entry] : m_devices) entry.script->Verify(path);
}

platform::HidDeviceInfo HidInfo(const std::string& path, std::uint16_t productId, int interfaceNumber,
                                std::uint16_t packetSize, std::uint16_t vendorId) {
    platform::HidDeviceInfo info;
    info.path = path;
    info.vendorId = vendorId;
    info.productId = productId;
    info.interfaceNumber = interfaceNumber;
    // One extra byte for the report ID: a packetSize of 64 gives 65-byte reports, and 0 gives 1.
    info.inputReportLength = static_cast<std::uint16_t>(packetSize + 1);
    info.outputReportLength = static_cast<std::uint16_t>(packetSize + 1);
    return info;
}

platform::BulkDeviceInfo BulkInfo(const std::string& path, platform::BulkKind kind, std::uint16_t productId,
                                  std::uint16_t packetSize, std::uint16_t vendorId) {
    platform::BulkDeviceInfo info;
    info.path = path;
    info.kind = kind;
    info.vendorId = vendorId;
    info.productId = productId;
    info.interfaceNumber = 0;
    info.inPacketSize = packetSize;
    info.outPacketSize = packetSize;
    return info;
}

Bytes Packet(int generation, std::uint8_t tag, const Bytes& payload, std::size_t packetSize, std::uint8_t fill) {
    // The buffer is never smaller than header plus payload, so a packetSize of 0, or one that is
    // too small, yields exactly the framed length. A larger packetSize leaves room after the
    // framed part, which starts out as `fill`.
    Bytes packet(std::max(link::HeaderSize(generation) + payload.size(), packetSize), fill);
    link::FramePacket(generation, tag, payload, packet);
    return packet;
}

Bytes HidReport(const Bytes& packet) {
    // Report id, then the packet. Sized up front: GCC 12 at -O3 misreads a growing insert here as
    // an out-of-bounds copy.
    Bytes report(packet.size() + 1, link::kHidReportId);
    // Copying starts at offset 1, so byte 0 keeps the report ID the vector was filled with.
    std::copy(packet.begin(), packet.end(), report.begin() + 1);
    return report;
}

}  // namespace zel::testing
