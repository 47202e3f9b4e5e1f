// Transact against the simulator and the scripted exchange: tags in the shared area, stale
// replies, the adapter's error bit and its query, transport failures, lengths.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "ice/ice_exception.h"
#include "ice/support/session_fixture.h"
#include "link/commands.h"
#include "lock/share_area.h"
#include "sim/support/test_link.h"
#include "usb/support/scripted_backend.h"
#include "usb/usb_cmd_share.h"

namespace zel::testing {
namespace {

// Expected to answer with a first byte of 0 while a target is connected. It is used as the plain
// command throughout.
const Bytes kAlive = Command(link::kCmdIsTargetAlive, {0});

using ExchangeTest = SessionTest;

// The last tag is kept in a shared area named after the adapter's path, so every program using
// that adapter continues the same count. The first command, sent by ConnectCortexM, carries 1, and
// the next carries 2.
TEST_F(ExchangeTest, TheFirstCommandCarriesTag1AndTag127WrapsTo0) {
    CICE& session = Start({"pid=0x5202,board=m0"});
    session.FindAdapters(false);
    // Replies are also delivered to this HID listener, so the tag of each one can be read here.
    auto listener = Sim().Link(0, "MI_03");  // HID: it sees every reply the adapter sends
    ASSERT_NE(listener, nullptr);
    ConnectCortexM(session);
    EXPECT_EQ(listener->Receive(2000).tag, 1);
    EXPECT_EQ(Transact(session, kAlive).at(0), 0);  // the target answers
    EXPECT_EQ(listener->Receive(2000).tag, 2);

    // Another program's commands moved the shared tag to 127.
    AdapterDescription adapter;
    ASSERT_TRUE(session.DescribeAdapter(0, adapter));
    ShareArea<CUsbCmdShare> area;
    area.SetName(CommandAreaBaseName(adapter.path));
    area.OpenArea();
    // Written under the area's lock, as another program's commands would leave it. The next
    // command wraps to tag 0 instead of using 128. The 0x80 bit marks an error reply, as the
    // scripted tests below show.
    area.LockData()->m_bLastTag = 127;
    area.UnlockData();
    Transact(session, kAlive);
    EXPECT_EQ(listener->Receive(2000).tag, 0);
    area.LockData();
    // The session also writes the wrapped tag back to the area, so the next user continues from 0.
    EXPECT_EQ(area.Data()->m_bLastTag, 0);
    area.UnlockData();
}

TEST_F(ExchangeTest, StaleRepliesAreSkipped) {
    CICE& session = Start({"pid=0x511B,board=m0"});
    session.FindAdapters(false);
    ConnectCortexM(session);
    // The simulator sends stale replies before the real one. Transact discards them by tag,
    // returns the reply echoing kCmdMcuStopRun, and leaves the last error at 0.
    EXPECT_EQ(Sim().Control("fault 0 stale 5"), "ok\n");
    const Bytes reply = Transact(session, Command(link::kCmdMcuStopRun));
    EXPECT_EQ(reply.at(0), link::kCmdMcuStopRun);
    EXPECT_EQ(session.GetLastError(), 0);
}

TEST_F(ExchangeTest, RepliesCarryTwoByteLengthsAndAreCutToTheCallersBuffer) {
    CICE& session = Start({"pid=0x5200,board=m0"});  // adapter 0: generation-1 WinUSB, 512-byte packets
    session.FindAdapters(false);
    ConnectCortexM(session);
    // A 300-byte block cannot fit a one-byte length, so the reply length needs two bytes.
    Bytes write = Command(link::kCmdWriteBlock, {0x20000000, 300});
    // The cast wraps modulo 256, so the pattern repeats only every 256 bytes. For example, i = 37
    // gives 259, stored as 3.
    for (int i = 0; i < 300; ++i) write.push_back(static_cast<std::uint8_t>(i * 7));
    Transact(session, write);
    const Bytes read = Command(link::kCmdReadBlock, {0x20000000, 300});
    const Bytes whole = Transact(session, read);
    ASSERT_EQ(whole.size(), 300u);
    // The written data starts at byte 12 of the command, after what Command built.
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), write.begin() + 12));
    // A buffer of 100 returns only the first 100 of the 300 bytes read back.
    const Bytes cut = Transact(session, read, 100);
    ASSERT_EQ(cut.size(), 100u);
    EXPECT_TRUE(std::equal(cut.begin(), cut.end(), write.begin() + 12));
}

