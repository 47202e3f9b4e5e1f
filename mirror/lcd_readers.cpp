#include "mirror/lcd_readers.h"

#include "ice/ice.h"
#include "ice/ice_exception.h"
#include "ice/zel_ice.h"
#include "link/target_map.h"

namespace zel {
namespace {

// Reads and writes of this program never meet a software breakpoint (it sets none), but pass the
// flags the command layer expects: hide on reads, show on writes, never the fast path.
constexpr bool kHideBreakpoints = true;
constexpr bool kShowBreakpoints = true;
constexpr bool kFastRead = false;

// The base `probeAddress` names when it reads `probeValue`, else `otherwise`; a failed probe read
// is no failure, just no answer.
std::uint32_t ProbeBase(CICE& session, std::uint32_t probeAddress, std::uint32_t probeValue, std::uint32_t confirmed,
                        std::uint32_t otherwise) {
    try {
        if (session.ReadWord(probeAddress, kHideBreakpoints) == probeValue) return confirmed;
    } catch (const CICEException&) {
    }
    return otherwise;
}

std::uint8_t ReadRegister(CICE& session, std::uint32_t number) {
    std::uint8_t value = 0;
    session.ReadMemory(link::k8051RegisterBase + number, &value, 1, kHideBreakpoints, kFastRead);
    return value;
}

void WriteRegister(CICE& session, std::uint32_t number, std::uint8_t value) {
    session.WriteMemory(link::k8051RegisterBase + number, &value, 1, kShowBreakpoints);
}

}  // namespace

void IdentifyCortexM(CZelICE& session, std::uint32_t& sysBase, std::uint32_t& chipId) {
    switch (session.GetProcessorType()) {
        case kProcessorCortexM0:
            sysBase = ProbeBase(session, link::kProbeLowAddress, link::kProbeLowValue, link::kSysBaseLow,
                                link::kSysBaseHigh);
            break;
        case kProcessorCortexM4:
            sysBase = link::kSysBaseLow;
            break;
        case kProcessorCortexM23:
            sysBase = ProbeBase(session, link::kProbeHighAddress, link::kProbeHighValue, link::kSysBaseHigh,
                                link::kSysBaseLow);
            break;
        default:
            throw CICEException(kUnsupportedProcessorMessage);
    }
    chipId = session.ReadWord(sysBase, kHideBreakpoints);
}

void ReadCortexMDisplay(CICE& session, std::uint32_t sysBase, DisplayBuffer& buffer) {
    static_assert(link::kCortexLcdBytes == kDisplayBufferSize);
    session.ReadMemory(sysBase + link::kLcdMemoryOffset, buffer.data(), link::kCortexLcdBytes, kHideBreakpoints,
                       kFastRead);
}

void Read8051Display(CICE& session, DisplayBuffer& buffer) {
    static_assert(link::k8051LcdBytes <= kDisplayBufferSize);
    using link::k8051LcdDataRegister, link::k8051LcdIndexRegister, link::k8051LcdModeRegister;
    session.McuStopRun();
    const std::uint8_t savedMode = ReadRegister(session, k8051LcdModeRegister);
    // The data register is read and written back as it was before the index moves.
    WriteRegister(session, k8051LcdDataRegister, ReadRegister(session, k8051LcdDataRegister));
    // The index is put back one lower than it was read (0 becomes 0xFF), twice: now and at the end.
    const auto savedIndex = static_cast<std::uint8_t>(ReadRegister(session, k8051LcdIndexRegister) - 1);
    WriteRegister(session, k8051LcdIndexRegister, savedIndex);
    WriteRegister(session, k8051LcdModeRegister, link::k8051LcdModeValue);
    for (unsigned i = 0; i < link::k8051LcdBytes; ++i) {
        WriteRegister(session, k8051LcdIndexRegister, static_cast<std::uint8_t>(i));
        buffer[i] = ReadRegister(session, k8051LcdDataRegister);
    }
    WriteRegister(session, k8051LcdModeRegister, savedMode);
    WriteRegister(session, k8051LcdIndexRegister, savedIndex);
    session.McuFreeRun();
}

}  // namespace zel
