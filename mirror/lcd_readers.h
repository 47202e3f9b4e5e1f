#pragma once
// The LCD display-memory readers of both target families, and the Cortex-M chip identification.
// Every access goes through the session; a failure is the session's CICEException and ends the
// reader where it happened (what was read so far stays in the buffer).

#include <cstdint>
#include <span>

#include "mirror/mirror_frame.h"

namespace zel {

class CICE;
class CZelICE;

// Text of the failure when the Cortex-M core is not one the mirror knows (M0, M4, M23).
inline constexpr const char* kUnsupportedProcessorMessage = "Unsupported processor type";

// Chooses the system base by the core (GetProcessorType) and its probe word, and reads the chip
// identification word at that base (the addresses and values are link/target_map.h's):
//   Cortex-M0:  kSysBaseHigh, or kSysBaseLow when kProbeLowAddress reads kProbeLowValue
//   Cortex-M4:  kSysBaseLow
//   Cortex-M23: kSysBaseLow, or kSysBaseHigh when kProbeHighAddress reads kProbeHighValue
// A probe read that fails leaves the default base. Any other core throws "Unsupported processor
// type" before `sysBase` changes; `sysBase` is set before the chip word is read.
void IdentifyCortexM(CZelICE& session, std::uint32_t& sysBase, std::uint32_t& chipId);

// The kCortexLcdBytes of display memory at sysBase + kLcdMemoryOffset, as one read.
void ReadCortexMDisplay(CICE& session, std::uint32_t sysBase, DisplayBuffer& buffer);

// The 32 bytes of an 8051-class target's LCD memory into bytes 0..31 (32..47 are left alone),
// through its registers 0x91 (mode), 0xFB (index) and 0xFC (data): the core stopped, mode and
// index saved, the bytes read, mode and index put back, the core let run. 35 single-byte reads and
// 37 single-byte writes between McuStopRun and McuFreeRun.
void Read8051Display(CICE& session, DisplayBuffer& buffer);

}  // namespace zel
