#include "sim/support/test_link.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_hid_backend.h"

namespace zel::testing {

using platform::IoResult;

std::uint32_t Reply::Word(std::size_t index) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = 4 * index + i;
        if (at < payload.size()) value |= static_cast<std::uint32_t>(payload[at]) << (8 * i);
    }
    return value;
}

std::unique_ptr<TestLink> TestLink::Open(const std::string& busDir, const std::string& serial,
                                         const std::string& interfaceTag, int generation) {
    auto link = std::make_unique<TestLink>();
    link->m_generation = generation;
    std::string error;
    std::vector<platform::HidDeviceInfo> hids;
    platform::VbusHidBackend hidBackend(busDir);
    EXPECT_TRUE(hidBackend.Enumerate(hids, error)) << error;
    for (const auto& info : hids) {
        if (info.serialNumber != serial || info.path.find(interfaceTag) == std::string::npos) continue;
        auto opened = hidBackend.Open(info.path);
        EXPECT_EQ(opened.status, platform::OpenStatus::Ok) << opened.error;
        if (!opened.device) return nullptr;
        link->m_packetSize = info.inputReportLength - 1u;
        link->m_hid = std::move(opened.device);
        return link;
    }
    platform::VbusBulkBackend bulkBackend(busDir);
    for (const auto kind : {platform::BulkKind::WinUsb, platform::BulkKind::BulkDriver}) {
        std::vector<platform::BulkDeviceInfo> bulks;
        EXPECT_TRUE(bulkBackend.Enumerate(kind, bulks, error)) << error;
        for (const auto& info : bulks) {
            if (info.serialNumber != serial || info.path.find(interfaceTag) == std::string::npos) continue;
            auto opened = bulkBackend.Open(info.path);
            EXPECT_EQ(opened.status, platform::OpenStatus::Ok) << opened.error;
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
    const std::size_t header = m_generation == 1 ? 3 : 2;
    const std::size_t length = std::min<std::size_t>(payload.size(), m_packetSize - header);
    std::vector<std::uint8_t> packet;
    if (m_hid) packet.push_back(0);  // report ID
    packet.push_back(tag);
    if (m_generation == 1) packet.push_back(static_cast<std::uint8_t>(length >> 8));
    packet.push_back(static_cast<std::uint8_t>(length & 0xFF));
    packet.insert(packet.end(), payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(length));
    packet.resize((m_hid ? 1 : 0) + m_packetSize, 0);  // always the full packet
    return SendRaw(packet);
}

Reply TestLink::Receive(unsigned timeoutMs) {
    Reply reply;
    std::vector<std::uint8_t> buffer(m_packetSize + 1);
    std::size_t count = 0;
    reply.result = m_hid ? m_hid->Read(buffer, count, timeoutMs) : m_bulk->Read(buffer, count, timeoutMs);
    if (reply.result != IoResult::Ok) return reply;
    std::span<const std::uint8_t> packet(buffer.data(), count);
    if (m_hid) {
        if (packet.empty() || packet[0] != 0) {
            reply.result = IoResult::Error;
            return reply;
        }
        packet = packet.subspan(1);
    }
    reply.packetBytes = packet.size();
    const std::size_t header = m_generation == 1 ? 3 : 2;
    if (packet.empty()) return reply;
    reply.tag = packet[0] & 0x7F;
    reply.error = (packet[0] & 0x80) != 0;
    if (packet.size() < header) return reply;
    std::size_t length = m_generation == 1 ? (std::size_t{packet[1]} << 8) | packet[2] : packet[1];
    length = std::min(length, packet.size() - header);
    reply.payload.assign(packet.begin() + static_cast<std::ptrdiff_t>(header),
                         packet.begin() + static_cast<std::ptrdiff_t>(header + length));
    return reply;
}

Reply TestLink::Transact(std::span<const std::uint8_t> payload, unsigned timeoutMs) {
    m_tag = static_cast<std::uint8_t>((m_tag + 1) & 0x7F);
    Reply reply;
    reply.result = Send(payload, m_tag);
    if (reply.result != IoResult::Ok) return reply;
    for (;;) {
        reply = Receive(timeoutMs);
        if (reply.result != IoResult::Ok || reply.tag == m_tag) return reply;
        ++staleSeen;
    }
}

std::uint32_t TestLink::ErrorQuery() {
    const Reply reply = Transact(Command(0xFC));
    if (reply.result != IoResult::Ok || reply.error || reply.payload.size() < 4) return 0xFFFFFFFF;
    return reply.Word(0);
}

std::vector<std::uint8_t> Command(std::uint32_t code, std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    auto put = [&bytes](std::uint32_t value) {
        for (unsigned i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    put(code);
    for (const std::uint32_t word : words) put(word);
    return bytes;
}

std::vector<std::uint8_t> BatchCommand(std::uint32_t code, std::initializer_list<BatchItem> items) {
    std::vector<std::uint8_t> bytes = Command(code);
    bytes.push_back(static_cast<std::uint8_t>(items.size()));
    bytes.push_back(0xFF);  // second outputs wanted
    bytes.push_back(0xFF);  // first outputs wanted
    bytes.push_back(0);     // reserved
    for (const BatchItem& item : items) {
        for (const std::uint32_t value : {item.address, item.value, item.mask}) {
            for (unsigned i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    return bytes;
}

}  // namespace zel::testing
