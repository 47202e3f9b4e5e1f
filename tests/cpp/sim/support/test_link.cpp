/*
 * Talks to one simulated adapter interface the way the host does. Open finds the interface on the
 * bus by serial and interface tag, trying HID first and then WinUSB and bulk-driver devices, and
 * records its packet size and framing generation. Transact tags a payload, sends it as one full
 * packet and reads until the reply with that tag arrives. Command and BatchCommand build the
 * payloads the tests send, and ErrorQuery fetches the adapter's last error code.
 */
#include "sim/support/test_link.h"

#include <gtest/gtest.h>


#include "link/byte_order.h"
#include "link/commands.h"
#include "link/framing.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"

namespace zel::testing {

using platform::IoResult;

// Word i is the four bytes from offset 4i; Word(1), for example, is bytes 4..7.
std::uint32_t Reply::Word(std::size_t index) const { return link::LoadU32(payload, 4 * index); }

std::unique_ptr<TestLink> TestLink::Open(const std::string& busDir, const std::string& serial,
                                         const std::string& interfaceTag, int generation) {
    auto link = std::make_unique<TestLink>();
    link->m_generation = generation;
    platform::ListingError error;
    std::vector<platform::HidDeviceInfo> hids;
    platform::VbusHidBackend hidBackend(busDir);
    EXPECT_TRUE(hidBackend.Enumerate(hids, error)) << error.reason;
    for (const auto& info : hids) {
        // Takes the first HID device whose serial matches and whose path contains the tag.
        if (info.serialNumber != serial || info.path.find(interfaceTag) == std::string::npos) continue;
        auto opened = hidBackend.Open(info.path);
        EXPECT_EQ(opened.status, platform::OpenStatus::Ok) << opened.error;
        if (!opened.device) return nullptr;
        // The input report length includes the report ID byte, which the packet size leaves out.
        link->m_packetSize = info.inputReportLength - 1u;
        link->m_hid = std::move(opened.device);
        return link;
    }
    platform::VbusBulkBackend bulkBackend(busDir);
    // Reached only when no HID interface matched; WinUSB devices are searched before bulk-driver
    // ones.
    for (const auto kind : {platform::BulkKind::WinUsb, platform::BulkKind::BulkDriver}) {
        std::vector<platform::BulkDeviceInfo> bulks;
        EXPECT_TRUE(bulkBackend.Enumerate(kind, bulks, error)) << error.reason;
        for (const auto& info : bulks) {
            if (info.serialNumber != serial || info.path.find(interfaceTag) == std::string::npos) continue;
            auto opened = bulkBackend.Open(info.path);
            EXPECT_EQ(opened.status, platform::OpenStatus::Ok) << opened.error;
            // A match that fails to open ends the search with a null link instead of trying
            // others.
            if (!opened.device) return nullptr;
            link->m_packetSize = info.inPacketSize;
            link->m_bulk = std::move(opened.device);
            return link;
        }
    }
    ADD_FAILURE() << "no interface " << interfaceTag << " of " << serial << " on " << busDir;
    return nullptr;
}

IoResult TestLink::SendRaw(std::span<const std::uint8_t> transfer) {
    return m_hid ? m_hid->Write(transfer, 2000) : m_bulk->Write(transfer, 2000);
}

IoResult TestLink::Send(std::span<const std::uint8_t> payload, std::uint8_t tag) {
    // Always the full packet; the payload is cut to what one packet carries.
    const std::size_t idByte = m_hid ? 1 : 0;
    std::vector<std::uint8_t> transfer(idByte + m_packetSize, 0);
    if (m_hid) transfer[0] = link::kHidReportId;
    link::FramePacket(m_generation, tag, payload, std::span<std::uint8_t>(transfer).subspan(idByte));
    return SendRaw(transfer);
}

Reply TestLink::Receive(unsigned timeoutMs) {
    Reply reply;
    // One byte more than a packet, to make room for the HID report ID.
    std::vector<std::uint8_t> buffer(m_packetSize + 1);
    std::size_t count = 0;
    reply.result = m_hid ? m_hid->Read(buffer, count, timeoutMs) : m_bulk->Read(buffer, count, timeoutMs);
    if (reply.result != IoResult::Ok) return reply;
    std::span<const std::uint8_t> packet(buffer.data(), count);
    if (m_hid) {
        // A HID read must start with the expected report ID; anything else counts as an error.
        if (packet.empty() || packet[0] != link::kHidReportId) {
            reply.result = IoResult::Error;
            return reply;
        }
        packet = packet.subspan(1);
    }
    reply.packetBytes = packet.size();
    link::Unframed framed;
    link::Unframe(m_generation, packet, framed);  // a short packet keeps its tag and no payload
    reply.tag = framed.tag;
    reply.error = framed.error;
    reply.payload.assign(framed.payload.begin(), framed.payload.end());
    return reply;
}

Reply TestLink::Transact(std::span<const std::uint8_t> payload, unsigned timeoutMs) {
    // A fresh tag for each transaction, so replies to earlier ones can be told apart.
    m_tag = link::NextTag(m_tag);
    Reply reply;
    reply.result = Send(payload, m_tag);
    if (reply.result != IoResult::Ok) return reply;
    for (;;) {
        reply = Receive(timeoutMs);
        if (reply.result != IoResult::Ok || reply.tag == m_tag) return reply;
        // Replies with another tag are dropped and counted in staleSeen. The loop ends on the
        // matching tag or on a failed or timed-out read.
        ++staleSeen;
    }
}

std::uint32_t TestLink::ErrorQuery() {
    const Reply reply = Transact(Command(link::kCmdErrorQuery));
    // 0xFFFFFFFF marks a failed query.
    if (reply.result != IoResult::Ok || reply.error || reply.payload.size() < 4) return 0xFFFFFFFF;
    return reply.Word(0);
}

std::vector<std::uint8_t> Command(std::uint32_t code, std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    link::AppendU32(bytes, code);
    for (const std::uint32_t word : words) link::AppendU32(bytes, word);
    return bytes;
}

std::vector<std::uint8_t> BatchCommand(std::uint32_t code, std::initializer_list<BatchItem> items,
                                       bool firstOutputs, bool secondOutputs) {
    std::vector<std::uint8_t> bytes = Command(code);
    // Only the low 8 bits of the item count fit in this byte.
    bytes.push_back(static_cast<std::uint8_t>(items.size()));
    bytes.push_back(secondOutputs ? 0xFF : 0x00);
    bytes.push_back(firstOutputs ? 0xFF : 0x00);
    bytes.push_back(0);  // reserved
    for (const BatchItem& item : items) {
        // 12 bytes per item: address, value, mask.
        for (const std::uint32_t value : {item.address, item.value, item.mask}) link::AppendU32(bytes, value);
    }
    return bytes;
}

}  // namespace zel::testing
