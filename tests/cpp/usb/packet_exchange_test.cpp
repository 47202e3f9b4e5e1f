// SendCommand and ReceiveReply on the transports, against the scripted exchange: exact packets on
// the wire, tags from the shared command area, reply matching, length clamping.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "lock/scoped_share_lock.h"
#include "platform/support/objects_folder.h"
#include "usb/hid_cmd.h"
#include "usb/support/scripted_backend.h"
#include "usb/win_usb.h"

namespace zel {
namespace {

using testing::Bytes;
using testing::HidReport;
using testing::Incoming;
using testing::Packet;

// The transports are opened against these three product ids with any interface; the scripted
// devices are added with 0x5202 for HID and 0x5200 for WinUSB, both listed here.
constexpr DeviceTableEntry kAnyAdapter[] = {{0x0416, 0x5202, kAnyInterface}, {0x0416, 0x5200, kAnyInterface},
                                            {0x0416, 0x511B, kAnyInterface}};
constexpr const char* kHidPath = "/dev/fake-hid-1";
constexpr const char* kWinUsbPath = "usb:1-1:0";

// Bytes count up from 0x10, so a payload that is cut or shifted by a header byte no longer
// compares equal; length 3 gives 0x10 0x11 0x12.
Bytes Counting(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(0x10 + i);
    return bytes;
}

// One exchange as a session makes it: under the area lock, send, then read the reply.
struct ExchangeResult {
    bool sent = false;
    bool received = false;
    Bytes reply;
};

// Holds the area lock across both the send and the read, as a session does; a failed send skips
// the read and leaves received false.
ExchangeResult Exchange(CUsbCmd& transport, const Bytes& payload, unsigned max = 1024, unsigned timeoutMs = 50) {
    ExchangeResult result;
    ScopedShareLock<CUsbCmd::Area> lock(transport.GetShareAreas());
    result.sent = transport.SendCommand(payload.data(), static_cast<unsigned>(payload.size()), nullptr, timeoutMs);
    if (!result.sent) return result;
    // Eight spare 0xEE bytes past the caller's max let the check below catch a write one byte
    // beyond the reported length.
    Bytes buffer(max + 8, 0xEE);
    unsigned length = 0xFFFF;
    result.received = transport.ReceiveReply(buffer.data(), max, &length, timeoutMs);
    if (result.received) {
        EXPECT_EQ(buffer[length], 0xEE) << "wrote past the reported length";
        buffer.resize(length);
        result.reply = buffer;
    }
    return result;
}

// The last tag lives in the shared command area, not in the transport object, so it is read and
// written under the same lock that SendCommand needs.
std::uint8_t StoredTag(CUsbCmd& transport) {
    ScopedShareLock<CUsbCmd::Area> lock(transport.GetShareAreas());
    return transport.GetShareArea()->Data()->m_bLastTag;
}

void StoreTag(CUsbCmd& transport, std::uint8_t tag) {
    ScopedShareLock<CUsbCmd::Area> lock(transport.GetShareAreas());
    transport.GetShareArea()->Data()->m_bLastTag = tag;
}

// Hid and WinUsb each add one scripted device to their backend and open a transport on it; the
// ScriptedDevice pointers stay owned by the backends, which outlive the transports.
class PacketExchangeTest : public test::ObjectsFolderTest {
protected:
    // A HID transport of `generation` on one scripted 64-byte device.
    CHidCmd& Hid(int generation, std::uint16_t reportPacket = 64) {
        m_hidScript = &m_hidBackend->Add(testing::HidInfo(kHidPath, 0x5202, 3, reportPacket));
        m_hid = std::make_unique<CHidCmd>(m_hidBackend);
        EXPECT_TRUE(m_hid->Open(generation, kAnyAdapter, 3));
        return *m_hid;
    }
    // A WinUSB transport of `generation` on one scripted device (512-byte packets in generation 1).
    CWinUSB& WinUsb(int generation) {
        // Generation 1 WinUSB uses 512-byte packets and generation 0 uses 64, which sets how much
        // one packet frames and returns.
        const std::uint16_t size = generation == 1 ? 512 : 64;
        m_bulkScript = &m_bulkBackend->Add(testing::BulkInfo(kWinUsbPath, platform::BulkKind::WinUsb, 0x5200, size));
        m_winUsb = std::make_unique<CWinUSB>(m_bulkBackend);
        EXPECT_TRUE(m_winUsb->Open(generation, kAnyAdapter, 3));
        return *m_winUsb;
    }
    // Every scripted expectation is verified while the transports are still open; they are then
    // dropped before the base fixture's objects folder is torn down.
    void TearDown() override {
        m_hidBackend->VerifyAll();
        m_bulkBackend->VerifyAll();
        m_hid.reset();
        m_winUsb.reset();
        test::ObjectsFolderTest::TearDown();
    }

