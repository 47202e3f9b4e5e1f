// The exchange alone, on an adapter list over the scripted exchange: what it leaves to its owner
// (closing every adapter after a transfer failure, and only then), and a list with nothing
// selected, which the session never leaves behind but the exchange must still not talk through.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ice/adapter_exchange.h"
#include "ice/adapter_list.h"
#include "ice/support/session_fixture.h"
#include "link/commands.h"
#include "platform/support/objects_folder.h"
#include "sim/support/test_link.h"
#include "usb/support/scripted_backend.h"

namespace zel::testing {
namespace {

// The one command every transaction here sends. Its reply is never checked for content; only
// whether the exchange throws, and how, is checked.
const Bytes kAlive = Command(link::kCmdIsTargetAlive, {0});

// Each test starts with one scripted HID device added and found by Search, so the list holds
// exactly one adapter at index 0. TearDown closes the list whatever the test left, so CloseAll
// must also work on a list that is already closed.
class AdapterExchangeTest : public test::ObjectsFolderTest {
protected:
    void SetUp() override {
        test::ObjectsFolderTest::SetUp();
        // Kept so a parameterised case can queue its script on this device after SetUp.
        m_device = &m_hid->Add(HidInfo("/dev/scripted", 0x511B, 0));
        ASSERT_TRUE(m_list.Search());
    }
    void TearDown() override {
        m_hid->VerifyAll();
        m_list.CloseAll();
        test::ObjectsFolderTest::TearDown();
    }

    // The reply and its length are thrown away. Callers learn the outcome only from an exception,
    // m_closings and GetLastError.
    void TransactAlive(unsigned timeoutMs) {
        Bytes reply(64);
        unsigned length = 0;
        m_exchange.Transact(kAlive.data(), static_cast<unsigned>(kAlive.size()), reply.data(),
                            static_cast<unsigned>(reply.size()), &length, timeoutMs, true);
    }

    std::shared_ptr<ScriptedHidBackend> m_hid = std::make_shared<ScriptedHidBackend>();
    ScriptedDevice* m_device = nullptr;
    // Members are built in declaration order. m_hid must come before m_list, which uses it, and
    // m_list and m_closings before m_exchange, whose callback uses both.
    CAdapterList m_list{m_hid, std::make_shared<ScriptedBulkBackend>()};
    int m_closings = 0;  // how often the exchange asked its owner to close every adapter
    // The owner callback counts each request and closes every adapter, standing in for what the
    // session does when the exchange asks.
    CAdapterExchange m_exchange{m_list, [this] {
                                    ++m_closings;
                                    m_list.CloseAll();
                                }};
};

struct OwnerCase {
    const char* name;
    std::function<void(ScriptedDevice&)> script;
    bool transferFailure;  // thrown as CICETransferException (else a plain CICEException)
    // How many times the owner callback must run for this case: 1 for each transfer failure and 0
    // for the error reply.
    int closings;
    int lastError;
};

// Lets gtest name a failing case by its name field instead of dumping the struct's bytes.
void PrintTo(const OwnerCase& owner, std::ostream* out) { *out << owner.name; }

class ExchangeOwnerTest : public AdapterExchangeTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(ExchangeOwnerTest, OnlyATransferFailureAsksTheOwnerToCloseAndOnlyOnce) {
    m_list.Select(0);
    GetParam().script(*m_device);
    bool transferFailure = false;
    // The transfer handler comes first. If CICETransferException derives from CICEException, the
    // other order would send a transfer failure to the plain handler.
    try {
        TransactAlive(/*timeoutMs=*/20);
        ADD_FAILURE() << "the exchange must fail";
    } catch (const CICETransferException&) {
        transferFailure = true;
    } catch (const CICEException&) {
    }
    EXPECT_EQ(transferFailure, GetParam().transferFailure);
    EXPECT_EQ(m_closings, GetParam().closings);
    EXPECT_EQ(m_exchange.GetLastError(), GetParam().lastError);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ExchangeOwnerTest,
    ::testing::Values(
        OwnerCase{"no_reply", [](ScriptedDevice& device) { device.ExpectWrite({}, 65); }, true, 1, -1},
        OwnerCase{"write_refused",
                  [](ScriptedDevice& device) { device.FailWrites(platform::IoResult::Disconnected); }, true, 1, -1},
        OwnerCase{"error_reply",
                  [](ScriptedDevice& device) {
                      // The first write's reply is what the script says the exchange must answer
                      // with the second write. That reply's first payload byte, 0x0B, is the 11
                      // the case expects from GetLastError.
                      device.ExpectWrite({}, 65, {{HidReport(Packet(0, 1 | 0x80, {}))}});
                      device.ExpectWrite(HidReport(Packet(0, 2, {0xFC, 0, 0, 0})), 65,
                                         {{HidReport(Packet(0, 2, {0x0B, 0, 0, 0}))}});
                  },
                  false, 0, 11}),
    [](const auto& param) { return std::string(param.param.name); });

// Unlike no_reply, a malformed reply is a transfer failure that does not call the owner. The
// adapter stays open and selected.
TEST_F(AdapterExchangeTest, AShortReplyFailsAsMalformedAndLeavesTheAdaptersOpen) {
    m_list.Select(0);
    const auto failure = TransferFailureOf([&] { m_exchange.FailShortReply(); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->MessageUtf8(), "ICE read error or time-out.");
    EXPECT_EQ(failure->GetOutcome(), TransferOutcome::Malformed);
    EXPECT_EQ(m_exchange.GetLastError(), -1);
    EXPECT_EQ(m_closings, 0);
    EXPECT_TRUE(m_list.AnyOpen());
}

// No Select call: SetUp's Search leaves the adapter open but nothing selected.
TEST_F(AdapterExchangeTest, OpenAdaptersWithNoneSelectedExchangeNothing) {
    // The scripted adapter expects no packet: one sent would fail the test.
    Bytes reply(64, 0xEE);
    // The length is seeded with 7 and the reply filled with 0xEE, so any write by Transact would
    // change one of them.
    unsigned length = 7;
    m_exchange.Transact(kAlive.data(), static_cast<unsigned>(kAlive.size()), reply.data(),
                        static_cast<unsigned>(reply.size()), &length, 20, true);
    EXPECT_EQ(length, 7u) << "no reply came";
    EXPECT_EQ(reply, Bytes(64, 0xEE));
    // No exception, no error code and no owner call: the exchange simply does nothing.
    EXPECT_EQ(m_exchange.GetLastError(), 0);
    EXPECT_EQ(m_closings, 0);
}

// With every adapter already closed, the failure is NoDevice, and the owner is not asked to close
// a second time.
TEST_F(AdapterExchangeTest, WithNothingOpenTheExchangeFailsWithoutClosingAgain) {
    m_list.CloseAll();
    const auto failure = TransferFailureOf([&] { TransactAlive(20); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->GetOutcome(), TransferOutcome::NoDevice);
    EXPECT_EQ(m_closings, 0);
}

}  // namespace
}  // namespace zel::testing
