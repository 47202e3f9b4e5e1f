#include "platform/named_shared_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/support/child_process.h"
#include "platform/support/objects_folder.h"

namespace zel::platform {
namespace {

using test::ChildProcess;

class NamedSharedMemoryTest : public test::ObjectsFolderTest {
protected:
    static std::uint8_t& Byte(const NamedSharedMemory& record, std::size_t offset) {
        auto* bytes = static_cast<std::uint8_t*>(record.Data());
        if (bytes == nullptr || offset >= record.Size()) throw std::out_of_range("no such byte");
        return bytes[offset];
    }
    static bool AllZero(const NamedSharedMemory& record) {
        for (std::size_t i = 0; i < record.Size(); ++i) {
            if (Byte(record, i) != 0) return false;
        }
        return true;
    }
};

TEST_F(NamedSharedMemoryTest, ProcessesShareTheBytesAndANewRecordIsZero) {
    NamedSharedMemory record;
    ASSERT_EQ(record.Open("r", 80), ObjectOpenStatus::Created) << record.LastError();
    ASSERT_EQ(record.Size(), 80u);
    EXPECT_TRUE(AllZero(record));
    ChildProcess child;
    ASSERT_EQ(child.Ask("record r 80"), "existed");
    EXPECT_EQ(child.Ask("poke 79 200"), "200");
    EXPECT_EQ(Byte(record, 79), 200);
    Byte(record, 0) = 7;
    record.Flush();
    EXPECT_EQ(child.Ask("peek 0"), "7");
}

TEST_F(NamedSharedMemoryTest, ARecordWhoseLastUserWasKilledIsFreshForTheNext) {
    ChildProcess child;
    ASSERT_EQ(child.Ask("record r 4"), "created");
    ASSERT_EQ(child.Ask("poke 2 42"), "42");
    {
        NamedSharedMemory record;
        ASSERT_EQ(record.Open("r", 4), ObjectOpenStatus::Existed);
        EXPECT_EQ(Byte(record, 2), 42);
    }
    child.Kill9();
    // The killed process could not tidy up: its file is still there, with a live-looking
    // content. It must not be mistaken for a live record.
    EXPECT_EQ(ObjectFiles().size(), 1u);
    NamedSharedMemory record;
    ASSERT_EQ(record.Open("r", 4), ObjectOpenStatus::Created) << record.LastError();
    EXPECT_TRUE(AllZero(record));
    ChildProcess next;
    EXPECT_EQ(next.Ask("record r 4"), "existed");
    EXPECT_EQ(next.Ask("peek 2"), "0");
}

TEST_F(NamedSharedMemoryTest, ARecordOfAnotherSizeIsNotOpened) {
    NamedSharedMemory record;
    ASSERT_EQ(record.Open("r", 4), ObjectOpenStatus::Created);
    NamedSharedMemory other;
    EXPECT_EQ(other.Open("r", 80), ObjectOpenStatus::Failed);
    EXPECT_EQ(other.Data(), nullptr);
    ChildProcess child;
    EXPECT_EQ(child.Ask("record r 80"), "failed");
    EXPECT_EQ(child.Ask("record r 4"), "existed");
}

TEST_F(NamedSharedMemoryTest, ProcessesOpeningAndClosingAtOnceNeverSplitAnObject) {
    // Each child, many times over: opens the mutex "churn" (which nobody else keeps open, so it
    // is made and removed again and again), takes it, and inside checks and marks the shared
    // counter record. Were two "churn" mutexes ever alive at once, two children would meet inside.
    NamedSharedMemory counter;
    ASSERT_EQ(counter.Open("counter", 8), ObjectOpenStatus::Created);
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < 4; ++i) children.push_back(std::make_unique<ChildProcess>());
    for (auto& child : children) child->Send("churn 300");
    for (auto& child : children) EXPECT_EQ(child->ReadLine(60000), "ok");
    std::uint32_t total = 0;
    std::memcpy(&total, &Byte(counter, 4), sizeof total);
    EXPECT_EQ(total, 1200u);
    EXPECT_EQ(Byte(counter, 1), 0) << "children met inside";
    children.clear();
    counter.Close();
    EXPECT_TRUE(ObjectFiles().empty());
}

}  // namespace
}  // namespace zel::platform
