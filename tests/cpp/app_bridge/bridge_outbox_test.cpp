// The way to the page from other threads: tasks run on the carrier's thread in order, and once
// the outbox is detached nothing more reaches the carrier, not even what was queued before.

#include "app/bridge/bridge_outbox.h"

#include <gtest/gtest.h>

#include <thread>

#include "app_bridge/support/fake_carrier.h"

namespace zel::testing {
namespace {

TEST(BridgeOutbox, SendsInOrderFromAnyThreadUntilDetached) {
    FakeCarrier carrier;
    auto outbox = bridge::CBridgeOutbox::Create(carrier);
    std::thread other([&] {
        outbox->Send(R"({"type":"a"})");
        outbox->Send(R"({"type":"b"})");
    });
    other.join();
    EXPECT_TRUE(carrier.Pump([&] { return carrier.sent.size() == 2; }));
    EXPECT_EQ(carrier.sent[0]["type"], "a");
    EXPECT_EQ(carrier.sent[1]["type"], "b");

    outbox->Send(R"({"type":"queued"})");
    outbox->Detach();
    outbox->Send(R"({"type":"after"})");
    carrier.Pump([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(carrier.sent.size(), 2u);
}

}  // namespace
}  // namespace zel::testing
