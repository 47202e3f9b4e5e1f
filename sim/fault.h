#pragma once
// Faults a test (or a person) can inject into one adapter, as the control channel names them:
//   none          answer normally
//   noreply       take every command, answer none
//   stale N       send N stale packets (other tags) before every reply
//   error CODE    fail every command with the error bit; the error query answers CODE
//   slow MS       send every reply MS milliseconds late
//   short [N]     cut every reply to N packet bytes (default: the header and half the payload)
//   flash-noenable  the flash controller's enable bit does not read back as set
//   flash-busy      the flash controller's busy bit never clears
//   flash-fail      every flash command sets the controller's fail flag

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zel::sim {

enum class FaultKind { None, NoReply, Stale, Error, Slow, Short, FlashNoEnable, FlashBusy, FlashFail };

struct Fault {
    FaultKind kind = FaultKind::None;
    std::uint32_t value = 0;  // N, CODE or MS
    bool hasValue = false;    // for short: whether N was given

    std::string Text() const;  // as the control channel writes it: "stale 3", "none"
};

inline constexpr std::uint32_t kMaxStalePackets = 1000;
inline constexpr std::uint32_t kMaxSlowMs = 600000;

// The faults as help shows them: "none|noreply|stale N|...".
std::string FaultSyntax();

// Parses the words after "fault I". False with a clear reason for anything else.
bool ParseFault(std::string_view text, Fault& fault, std::string& error);

}  // namespace zel::sim
