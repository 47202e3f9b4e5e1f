// Report lengths from HID report descriptors (hidapi 0.13 cannot tell them).

#include "platform/hid_report_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace zel::platform {
namespace {

// One descriptor with what parsing it should give: ok says whether the parse succeeds, input and
// output are the longest report of each direction, 0 where a direction has none, and numbered says
// whether report IDs are used; the lengths are ignored when ok is false.
struct DescriptorCase {
    const char* name;
    std::vector<std::uint8_t> descriptor;
    bool ok;
    std::uint16_t input;
    std::uint16_t output;
    bool numbered;
};

class HidReportDescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(HidReportDescriptorTest, GivesTheLongestReportOfEachDirection) {
    const DescriptorCase& c = GetParam();
    // Lengths start at 7 so that a failed parse which still writes into them shows up; on failure
    // only input is checked.
    HidReportLengths lengths{7, 7, false};
    EXPECT_EQ(ParseHidReportLengths(c.descriptor, lengths), c.ok);
    if (!c.ok) {
        EXPECT_EQ(lengths.input, 7);  // untouched on failure
        return;
    }
    // On success all three results are checked, numbered included, which only the numbered-reports
    // case expects to be true.
    EXPECT_EQ(lengths.input, c.input);
    EXPECT_EQ(lengths.output, c.output);
    EXPECT_EQ(lengths.numbered, c.numbered);
}

// Each case name becomes the test's name, so names must be unique identifiers. A length counts the
// report-ID byte even without report IDs, so the adapters' 64 data bytes each way give 65.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, HidReportDescriptorTest,
    ::testing::Values(
        // The adapters' shape: a vendor page, 64 bytes each way, no report IDs.
        DescriptorCase{"adapter_64_each_way",
                       {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                        0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0},
                       true, 65, 65, false},
        DescriptorCase{"numbered_reports_longest_wins",
                       {0x75, 0x08, 0x85, 0x01, 0x95, 0x08, 0x81, 0x02, 0x85, 0x02, 0x95, 0x20, 0x81, 0x02,
                        0x85, 0x01, 0x95, 0x10, 0x91, 0x02},
                       true, 33, 17, true},
        DescriptorCase{"push_and_pop",
                       {0x75, 0x08, 0x95, 0x10, 0xA4, 0x95, 0x04, 0x81, 0x02, 0xB4, 0x81, 0x02},
                       true, 21, 0, false},
        DescriptorCase{"bits_round_up", {0x75, 0x01, 0x95, 0x03, 0x81, 0x02}, true, 2, 0, false},
        DescriptorCase{"long_item_skipped",
                       {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x02, 0x91, 0x02}, true, 0, 3, false},
        DescriptorCase{"four_byte_item", {0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x04, 0x00, 0x00, 0x00, 0x81, 0x02},
                       true, 5, 0, false},
        DescriptorCase{"ends_inside_an_item", {0x75, 0x08, 0x26, 0xFF}, false, 0, 0, false},
        DescriptorCase{"long_item_cut_short", {0xFE, 0x05, 0x10, 0xAA}, false, 0, 0, false},
        // Lengths count the report-ID byte in 16 bits: 65,534 report bytes is the most that fits.
        DescriptorCase{"largest_report_that_fits", {0x75, 0x08, 0x96, 0xFE, 0xFF, 0x81, 0x02}, true, 0xFFFF, 0, false},
        DescriptorCase{"report_of_65535_bytes", {0x75, 0x08, 0x96, 0xFF, 0xFF, 0x91, 0x02}, false, 0, 0, false},
        DescriptorCase{"one_bit_past_the_largest",
                       {0x75, 0x01, 0x97, 0xF1, 0xFF, 0x07, 0x00, 0x81, 0x02}, false, 0, 0, false},
        DescriptorCase{"absurd_report", {0x77, 0xFF, 0xFF, 0x00, 0x00, 0x97, 0xFF, 0xFF, 0x00, 0x00, 0x81, 0x02},
                       false, 0, 0, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zel::platform