TEST_F(ExchangeTest, AnEmptyPayloadTravelsAndIsAnswered) {
    CICE& session = Start({"pid=0x5202"});
    session.FindAdapters(false);
    // The adapter takes the empty command and reports it as failed: the exchange itself worked.
    EXPECT_EQ(ErrorOf([&] { Transact(session, {}); }).rfind("ICE: Cmd error - ", 0), 0u);
    EXPECT_TRUE(session.IsOpen());
}

// ---- The error bit ------------------------------------------------------------------------------

struct ErrorCase {
    // The raw 32-bit code the simulator reports; message is the exact text the exception must
    // carry.
    std::uint32_t code;
    const char* message;
};

class AdapterErrorTest : public SessionTest, public ::testing::WithParamInterface<ErrorCase> {};

// The error bit makes Transact run the error query and throw that code's text. GetLastError keeps
// the code and the adapter stays open. The next clean reply resets the last error to 0.
TEST_P(AdapterErrorTest, TheErrorQueryNamesTheFailureAndTheAdapterStaysOpen) {
    CICE& session = Start({"pid=0x5202,board=m0"});
    session.FindAdapters(false);
    ConnectCortexM(session);
    EXPECT_EQ(Sim().Control("fault 0 error " + std::to_string(GetParam().code)), "ok\n");
    EXPECT_EQ(ErrorOf([&] { Transact(session, kAlive); }), GetParam().message);
    // The code is read as a signed int, so 0xFFFFFFFF becomes -1, matching the "-1." message.
    // Codes without a text, such as 15 and 1000, are printed as numbers.
    EXPECT_EQ(session.GetLastError(), static_cast<int>(GetParam().code));
    EXPECT_TRUE(session.IsOpen());
    EXPECT_EQ(Sim().Control("fault 0 none"), "ok\n");
    EXPECT_EQ(Transact(session, kAlive).at(0), 0);
    EXPECT_EQ(session.GetLastError(), 0);
}

// Codes 0 to 14 have texts. Even code 0 throws, with "OK.", because the error bit was set. Test
// names come from the list position, not from the code.
INSTANTIATE_TEST_SUITE_P(
    Codes, AdapterErrorTest,
    ::testing::Values(ErrorCase{0, "ICE: Cmd error - OK."}, ErrorCase{1, "ICE: Cmd error - Open USB error."},
                      ErrorCase{2, "ICE: Cmd error - Read USB error."},
                      ErrorCase{3, "ICE: Cmd error - Write USB error."},
                      ErrorCase{4, "ICE: Cmd error - Get register data error."},
                      ErrorCase{5, "ICE: Cmd error - Set register data error."},
                      ErrorCase{6, "ICE: Cmd error - Wait core register access timeout."},
                      ErrorCase{7, "ICE: Cmd error - Wait mcu stop error."},
                      ErrorCase{8, "ICE: Cmd error - Wait mcu reset timeout."},
                      ErrorCase{9, "ICE: Cmd error - Write flash data error."},
                      ErrorCase{10, "ICE: Cmd error - Read flash data error."},
                      ErrorCase{11, "ICE: Cmd error - Flash page erase error."},
                      ErrorCase{12, "ICE: Cmd error - Flash chip erase error."},
                      ErrorCase{13, "ICE: Cmd error - Call un-implemented function."},
                      ErrorCase{14, "ICE: Cmd error - Access invalid flash address or data."},
                      ErrorCase{15, "ICE: Cmd error - 15."}, ErrorCase{1000, "ICE: Cmd error - 1000."},
                      ErrorCase{0xFFFFFFFF, "ICE: Cmd error - -1."}),
    [](const auto& param) { return "code_" + std::to_string(param.index); });

// ---- Failures on the scripted exchange -------------------------------------------------------

class ScriptedSessionTest : public test::ObjectsFolderTest {
protected:
    // One scripted HID device with product 0x511B and a bulk backend with no devices, so
    // FindAdapters finds exactly one adapter.
    void SetUp() override {
        test::ObjectsFolderTest::SetUp();
        m_device = &m_hid->Add(HidInfo("/dev/scripted", 0x511B, 0));
        m_session = std::make_unique<CICE>(m_hid, std::make_shared<ScriptedBulkBackend>());
        m_session->FindAdapters(false);
        ASSERT_EQ(m_session->GetAdapterCount(), 1u);
    }
    void TearDown() override {
        // Fails the test if any expected write was not made, before the session is destroyed.
        m_hid->VerifyAll();
        m_session.reset();
        test::ObjectsFolderTest::TearDown();
    }

