#pragma once
// Report lengths from a HID report descriptor, for backends whose library cannot tell them (hidapi
// before 0.14). The lengths count the report-ID byte, also for devices without report IDs, as the
// HID backend interface does.

#include <cstdint>
#include <span>

namespace zel::platform {

struct HidReportLengths {
    std::uint16_t input = 0;   // longest input report in bytes, report-ID byte included; 0: none
    std::uint16_t output = 0;  // longest output report, likewise
    bool numbered = false;     // the device uses report IDs (they then lead every report)
};

// Walks the descriptor's items: Report Size, Report Count and Report ID (with Push and Pop) give
// each Input and Output main item its bits, summed per report ID. False for a descriptor that ends
// inside an item or with a report whose length, report-ID byte included, would not fit 16 bits
// (65,534 bytes of report at most); `lengths` is then unchanged.
bool ParseHidReportLengths(std::span<const std::uint8_t> descriptor, HidReportLengths& lengths);

}  // namespace zel::platform
