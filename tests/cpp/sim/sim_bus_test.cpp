// The virtual bus as the simulator publishes it: identities per product, HID sharing, single
// holders of pipes, and unplugging.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/private_dir.h"
#include "platform/vbus_bulk_backend.h"
#include "platform/vbus_files.h"
#include "platform/vbus_hid_backend.h"
#include "link/commands.h"
#include "link/products.h"
#include "sim/support/running_sim.h"

namespace zel::testing {
namespace {

using platform::BulkKind;
using platform::IoResult;
using platform::OpenStatus;

struct ProductCase {
    const char* setup;
    std::vector<std::string> hid;     // "interface/in/out" of each HID interface
    std::vector<std::string> winusb;  // "interface/in/out"
    std::vector<std::string> bulk;
};

class ProductInterfacesTest : public ::testing::TestWithParam<ProductCase> {};

TEST_P(ProductInterfacesTest, EachProductShowsItsInterfaces) {
    RunningSim sim({GetParam().setup});
    ASSERT_TRUE(sim.Started());
    platform::ListingError error;
    std::vector<std::string> hid, winusb, bulk;
    std::vector<platform::HidDeviceInfo> hids;
    ASSERT_TRUE(platform::VbusHidBackend(sim.Sim().BusDir()).Enumerate(hids, error)) << error.reason;
    for (const auto& info : hids) {
        EXPECT_EQ(info.vendorId, sim.Config(0).vendorId);
        EXPECT_EQ(info.productId, sim.Config(0).productId);
        EXPECT_EQ(info.serialNumber, sim.Config(0).serial);
        hid.push_back(std::to_string(info.interfaceNumber) + "/" + std::to_string(info.inputReportLength) +
                      "/" + std::to_string(info.outputReportLength));
    }
    platform::VbusBulkBackend bulkBackend(sim.Sim().BusDir());
    for (auto [kind, names] : {std::pair{BulkKind::WinUsb, &winusb}, std::pair{BulkKind::BulkDriver, &bulk}}) {
        std::vector<platform::BulkDeviceInfo> found;
        ASSERT_TRUE(bulkBackend.Enumerate(kind, found, error)) << error.reason;
        for (const auto& info : found) {
            names->push_back(std::to_string(info.interfaceNumber) + "/" + std::to_string(info.inPacketSize) +
                             "/" + std::to_string(info.outPacketSize));
        }
    }
    EXPECT_EQ(hid, GetParam().hid);
    EXPECT_EQ(winusb, GetParam().winusb);
    EXPECT_EQ(bulk, GetParam().bulk);
}

INSTANTIATE_TEST_SUITE_P(
    Products, ProductInterfacesTest,
    ::testing::Values(ProductCase{"pid=0x5200", {"3/65/65"}, {"0/512/512"}, {}},
                      ProductCase{"pid=0x2008", {"3/65/65"}, {"0/512/512"}, {}},
                      ProductCase{"pid=0x5205", {"3/65/65"}, {}, {}},
                      ProductCase{"pid=0x511C", {"1/65/65"}, {}, {"0/64/64"}},
                      ProductCase{"pid=0x511C,pipe=winusb", {"1/65/65"}, {"0/64/64"}, {}},
                      ProductCase{"pid=0x511D", {"0/65/65"}, {}, {}},
                      ProductCase{"vid=0x051A,pid=0x511B", {"0/65/65"}, {}, {}}));

TEST(BusFiles, SocketNameCarriesTheIdentityAndTheDescriptionSitsBesideIt) {
    RunningSim sim({"pid=0x2004,serial=ABC_9"});
    ASSERT_TRUE(sim.Started());
    const std::string socket = platform::JoinPath(sim.Sim().BusDir(), "ABC_9-VID_0416&PID_2004&MI_03.sock");
    EXPECT_TRUE(platform::IsVbusEndpoint(socket)) << socket;
    std::string why;
    EXPECT_EQ(platform::CheckPrivateDir(sim.Sim().BusDir(), why), platform::FolderStatus::Fit) << why;
    std::vector<platform::HidDeviceInfo> hids;
    platform::ListingError error;
    ASSERT_TRUE(platform::VbusHidBackend(sim.Sim().BusDir()).Enumerate(hids, error));
    ASSERT_EQ(hids.size(), 1u);
    EXPECT_EQ(hids[0].path, socket) << "a device's path is its socket's full path";
}

TEST(HidSharing, EveryConnectionReceivesEveryReply) {
    RunningSim sim({"pid=0x5202,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto first = sim.Link(0, "MI_03");
    auto second = sim.Link(0, "MI_03");
    ASSERT_TRUE(first && second);

    first->SetTag(40);
    second->SetTag(90);
    const Reply mine = first->Transact(Command(link::kCmdIsTargetAlive, {0}));
    ASSERT_EQ(mine.result, IoResult::Ok);
    const Reply seen = second->Receive(2000);
    ASSERT_EQ(seen.result, IoResult::Ok) << "the other handle gets the same report";
    EXPECT_EQ(seen.tag, 41);

    // The second program's own exchange skips the first one's reply by its tag.
    first->Send(Command(link::kCmdIsTargetAlive, {0}), 50);
    const Reply theirs = second->Transact(Command(link::kCmdIsTargetAlive, {0}));
    ASSERT_EQ(theirs.result, IoResult::Ok);
    EXPECT_EQ(theirs.tag, 91);
    EXPECT_EQ(second->staleSeen, 1u);
    EXPECT_EQ(first->Receive(2000).tag, 50);
    EXPECT_EQ(first->Receive(2000).tag, 91);
}

TEST(HidSharing, AReaderThatFallsBehindKeepsOnlyTheNewestReports) {
    RunningSim sim({"pid=0x5202,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto busy = sim.Link(0, "MI_03");
    auto idle = sim.Link(0, "MI_03");
    ASSERT_TRUE(busy && idle);

    // 300 exchanges while the other handle reads nothing: more than the 128 reply tags.
    constexpr int kExchanges = 300;
    for (int i = 0; i < kExchanges; ++i) {
        ASSERT_EQ(busy->Transact(Command(link::kCmdIsTargetAlive, {0})).result, IoResult::Ok);
    }
    std::vector<int> tags;
    for (Reply reply = idle->Receive(500); reply.result == IoResult::Ok; reply = idle->Receive(500)) {
        tags.push_back(reply.tag);
    }
    // Like a real HID handle it kept a short queue, fewer reports than there are tags, so an old
    // reply can never come back under a tag that is in use again; the newest report is there.
    ASSERT_FALSE(tags.empty());
    EXPECT_LT(tags.size(), 128u);
    EXPECT_EQ(tags.back(), busy->LastTag());
}

TEST(HidSharing, ASlowReaderIsKeptOnlyRecentReportsBeyondWhatItsSocketHolds) {
    RunningSim sim({"pid=0x5202,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto busy = sim.Link(0, "MI_03");
    auto idle = sim.Link(0, "MI_03");
    ASSERT_TRUE(busy && idle);
    // Commands that take many tags for one reply (as a streamed write does): 20 tags a reply.
    for (int i = 0; i < 60; ++i) {
        busy->SetTag(static_cast<std::uint8_t>((busy->LastTag() + 19) % 128));
        ASSERT_EQ(busy->Transact(Command(link::kCmdIsTargetAlive, {0})).result, IoResult::Ok);
    }
    // A host drains its handle before it sends, but only what has reached it: the few reports its
    // socket holds. The rest reach it after the drain, so they must be too recent to carry the tag
    // of its next command (within half the tags of the newest report).
    const unsigned newest = busy->LastTag();
    unsigned old = 0;
    unsigned all = 0;
    for (Reply reply = idle->Receive(300); reply.result == IoResult::Ok; reply = idle->Receive(300)) {
        ++all;
        if ((newest + 128 - reply.tag) % 128 >= 64) ++old;
    }
    EXPECT_GT(all, old);
    EXPECT_LE(old, 16u) << "old reports beyond the socket's few";
}

TEST(PipeHolder, ASecondOpenIsBusyUntilTheHolderCloses) {
    for (const char* setup : {"pid=0x5201", "pid=0x511C", "pid=0x511C,pipe=winusb"}) {
        SCOPED_TRACE(setup);
        RunningSim sim({setup});
        ASSERT_TRUE(sim.Started());
        platform::VbusBulkBackend backend(sim.Sim().BusDir());
        std::vector<platform::BulkDeviceInfo> found, more;
        platform::ListingError error;
        ASSERT_TRUE(backend.Enumerate(BulkKind::WinUsb, found, error));
        ASSERT_TRUE(backend.Enumerate(BulkKind::BulkDriver, more, error));
        found.insert(found.end(), more.begin(), more.end());
        ASSERT_EQ(found.size(), 1u);

        auto holder = backend.Open(found[0].path);
        ASSERT_EQ(holder.status, OpenStatus::Ok) << holder.error;
        auto second = backend.Open(found[0].path);
        EXPECT_EQ(second.status, OpenStatus::Busy);
        EXPECT_EQ(second.device, nullptr);
        EXPECT_NE(second.error.find("held by another program"), std::string::npos) << second.error;

        // Once the holder has closed, the very next open gets the device: a program that closes
        // and reopens at once must not find its own old connection still holding it.
        holder.device.reset();
        const auto again = backend.Open(found[0].path);
        EXPECT_EQ(again.status, OpenStatus::Ok) << again.error;
    }
}

TEST(Unplug, PendingAndLaterTransfersFailAtOnceAndTheFilesGo) {
    RunningSim sim({"pid=0x5200,board=m0"});
    ASSERT_TRUE(sim.Started());
    auto hid = sim.Link(0, "MI_03");
    auto winusb = sim.Link(0, "MI_00");
    ASSERT_TRUE(hid && winusb);
    const auto paths = sim.Sim().BusDir();

    // A read waiting with a long time-out ends with "disconnected", not with the time-out.
    auto pending = std::async(std::launch::async, [&] { return winusb->Receive(60000).result; });
    ASSERT_EQ(pending.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    ASSERT_EQ(sim.Control("unplug 0"), "ok\n");
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(pending.get(), IoResult::Disconnected);
    EXPECT_EQ(hid->Receive(60000).result, IoResult::Disconnected);
    EXPECT_EQ(hid->Send(Command(link::kCmdIsTargetAlive, {0}), 1), IoResult::Disconnected);
    EXPECT_EQ(winusb->Receive(0).result, IoResult::Disconnected) << "and stays so";

    std::vector<platform::HidDeviceInfo> hids;
    platform::ListingError error;
    ASSERT_TRUE(platform::VbusHidBackend(paths).Enumerate(hids, error));
    EXPECT_TRUE(hids.empty());
    for (const std::string& path : sim.Sim().DevicePaths(0)) {
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::exists(path, ignored)) << path;
        const std::string description = path.substr(0, path.size() - 5) + ".dev";
        EXPECT_FALSE(std::filesystem::exists(description, ignored)) << description;
    }
    EXPECT_EQ(platform::VbusHidBackend(paths).Open(sim.Sim().DevicePaths(0)[1]).status, OpenStatus::Failed);

    // Plugged again: a new handle works; the old one stays dead.
    ASSERT_EQ(sim.Control("plug 0"), "ok\n");
    auto fresh = sim.Link(0, "MI_03");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Transact(Command(link::kCmdIsTargetAlive, {0})).result, IoResult::Ok);
    EXPECT_EQ(hid->Receive(0).result, IoResult::Disconnected);
}

TEST(Unplug, RepliesDueAfterAnUnplugAreDropped) {
    RunningSim sim({"pid=0x5202"});
    ASSERT_TRUE(sim.Started());
    auto hid = sim.Link(0, "MI_03");
    ASSERT_NE(hid, nullptr);
    ASSERT_EQ(sim.Control("fault 0 slow 200"), "ok\n");
    ASSERT_EQ(hid->Send(Command(link::kCmdIsTargetAlive, {0}), 1), IoResult::Ok);
    // Wait until the simulator has taken the command, then unplug and plug before it is due.
    for (int i = 0; i < 200 && sim.Control("count? 0") != "1\nok\n"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(sim.Control("unplug 0"), "ok\n");
    ASSERT_EQ(sim.Control("plug 0"), "ok\n");
    auto fresh = sim.Link(0, "MI_03");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Receive(500).result, IoResult::Timeout) << "the old reply must not reach a new handle";
}

}  // namespace
}  // namespace zel::testing