    std::shared_ptr<testing::ScriptedHidBackend> m_hidBackend = std::make_shared<testing::ScriptedHidBackend>();
    std::shared_ptr<testing::ScriptedBulkBackend> m_bulkBackend = std::make_shared<testing::ScriptedBulkBackend>();
    testing::ScriptedDevice* m_hidScript = nullptr;
    testing::ScriptedDevice* m_bulkScript = nullptr;
    std::unique_ptr<CHidCmd> m_hid;
    std::unique_ptr<CWinUSB> m_winUsb;
};

// ---- Framing: what goes on the wire ----------------------------------------------------------

struct FramingCase {
    const char* name;
    bool hid;             // HID (64-byte packets, report ID first) or WinUSB
    int generation;
    std::size_t payload;  // bytes handed to SendCommand
    std::size_t framed;   // bytes the packet carries
};

class FramingTest : public PacketExchangeTest, public ::testing::WithParamInterface<FramingCase> {};

// Only the first framed bytes of the counting payload may reach the wire, under tag 1, the first
// tag of a fresh area; HID writes carry one byte more than the packet, the report ID. The reply is
// a full packet carrying the single byte 0xA5, which must come back as the whole reply.
TEST_P(FramingTest, SendsExactlyOnePacketOfTheDeviceSize) {
    const FramingCase& c = GetParam();
    CUsbCmd& transport = c.hid ? static_cast<CUsbCmd&>(Hid(c.generation)) : WinUsb(c.generation);
    testing::ScriptedDevice& device = c.hid ? *m_hidScript : *m_bulkScript;
    const std::size_t packetSize = transport.GetPacketSize(PacketDirection::HostToAdapter);
    const Bytes payload = Counting(c.payload);
    const Bytes framed(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(c.framed));
    Bytes expected = Packet(c.generation, 1, framed);
    const Bytes reply = Packet(c.generation, 1, {0xA5}, packetSize);
    if (c.hid) {
        device.ExpectWrite(HidReport(expected), packetSize + 1, {{HidReport(reply)}});
    } else {
        device.ExpectWrite(expected, packetSize, {{reply}});
    }
    const ExchangeResult result = Exchange(transport, payload);
    EXPECT_TRUE(result.sent);
    EXPECT_TRUE(result.received);
    EXPECT_EQ(result.reply, Bytes{0xA5});
}

// The framed counts are the packet size less the header, 2 bytes in generation 0 and 3 in
// generation 1: 64 - 2 = 62, 64 - 3 = 61 and 512 - 3 = 509; longer payloads are cut, not split
// over packets.
INSTANTIATE_TEST_SUITE_P(
    Payloads, FramingTest,
    ::testing::Values(FramingCase{"hid_gen0_empty", true, 0, 0, 0},
                      FramingCase{"hid_gen0_full", true, 0, 62, 62},
                      FramingCase{"hid_gen0_cut_to_62", true, 0, 100, 62},
                      FramingCase{"hid_gen1_empty", true, 1, 0, 0},
                      FramingCase{"hid_gen1_full", true, 1, 61, 61},
                      FramingCase{"hid_gen1_cut_to_61", true, 1, 62, 61},
                      FramingCase{"hid_gen1_40", true, 1, 40, 40},
                      FramingCase{"winusb_gen1_300", false, 1, 300, 300},
                      FramingCase{"winusb_gen1_cut_to_509", false, 1, 1000, 509},
                      FramingCase{"winusb_gen0_cut_to_62", false, 0, 63, 62}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Replies: length field, caller's buffer, short packets -----------------------------------

struct ReplyCase {
    const char* name;
    bool hid;
    int generation;
    std::size_t lengthField;  // what the reply's length field says
    std::size_t transferred;  // packet bytes that arrive (0: the full packet)
    unsigned max;             // the caller's buffer
    bool ok;
    std::size_t expected;     // bytes the caller gets
};

class ReplyTest : public PacketExchangeTest, public ::testing::WithParamInterface<ReplyCase> {};

// The length field of a full packet of counting bytes is overwritten, two bytes high first in
// generation 1 and one byte in generation 0, and the packet may then be cut short; the caller must
// get the least of the stated length, the payload bytes that arrived and its buffer.
TEST_P(ReplyTest, CopiesWhatArrivedUpToTheCallersBuffer) {
    const ReplyCase& c = GetParam();
    CUsbCmd& transport = c.hid ? static_cast<CUsbCmd&>(Hid(c.generation)) : WinUsb(c.generation);
    testing::ScriptedDevice& device = c.hid ? *m_hidScript : *m_bulkScript;
    const std::size_t packetSize = transport.GetPacketSize(PacketDirection::AdapterToHost);
    // The packet's payload area is full of counting bytes, whatever the length field says.
    Bytes reply = Packet(c.generation, 1, Counting(packetSize - (c.generation == 1 ? 3 : 2)));
    if (c.generation == 1) {
        reply[1] = static_cast<std::uint8_t>(c.lengthField >> 8);
        reply[2] = static_cast<std::uint8_t>(c.lengthField & 0xFF);
    } else {
        reply[1] = static_cast<std::uint8_t>(c.lengthField);
    }
    if (c.transferred != 0) reply.resize(c.transferred);
    device.ExpectWrite({}, 0, {{c.hid ? HidReport(reply) : reply}});
    const ExchangeResult result = Exchange(transport, {0x01}, c.max);
    EXPECT_EQ(result.received, c.ok);
    if (c.ok) {
        EXPECT_EQ(result.reply, Counting(c.expected));
    }
}

// Worked cases: hid_field_past_packet states 63 but only 62 fit; short_transfer states 40 but 10
// bytes arrive, 8 of them payload; gen1_short_transfer gives 103 - 3 = 100; gen1_two_byte_length
// states 0x1F4 = 500, within 509. A reply of the tag alone, or of a tag and half a two-byte
// length, is refused.
INSTANTIATE_TEST_SUITE_P(
    Lengths, ReplyTest,
    ::testing::Values(ReplyCase{"empty_payload", true, 0, 0, 0, 64, true, 0},
                      ReplyCase{"as_stated", true, 0, 12, 0, 64, true, 12},
                      ReplyCase{"cut_to_callers_buffer", true, 0, 40, 0, 8, true, 8},
                      // One byte more than a 64-byte packet holds: only the 62 that came.
                      ReplyCase{"hid_field_past_packet", true, 0, 63, 0, 1024, true, 62},
                      ReplyCase{"hid_gen1_field_past_packet", true, 1, 300, 0, 1024, true, 61},
                      ReplyCase{"short_transfer", false, 0, 40, 10, 1024, true, 8},
                      ReplyCase{"gen1_two_byte_length", false, 1, 0x1F4, 0, 1024, true, 0x1F4},
                      ReplyCase{"gen1_short_transfer", false, 1, 0x100, 103, 1024, true, 100},
                      ReplyCase{"gen0_no_length_byte", false, 0, 0, 1, 1024, false, 0},
                      ReplyCase{"gen1_half_a_length", false, 1, 0, 2, 1024, false, 0}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Tags ----------------------------------------------------------------------------------

TEST_F(PacketExchangeTest, TagsStartAtOneOnAFreshAreaAndWrapAfter127) {
    // A fresh area gives tag 1 to the first command and stores it; from a stored 127 the next tag
    // is 0, so tags stay below the 0x80 bit that replies use for errors.
    CHidCmd& hid = Hid(0);
    m_hidScript->ExpectWrite(HidReport(Packet(0, 1, {0x07})), 65, {{HidReport(Packet(0, 1, {}))}});
    EXPECT_TRUE(Exchange(hid, {0x07}).received);
    EXPECT_EQ(StoredTag(hid), 1);

    StoreTag(hid, 127);
    m_hidScript->ExpectWrite(HidReport(Packet(0, 0, {0x08})), 65, {{HidReport(Packet(0, 0, {0x55}))}});
    const ExchangeResult wrapped = Exchange(hid, {0x08});
    EXPECT_TRUE(wrapped.received);
    EXPECT_EQ(wrapped.reply, Bytes{0x55});
    EXPECT_EQ(StoredTag(hid), 0);
}

// Two transports opened on the same device draw 1 then 2 from one counter, so the tag sequence is
// shared across handles rather than kept per transport.
TEST_F(PacketExchangeTest, TheTagIsSharedByEveryoneWhoOpensTheSameDevice) {
    CHidCmd& first = Hid(0);
    CHidCmd second(m_hidBackend);  // another program holding the same adapter
    ASSERT_TRUE(second.Open(0, kAnyAdapter, 3));
    m_hidScript->ExpectWrite(HidReport(Packet(0, 1, {})), 65, {{HidReport(Packet(0, 1, {}))}});
    m_hidScript->ExpectWrite(HidReport(Packet(0, 2, {})), 65, {{HidReport(Packet(0, 2, {}))}});
    EXPECT_TRUE(Exchange(first, {}).received);
    EXPECT_TRUE(Exchange(second, {}).received);
    EXPECT_EQ(StoredTag(first), 2);
}

// With 9 stored the command goes out as 10; the replies tagged 9 with the error bit and 3 are
// skipped, so a stale reply's bit never reaches GetErrorFlag. The next command, tag 11, gets 11
// with the bit set, which still matches because the bit is left out of the tag comparison, and the
// flag becomes 1.
TEST_F(PacketExchangeTest, SkipsStaleRepliesAndTakesTheErrorBitOfTheMatchedOne) {
    CHidCmd& hid = Hid(1);
    StoreTag(hid, 9);
    m_hidScript->ExpectWrite(HidReport(Packet(1, 10, {0x01})), 65,
                             {{HidReport(Packet(1, 9 | 0x80, {0xBB}))},  // stale, with the error bit
                              {HidReport(Packet(1, 3, {0xCC}))},
                              {HidReport(Packet(1, 10, {0xAA, 0xAB}))}});
    const ExchangeResult result = Exchange(hid, {0x01});
    EXPECT_TRUE(result.received);
    EXPECT_EQ(result.reply, (Bytes{0xAA, 0xAB}));
    EXPECT_EQ(hid.GetErrorFlag(), 0);

    m_hidScript->ExpectWrite({}, 65, {{HidReport(Packet(1, 11 | 0x80, {}))}});
    EXPECT_TRUE(Exchange(hid, {0x02}).received);
    EXPECT_EQ(hid.GetErrorFlag(), 1);
}

// The transport drops input already queued before it sends, so the waiting report with tag 1 is
// discarded and the reply scripted after the write is the one returned.
TEST_F(PacketExchangeTest, AHidReportQueuedBeforeTheCommandIsNeverTakenForItsReply) {
    // Another program's reply that happens to carry the tag we are about to use (its handle
    // sent 128 commands since we last read) is already waiting when we send.
    CHidCmd& hid = Hid(0);
    m_hidScript->Queue({HidReport(Packet(0, 1, {0xBA, 0xD0}))});
    m_hidScript->ExpectWrite(HidReport(Packet(0, 1, {0x01})), 65, {{HidReport(Packet(0, 1, {0x60, 0x0D}))}});
    const ExchangeResult result = Exchange(hid, {0x01});
    EXPECT_TRUE(result.received);
    EXPECT_EQ(result.reply, (Bytes{0x60, 0x0D}));
}

// Forty stale replies with tag 0x40 are scripted 5 apart against a 20 ms time-out, 200 in all;
// more than 20 still queued shows the read ended at its deadline.
TEST_F(PacketExchangeTest, OnlyStaleRepliesEndOnceTheTimeOutHasPassed) {
    CHidCmd& hid = Hid(0);
    std::vector<Incoming> stale;
    for (int i = 0; i < 40; ++i) stale.push_back({HidReport(Packet(0, 0x40, {})), 5});
    m_hidScript->ExpectWrite({}, 65, std::move(stale));
    const ExchangeResult result = Exchange(hid, {0x01}, 64, /*timeoutMs=*/20);
    EXPECT_TRUE(result.sent);
    EXPECT_FALSE(result.received);
    // It gave up after the time-out, not after draining every stale packet.
    EXPECT_GT(m_hidScript->QueuedCount(), 20u);
}

// The first wait is 0 for the drop of queued input and the second is the full 400; the stale reply
// arrives after 300, so the read after it may wait at most 400 - 300 = 100.
TEST_F(PacketExchangeTest, AStaleReplyNowAndThenDoesNotStretchTheTimeOut) {
    // An adapter that answers someone's earlier command after 300 ms of a 400 ms wait: the read
    // after it may wait only for the rest, not for a whole time-out again.
    CHidCmd& hid = Hid(0);
    m_hidScript->ExpectWrite({}, 65, {{HidReport(Packet(0, 0x40, {})), 300}});
    EXPECT_FALSE(Exchange(hid, {0x01}, 64, /*timeoutMs=*/400).received);
    EXPECT_EQ(hid.GetLastOutcome(), TransferOutcome::Timeout);
    std::vector<unsigned> waits = m_hidScript->ReadTimeouts();
    ASSERT_EQ(waits.size(), 3u);  // the drop of queued input before sending, then the two reads
    EXPECT_EQ(waits[0], 0u);
    EXPECT_EQ(waits[1], 400u);
    EXPECT_LE(waits[2], 100u) << "the second read got more than what was left";
}

// GetLastOutcome follows the latest exchange: Ok, then Disconnected from a failed read, Timeout
// when nothing is scripted to arrive, and Cancelled from a failed write, which also leaves sent
// false.
TEST_F(PacketExchangeTest, AFailedReadOrWriteIsReportedNotWaitedOutAndKeepsItsCause) {
    CHidCmd& hid = Hid(0);
    m_hidScript->ExpectWrite({}, 65, {{HidReport(Packet(0, 1, {}))}});
    EXPECT_TRUE(Exchange(hid, {0x01}).received);
    EXPECT_EQ(hid.GetLastOutcome(), TransferOutcome::Ok);
    m_hidScript->ExpectWrite({}, 65, {{{}, 0, platform::IoResult::Disconnected}});
    EXPECT_FALSE(Exchange(hid, {0x01}).received);
    EXPECT_EQ(hid.GetLastOutcome(), TransferOutcome::Disconnected);
    m_hidScript->ExpectWrite({}, 65);
    EXPECT_FALSE(Exchange(hid, {0x01}).received);
    EXPECT_EQ(hid.GetLastOutcome(), TransferOutcome::Timeout);
    m_hidScript->FailWrites(platform::IoResult::Cancelled);
    EXPECT_FALSE(Exchange(hid, {0x01}).sent);
    EXPECT_EQ(hid.GetLastOutcome(), TransferOutcome::Cancelled);
}

// Two bytes, the tag and half of generation 1's two-byte length, give Malformed, while ten stale
// packets 5 apart against a 10 ms time-out give Timeout. Selecting a device index that does not
// exist leaves no current device, so even a plain Read gives NoDevice.
TEST_F(PacketExchangeTest, ReplyTooShortForItsHeaderIsMalformedAndStaleOnlyIsATimeOut) {
    CWinUSB& winUsb = WinUsb(1);
    m_bulkScript->ExpectWrite({}, 512, {{Bytes{0x01, 0x00}}});  // our tag, half a length
    EXPECT_FALSE(Exchange(winUsb, {0x01}).received);
    EXPECT_EQ(winUsb.GetLastOutcome(), TransferOutcome::Malformed);
    std::vector<Incoming> stale;
    for (int i = 0; i < 10; ++i) stale.push_back({Packet(1, 0x50, {}, 512), 5});
    m_bulkScript->ExpectWrite({}, 512, std::move(stale));
    EXPECT_FALSE(Exchange(winUsb, {0x01}, 64, /*timeoutMs=*/10).received);
    EXPECT_EQ(winUsb.GetLastOutcome(), TransferOutcome::Timeout);
    winUsb.SelectDevice(3);  // no such device: nothing current
    Bytes buffer(512);
    unsigned count = 0;
    EXPECT_FALSE(winUsb.Read(buffer.data(), 512, &count, 10));
    EXPECT_EQ(winUsb.GetLastOutcome(), TransferOutcome::NoDevice);
}

// The reported 1999 is kept as the packet size, yet the send is refused with Error and nothing
// reaches the device, since such a packet does not fit the 1024-byte buffer.
TEST_F(PacketExchangeTest, RefusesPacketSizesItsBufferCannotHold) {
    // A device claiming 2000-byte reports: nothing is framed into, or read past, the 1024-byte buffer.
    CHidCmd& hid = Hid(0, 1999);
    EXPECT_EQ(hid.GetPacketSize(PacketDirection::HostToAdapter), 1999);
    EXPECT_FALSE(Exchange(hid, Counting(1500)).sent);
    EXPECT_EQ(hid.GetLastOutcome(), TransferOutcome::Error);
    EXPECT_TRUE(m_hidScript->Written().empty());
}

// Nothing is written at all, rather than a packet holding only part of the header.
TEST_F(PacketExchangeTest, APacketTooSmallForTheHeaderIsNotSent) {
    CHidCmd& hid = Hid(1, 2);  // 2-byte packets cannot carry a 3-byte header
    EXPECT_FALSE(Exchange(hid, {0x01}).sent);
    EXPECT_TRUE(m_hidScript->Written().empty());
}

// After selecting a device that does not exist the packet size is 0, and SendCommand throws "share
// area not locked" even with the lock held, because without a device the area is closed.
TEST_F(PacketExchangeTest, WithoutASelectedDeviceTheAreaIsClosedAndRefusesItsRecord) {
    CHidCmd& hid = Hid(0);
    hid.SelectDevice(5);
    EXPECT_EQ(hid.GetPacketSize(PacketDirection::HostToAdapter), 0);
    ScopedShareLock<CUsbCmd::Area> lock(hid.GetShareAreas());
    try {
        hid.SendCommand("x", 1, nullptr, 10);
        FAIL() << "expected the area to refuse";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "share area not locked");
    }
}

}  // namespace
}  // namespace zel