    std::shared_ptr<ScriptedHidBackend> m_hid = std::make_shared<ScriptedHidBackend>();
    ScriptedDevice* m_device = nullptr;
    std::unique_ptr<CICE> m_session;
};

TEST_F(ScriptedSessionTest, AnUnansweredErrorQueryIsUnknownAndKeepsTheAdapterOpen) {
    // The reply to tag 1 carries 1 | 0x80 and no payload, which makes the session send the error
    // query with tag 2.
    m_device->ExpectWrite(HidReport(Packet(0, 1, kAlive)), 65, {{HidReport(Packet(0, 1 | 0x80, {}))}});
    m_device->ExpectWrite(HidReport(Packet(0, 2, {0xFC, 0, 0, 0})), 65);  // never answered
    // When the error query itself gets no answer, the code is "unknown" and the last error is -1.
    // This is not treated as a transfer failure, so the adapter stays open.
    EXPECT_EQ(ErrorOf([&] { Transact(*m_session, kAlive); }), "ICE: Cmd error - unknown.");
    EXPECT_EQ(m_session->GetLastError(), -1);
    EXPECT_TRUE(m_session->IsOpen());
}

TEST_F(ScriptedSessionTest, AnErrorCodeCutShortStillCounts) {
    m_device->ExpectWrite({}, 65, {{HidReport(Packet(0, 1 | 0x80, {}))}});
    // A single byte 0x0B is enough: it is read as code 11, the page-erase text.
    m_device->ExpectWrite(HidReport(Packet(0, 2, {0xFC, 0, 0, 0})), 65, {{HidReport(Packet(0, 2, {0x0B}))}});
    EXPECT_EQ(ErrorOf([&] { Transact(*m_session, kAlive); }), "ICE: Cmd error - Flash page erase error.");
    EXPECT_EQ(m_session->GetLastError(), 11);
}

// One way the scripted exchange can fail, the text it must throw, and its cause.
struct FailureCase {
    const char* name;
    std::function<void(ScriptedDevice&)> script;
    const char* message;
    TransferOutcome outcome;  // the cause the session keeps behind the message
};

// These overloads make gtest print a case by its name or code instead of dumping the struct's
// bytes, which for FailureCase include a std::function.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }
void PrintTo(const ErrorCase& error, std::ostream* out) { *out << "code " << error.code; }

class TransportFailureTest : public ScriptedSessionTest, public ::testing::WithParamInterface<FailureCase> {};

// Every transfer failure throws a CICETransferException with code 0 and sets the last error to -1.
// It closes all adapters, so the count drops to 0. After that, a command reports NoDevice until a
// new search.
TEST_P(TransportFailureTest, ClosesEveryAdapterAndTheNextCommandFindsNone) {
    GetParam().script(*m_device);
    // The 20 ms time-out keeps the timeout cases short. 64 is the caller's reply buffer.
    const auto failure = TransferFailureOf([&] { Transact(*m_session, kAlive, 64, /*timeoutMs=*/20); });
    ASSERT_TRUE(failure.has_value()) << "a transfer failure is thrown as one";
    EXPECT_EQ(failure->MessageUtf8(), GetParam().message);
    EXPECT_EQ(failure->GetCode(), 0u);
    EXPECT_EQ(failure->GetOutcome(), GetParam().outcome) << "the failure carries its cause";
    EXPECT_EQ(m_session->GetLastError(), -1);
    EXPECT_FALSE(m_session->IsOpen());
    EXPECT_EQ(m_session->GetAdapterCount(), 0u);
    const auto none = TransferFailureOf([&] { Transact(*m_session, kAlive); });
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->MessageUtf8(), "There is no Zel-Link connected to a USB port.");
    EXPECT_EQ(none->GetOutcome(), TransferOutcome::NoDevice);
    EXPECT_EQ(m_session->GetLastError(), -1);
}

