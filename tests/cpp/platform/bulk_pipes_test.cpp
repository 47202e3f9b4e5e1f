// Which endpoints carry the command channel, as both systems' real bulk backends choose them.

#include "platform/bulk_pipes.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::platform {
namespace {

// The endpoint type codes follow USB transfer types, where 3 is interrupt.
constexpr std::uint8_t kBulk = kUsbBulkTransfer;
constexpr std::uint8_t kInterrupt = 3;

// Bit 0x80 of an endpoint address marks the IN direction, so 0x81 is IN and 0x02 is OUT. Only bulk
// endpoints count, and for each direction the last one in the list is kept: in the list 0x81,
// 0x02, 0x83 the IN pipe is 0x83.
TEST(BulkPipesTest, TheBulkPairIsChosenByDirectionAndTheLaterPipeWins) {
    struct Case {
        const char* name;
        std::vector<UsbEndpoint> endpoints;
        bool found;
        std::uint8_t in;
        std::uint8_t out;
    };
    const Case cases[] = {
        {"plain pair", {{kBulk, 0x81, 512}, {kBulk, 0x02, 512}}, true, 0x81, 0x02},
        {"out first", {{kBulk, 0x01, 64}, {kBulk, 0x82, 64}}, true, 0x82, 0x01},
        {"interrupt pipes are not the channel",
         {{kInterrupt, 0x83, 64}, {kBulk, 0x81, 64}, {kBulk, 0x02, 64}, {kInterrupt, 0x04, 64}}, true, 0x81, 0x02},
        {"a later pipe of one direction replaces an earlier one",
         {{kBulk, 0x81, 64}, {kBulk, 0x02, 64}, {kBulk, 0x83, 64}}, true, 0x83, 0x02},
        {"no IN pipe", {{kBulk, 0x02, 64}, {kInterrupt, 0x81, 64}}, false, 0, 0},
        {"no OUT pipe", {{kBulk, 0x81, 64}}, false, 0, 0},
        {"no endpoints", {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        BulkPipePair pipes;
        // The addresses are checked only when a pair was found. A failed choice can leave `pipes`
        // in any state.
        ASSERT_EQ(ChooseBulkPipes(c.endpoints, pipes), c.found) << c.name;
        if (!c.found) continue;
        EXPECT_EQ(pipes.in.address, c.in) << c.name;
        EXPECT_EQ(pipes.out.address, c.out) << c.name;
    }
}

// Each direction keeps its own maxPacketSize, 512 for IN and 64 for OUT, even within one pair.
TEST(BulkPipesTest, ThePairKeepsEachPipesPacketSize) {
    const std::vector<UsbEndpoint> endpoints = {{kBulk, 0x81, 512}, {kBulk, 0x01, 64}};
    BulkPipePair pipes;
    ASSERT_TRUE(ChooseBulkPipes(endpoints, pipes));
    EXPECT_EQ(pipes.in.maxPacketSize, 512);
    EXPECT_EQ(pipes.out.maxPacketSize, 64);
}

}  // namespace
}  // namespace zel::platform
