/*
 * Finds the longest input and output report lengths by walking a HID report descriptor's items
 * once. The walk tracks the current global state (report size, count and ID) and saves and
 * restores it with Push and Pop. Each Input or Output main item adds size times count bits to its
 * report ID's running total, in one map per direction. LongestReport then turns the largest total
 * into bytes plus one report-ID byte. Local items and all other tags are skipped.
 */
#include "platform/hid_report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace zel::platform {
namespace {

enum ItemType : unsigned { kMain = 0, kGlobal = 1, kLocal = 2 };
enum MainTag : unsigned { kInput = 0x8, kOutput = 0x9 };
enum GlobalTag : unsigned { kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB };

struct GlobalState {
    std::uint32_t reportSize = 0;
    std::uint32_t reportCount = 0;
    std::uint32_t reportId = 0;
};

// A length, report-ID byte included, must fit 16 bits.
constexpr std::uint64_t kMaxReportLength = 0xFFFF;
// 8 * 65534 bits: a report body of 65,534 bytes plus its ID byte reaches the 0xFFFF limit.
constexpr std::uint64_t kMaxReportBits = 8 * (kMaxReportLength - 1);

// The longest report in bytes with its report-ID byte (0 when there is none); false when it does
// not fit 16 bits.
bool LongestReport(const std::map<std::uint32_t, std::uint64_t>& bitsById, std::uint16_t& length) {
    std::uint64_t longest = 0;
    // Bits round up to whole bytes: 12 bits give 2.
    for (const auto& [id, bits] : bitsById) longest = std::max(longest, (bits + 7) / 8);
    if (longest + 1 > kMaxReportLength) return false;
    // Zero stays zero, meaning no such report; otherwise one byte is added for the report ID, also
    // for unnumbered devices.
    length = longest == 0 ? 0 : static_cast<std::uint16_t>(longest + 1);
    return true;
}

}  // namespace

bool ParseHidReportLengths(std::span<const std::uint8_t> descriptor, HidReportLengths& lengths) {
    GlobalState state;
    std::vector<GlobalState> stack;
    std::map<std::uint32_t, std::uint64_t> inputBits;
    std::map<std::uint32_t, std::uint64_t> outputBits;
    bool numbered = false;

    std::size_t at = 0;
    while (at < descriptor.size()) {
        const std::uint8_t prefix = descriptor[at];
        // Long item layout: the prefix 0xFE, a data-size byte, a tag byte, then that many data
        // bytes.
        if (prefix == 0xFE) {  // long item: size, tag, data; carries nothing we need
            // The size and tag bytes at at+1 and at+2 must both exist.
            if (at + 2 >= descriptor.size()) return false;
            const std::size_t size = descriptor[at + 1];
            if (at + 3 + size > descriptor.size()) return false;
            at += 3 + size;
            continue;
        }
        // The low two bits give the size code, and code 3 means four bytes. Example: 0x75 0x08 is
        // Report Size (type 1, tag 7) with one data byte, 8.
        const std::size_t size = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (at + 1 + size > descriptor.size()) return false;
        std::uint32_t data = 0;
        // Data is little-endian and unsigned: 0x96 0x00 0x01 is Report Count with data 256.
        for (std::size_t i = 0; i < size; ++i) data |= std::uint32_t{descriptor[at + 1 + i]} << (8 * i);
        const unsigned type = (prefix >> 2) & 0x3;
        const unsigned tag = prefix >> 4;
        at += 1 + size;

        if (type == kGlobal) {
            switch (tag) {
                case kReportSize: state.reportSize = data; break;
                case kReportCount: state.reportCount = data; break;
                // Any Report ID item marks the device as numbered, even when earlier reports were
                // summed under ID 0.
                case kReportId: state.reportId = data; numbered = true; break;
                case kPush: stack.push_back(state); break;
                case kPop:
                    // A Pop without a matching Push is ignored rather than failing the parse.
                    if (!stack.empty()) {
                        state = stack.back();
                        stack.pop_back();
                    }
                    break;
                default: break;
            }
        } else if (type == kMain && (tag == kInput || tag == kOutput)) {
            auto& bits = tag == kInput ? inputBits : outputBits;
            // Items before any Report ID item add to the total under key 0.
            std::uint64_t& total = bits[state.reportId];
            // The product of two 32-bit values fits 64 bits, and the total is checked after every
            // item, so the sum cannot wrap.
            total += std::uint64_t{state.reportSize} * state.reportCount;
            if (total > kMaxReportBits) return false;
        }
    }
    HidReportLengths parsed;
    if (!LongestReport(inputBits, parsed.input) || !LongestReport(outputBits, parsed.output)) return false;
    parsed.numbered = numbered;
    // Written only on success, so every false return leaves `lengths` untouched.
    lengths = parsed;
    return true;
}

}  // namespace zel::platform
