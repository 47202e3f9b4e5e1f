// Identifying a Cortex-M target: its core from the CPUID word, its system base from the probe word
// where the core has one, then the chip word at that base. A probe read that fails is no answer,
// not a failure of the identification: a chip whose probe address faults is a chip with the other
// base.
#include "mirror/lcd_readers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ice/ice_exception.h"
#include "ice/zel_ice.h"
#include "link/target_map.h"

namespace zel {
namespace {

// A target as a table of words; an address outside it fails as a target read does.
class WordSession : public CZelICE {
public:
    explicit WordSession(std::map<std::uint32_t, std::uint32_t> words) : CZelICE(nullptr), m_words(std::move(words)) {
        SetTargetKind(link::kTargetKindCortexM);
    }
    std::uint32_t ReadWord(std::uint32_t address, bool /*hide*/) override {
        m_reads.push_back(address);
        const auto found = m_words.find(address);
        if (found == m_words.end()) throw CICEException("ICE: the target's read failed");
        return found->second;
    }
    std::vector<std::uint32_t> m_reads;

private:
    std::map<std::uint32_t, std::uint32_t> m_words;
};

constexpr std::uint32_t kM0 = 0x410CC200;
constexpr std::uint32_t kM23 = 0x411FD200;
constexpr std::uint32_t kChip = 0x00F25841;

struct IdentifyCase {
    const char* name;
    std::map<std::uint32_t, std::uint32_t> words;
    std::uint32_t sysBase;
};

TEST(IdentifyCortexM, TheProbeWordChoosesTheBaseAndAFailedProbeReadMeansTheOther) {
    using link::kCpuIdAddress, link::kProbeLowAddress, link::kProbeHighAddress, link::kSysBaseLow, link::kSysBaseHigh;
    const IdentifyCase cases[] = {
        {"m0 probe answers", {{kCpuIdAddress, kM0}, {kProbeLowAddress, link::kProbeLowValue}, {kSysBaseLow, kChip}}, kSysBaseLow},
        {"m0 probe other word", {{kCpuIdAddress, kM0}, {kProbeLowAddress, 0}, {kSysBaseHigh, kChip}}, kSysBaseHigh},
        {"m0 probe read fails", {{kCpuIdAddress, kM0}, {kSysBaseHigh, kChip}}, kSysBaseHigh},
        {"m23 probe answers", {{kCpuIdAddress, kM23}, {kProbeHighAddress, link::kProbeHighValue}, {kSysBaseHigh, kChip}}, kSysBaseHigh},
        {"m23 probe read fails", {{kCpuIdAddress, kM23}, {kSysBaseLow, kChip}}, kSysBaseLow},
    };
    for (const IdentifyCase& c : cases) {
        WordSession session(c.words);
        std::uint32_t sysBase = 0;
        std::uint32_t chipId = 0;
        EXPECT_NO_THROW(IdentifyCortexM(session, sysBase, chipId)) << c.name;
        EXPECT_EQ(sysBase, c.sysBase) << c.name;
        EXPECT_EQ(chipId, kChip) << c.name;
        EXPECT_EQ(session.m_reads.back(), c.sysBase) << c.name << ": the chip word is read at the base";
    }
}

TEST(IdentifyCortexM, AFailedChipWordReadIsAFailure) {
    WordSession session({{link::kCpuIdAddress, kM0}, {link::kProbeLowAddress, link::kProbeLowValue}});
    std::uint32_t sysBase = 0;
    std::uint32_t chipId = 0;
    EXPECT_THROW(IdentifyCortexM(session, sysBase, chipId), CICEException);
}

}  // namespace
}  // namespace zel
