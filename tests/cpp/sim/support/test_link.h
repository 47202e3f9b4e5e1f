#pragma once
// The host side of one adapter interface for tests: opens it through the virtual-bus backends,
// frames command payloads with tags with the framer the host's transports use (full packets),
// and matches replies by tag.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/framing.h"
#include "platform/bulk_backend.h"
#include "platform/hid_backend.h"

namespace zel::testing {

struct Reply {
    platform::IoResult result = platform::IoResult::Error;
    std::uint8_t tag = 0;
    bool error = false;
    std::vector<std::uint8_t> payload;  // cut to the bytes that arrived
    std::size_t packetBytes = 0;        // bytes of the packet as received (report ID not counted)

    std::uint32_t Word(std::size_t index) const;  // little-endian u32 at 4 * index, 0 past the end
};

class TestLink {
public:
    // Opens the interface whose socket file name contains `interfaceTag` (e.g. "MI_03") on the
    // bus; `generation` picks the framing. Fails the current test (and returns null) when absent.
    static std::unique_ptr<TestLink> Open(const std::string& busDir, const std::string& serial,
                                          const std::string& interfaceTag, int generation);

    // Sends one framed packet with `tag`; the payload is cut to what one packet carries.
    platform::IoResult Send(std::span<const std::uint8_t> payload, std::uint8_t tag);
    // Sends raw transfer bytes (report ID included for HID), for malformed-packet tests.
    platform::IoResult SendRaw(std::span<const std::uint8_t> transfer);
    // Reads one packet, whatever its tag.
    Reply Receive(unsigned timeoutMs);
    // Advances the tag, sends, and reads until the reply with that tag arrives (stale ones are
    // skipped and counted in `staleSeen`).
    Reply Transact(std::span<const std::uint8_t> payload, unsigned timeoutMs = 3000);
    // The 0xFC error query: the code, or 0xFFFFFFFF when it was not answered.
    std::uint32_t ErrorQuery();

    bool IsHid() const { return m_hid != nullptr; }
    unsigned PacketSize() const { return m_packetSize; }
    unsigned MaxPayload() const { return link::MaxPayload(m_generation, m_packetSize); }
    std::uint8_t LastTag() const { return m_tag; }
    void SetTag(std::uint8_t tag) { m_tag = tag; }
    unsigned staleSeen = 0;

private:
    std::unique_ptr<platform::IHidDevice> m_hid;
    std::unique_ptr<platform::IBulkDevice> m_bulk;
    int m_generation = 1;
    unsigned m_packetSize = 64;
    std::uint8_t m_tag = 0;
};

// Command payloads: a u32 code followed by u32 words, little-endian.
std::vector<std::uint8_t> Command(std::uint32_t code, std::initializer_list<std::uint32_t> words = {});

// A batch (0xB9 target memory, 0xFB adapter registers): items of (address, value, mask).
struct BatchItem {
    std::uint32_t address;
    std::uint32_t value;
    std::uint32_t mask;
};
// The two flags say which value of each reply pair the caller takes (both, unless told).
std::vector<std::uint8_t> BatchCommand(std::uint32_t code, std::initializer_list<BatchItem> items,
                                       bool firstOutputs = true, bool secondOutputs = true);

}  // namespace zel::testing
