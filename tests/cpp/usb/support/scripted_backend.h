#pragma once
// The scripted-exchange fake behind the HID and bulk backend interfaces, for exact packet tests:
// each device holds a script of expected transfers to the device (compared byte for byte over the
// framed part) and the transfers it answers with. Anything unexpected fails the test; Verify
// fails it for steps left over.
//
// Transfers are raw: HID transfers carry the report ID first (HidReport builds them), bulk ones
// are the packet itself.

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "link/products.h"
#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"
#include "usb/transfer_outcome.h"

namespace zel {

// GoogleTest shows outcomes by name.
inline void PrintTo(TransferOutcome outcome, std::ostream* out) { *out << TransferOutcomeName(outcome); }

}  // namespace zel

namespace zel::testing {

using Bytes = std::vector<std::uint8_t>;

// One transfer the device sends, optionally after a delay; or a read that fails.
struct Incoming {
    Bytes transfer;
    unsigned delayMs = 0;
    platform::IoResult result = platform::IoResult::Ok;
};

class ScriptedDevice {
public:
    // The next write must start with `prefix` and be exactly `length` bytes long (0: any length);
    // the device then answers with `replies`.
    void ExpectWrite(Bytes prefix, std::size_t length, std::vector<Incoming> replies = {});
    // The next write fails with `result` (the device vanished, say) and counts as expected.
    void ExpectFailingWrite(platform::IoResult result);
    // Transfers that arrive without being asked (stale replies of other processes).
    void Queue(Incoming incoming);
    void FailWrites(platform::IoResult result) { m_writeFailure = result; }

    platform::IoResult Write(std::span<const std::uint8_t> data);
    // The next queued transfer; Timeout at once when none is queued. Keeps the time-out asked for.
    platform::IoResult Read(std::span<std::uint8_t> buffer, std::size_t& count, unsigned timeoutMs);

    // Fails the current test for expected writes that never came.
    void Verify(const std::string& name) const;
    const std::vector<Bytes>& Written() const { return m_written; }
    // The time-out of every read so far, in order.
    std::vector<unsigned> ReadTimeouts() const;
    std::size_t QueuedCount() const { return m_incoming.size(); }

private:
    struct Expectation {
        Bytes prefix;
        std::size_t length;
        std::vector<Incoming> replies;
        platform::IoResult result = platform::IoResult::Ok;
    };
    mutable std::mutex m_mutex;
    std::deque<Expectation> m_expected;
    std::deque<Incoming> m_incoming;
    std::vector<Bytes> m_written;
    std::vector<unsigned> m_readTimeouts;
    platform::IoResult m_writeFailure = platform::IoResult::Ok;
};

class ScriptedHidBackend final : public platform::IHidBackend {
public:
    // Adds a device; its script lives as long as the backend.
    ScriptedDevice& Add(platform::HidDeviceInfo info, platform::OpenStatus openStatus = platform::OpenStatus::Ok);
    bool Enumerate(std::vector<platform::HidDeviceInfo>& devices, platform::ListingError& error) override;
    platform::HidOpenResult Open(const std::string& path) override;
    ScriptedDevice& Device(const std::string& path) { return *m_devices.at(path).script; }
    void VerifyAll() const;

private:
    struct Entry {
        platform::HidDeviceInfo info;
        platform::OpenStatus openStatus;
        std::unique_ptr<ScriptedDevice> script;
    };
    std::vector<std::string> m_order;
    std::map<std::string, Entry> m_devices;
};

class ScriptedBulkBackend final : public platform::IBulkBackend {
public:
    ScriptedDevice& Add(platform::BulkDeviceInfo info, platform::OpenStatus openStatus = platform::OpenStatus::Ok);
    bool Enumerate(platform::BulkKind kind, std::vector<platform::BulkDeviceInfo>& devices,
                   platform::ListingError& error) override;
    platform::BulkOpenResult Open(const std::string& path) override;
    ScriptedDevice& Device(const std::string& path) { return *m_devices.at(path).script; }
    void VerifyAll() const;

private:
    struct Entry {
        platform::BulkDeviceInfo info;
        platform::OpenStatus openStatus;
        std::unique_ptr<ScriptedDevice> script;
    };
    std::vector<std::string> m_order;
    std::map<std::string, Entry> m_devices;
};

// Device descriptions for the scripts: a HID interface with 64-byte packets, a bulk interface.
platform::HidDeviceInfo HidInfo(const std::string& path, std::uint16_t productId, int interfaceNumber,
                                std::uint16_t packetSize = 64, std::uint16_t vendorId = link::kVendorId);
platform::BulkDeviceInfo BulkInfo(const std::string& path, platform::BulkKind kind, std::uint16_t productId,
                                  std::uint16_t packetSize, std::uint16_t vendorId = link::kVendorId);

// A packet framed as the transports frame it (link/framing.h): tag byte, length, payload;
// padded with `fill` to `packetSize` when that is given (0: not padded).
Bytes Packet(int generation, std::uint8_t tag, const Bytes& payload, std::size_t packetSize = 0,
             std::uint8_t fill = 0);
// The same as a HID transfer: report ID 0 first.
Bytes HidReport(const Bytes& packet);

}  // namespace zel::testing
