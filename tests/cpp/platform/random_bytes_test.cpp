// The system's random source, on both systems: the whole buffer is filled, differently each time.

#include "platform/random_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zel::platform {
namespace {

TEST(RandomBytesTest, EveryByteIsFilledAndTwoFillsDiffer) {
    const std::size_t size = 1024 * 1024;
    std::vector<unsigned char> first(size, 0);
    std::vector<unsigned char> second(size, 0);
    std::string error;
    ASSERT_TRUE(FillRandomBytes(first, error)) << error;
    ASSERT_TRUE(FillRandomBytes(second, error)) << error;
    EXPECT_NE(first, second);
    // A tail left unfilled would stay zero: 4 KiB of zeros from a random source does not happen.
    const auto zero = [](unsigned char byte) { return byte == 0; };
    EXPECT_FALSE(std::all_of(first.end() - 4096, first.end(), zero));
    EXPECT_FALSE(std::all_of(second.end() - 4096, second.end(), zero));
}

}  // namespace
}  // namespace zel::platform