TEST_F(ScriptedSessionTest, AnErrorTheAdapterReportsIsNoTransferFailure) {
    m_device->ExpectWrite({}, 65, {{HidReport(Packet(0, 1 | 0x80, {}))}});
    m_device->ExpectWrite(HidReport(Packet(0, 2, {0xFC, 0, 0, 0})), 65, {{HidReport(Packet(0, 2, {0x0B}))}});
    // The transfer exception is caught first and rethrown so that it reaches TransferFailureOf.
    // The general CICEException catch swallows the adapter's own error, so nothing should come
    // out.
    EXPECT_FALSE(TransferFailureOf([&] {
                     try {
                         Transact(*m_session, kAlive);
                     } catch (const CICETransferException&) {
                         throw;
                     } catch (const CICEException&) {
                     }
                 }).has_value())
        << "the transfers themselves worked";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TransportFailureTest,
    ::testing::Values(
        FailureCase{"only_stale_replies_until_the_time_out",
                    [](ScriptedDevice& device) {
                        std::vector<Incoming> stale;
                        // Tag 0x33 never matches tag 1, so each of the 40 replies is discarded
                        // until the 20 ms time-out ends the read as Timeout.
                        for (int i = 0; i < 40; ++i) stale.push_back({HidReport(Packet(0, 0x33, {})), 5});
                        device.ExpectWrite({}, 65, std::move(stale));
                    },
                    "ICE read error or time-out.", TransferOutcome::Timeout},
        FailureCase{"no_reply", [](ScriptedDevice& device) { device.ExpectWrite({}, 65); },
                    "ICE read error or time-out.", TransferOutcome::Timeout},
        FailureCase{"device_gone_while_reading",
                    [](ScriptedDevice& device) {
                        // A read that finds the device gone throws the same text as a time-out;
                        // only the outcome tells them apart.
                        device.ExpectWrite({}, 65, {{{}, 0, platform::IoResult::Disconnected}});
                    },
                    "ICE read error or time-out.", TransferOutcome::Disconnected},
        FailureCase{"read_refused",
                    [](ScriptedDevice& device) { device.ExpectWrite({}, 65, {{{}, 0, platform::IoResult::Error}}); },
                    "ICE read error or time-out.", TransferOutcome::Error},
        FailureCase{"reply_without_length",
                    [](ScriptedDevice& device) { device.ExpectWrite({}, 65, {{Bytes{0x00, 0x01}}}); },
                    "ICE read error or time-out.", TransferOutcome::Malformed},
        FailureCase{"write_refused",
                    [](ScriptedDevice& device) { device.FailWrites(platform::IoResult::Disconnected); },
                    "ICE write error.", TransferOutcome::Disconnected},
        FailureCase{"write_timed_out",
                    [](ScriptedDevice& device) { device.FailWrites(platform::IoResult::Timeout); },
                    "ICE write error.", TransferOutcome::Timeout}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Failures on the simulator ------------------------------------------------------------------

TEST_F(ExchangeTest, AnAdapterThatStopsAnsweringOrVanishesClosesTheSession) {
    // Two HID adapters. The first stops answering, and its 100 ms time-out closes the session.
    CICE& session = Start({"pid=0x5202,board=m0", "pid=0x511B,board=m0"});
    session.FindAdapters(false);
    EXPECT_EQ(Sim().Control("fault 0 noreply"), "ok\n");
    const auto slow = TransferFailureOf([&] { Transact(session, kAlive, 64, 100); });
    ASSERT_TRUE(slow.has_value());
    EXPECT_EQ(slow->MessageUtf8(), "ICE read error or time-out.");
    EXPECT_EQ(slow->GetOutcome(), TransferOutcome::Timeout) << "a slow adapter";
    EXPECT_FALSE(session.IsOpen());

    // A new search is needed because the failure closed every adapter.
    session.FindAdapters(false);
    session.SelectAdapter(1);
    EXPECT_EQ(Sim().Control("unplug 1"), "ok\n");
    const auto pulled = TransferFailureOf([&] { Transact(session, kAlive, 64, 1000); });
    ASSERT_TRUE(pulled.has_value());
    const std::string error = pulled->MessageUtf8();
    // Either text is accepted because the unplug can be noticed during the write or during the
    // read. Either way the outcome is Disconnected.
    EXPECT_TRUE(error == "ICE write error." || error == "ICE read error or time-out.") << error;
    EXPECT_EQ(pulled->GetOutcome(), TransferOutcome::Disconnected) << "a pulled cable";
    EXPECT_FALSE(session.IsOpen());
}

}  // namespace
}  // namespace zel::testing
