#pragma once
// CTargetMemory: the target's memory in blocks and ranges, as the selected adapter carries them
// (R, W, S: link/commands.h).
//   ReadBlock   0xB7, the reply straight into the caller's buffer
//   WriteBlock  0xBC, at most W bytes
//   Read        a range as blocks of R bytes (the last shorter); a block answered short fails
//   Write       a range as blocks of W bytes with firmware before 6712 or unknown; otherwise the
//               streamed write (0xB4) in segments of S bytes, each at most 20 packets and one
//               reply, the segment built whole and sent as one run of the exchange
// The ranges are cut into this object's own blocks. The breakpoint hooks, the sizes and the
// firmware version are the session's (CICE); the commands go the session's one road
// (ice/command_call.h). The object takes no lock: CICE holds the session lock around each call.

#include <cstdint>

namespace zel {

class CAdapterExchange;
class CICE;

class CTargetMemory {
public:
    // `exchange` is the session's, for a reply that comes short.
    CTargetMemory(CICE& session, CAdapterExchange& exchange);
    CTargetMemory(const CTargetMemory&) = delete;
    CTargetMemory& operator=(const CTargetMemory&) = delete;

    unsigned ReadBlock(std::uint32_t address, std::uint32_t length, void* buffer, bool hideBreakpoints);
    unsigned WriteBlock(std::uint32_t address, std::uint32_t length, const void* data, bool showBreakpoints);
    void Read(std::uint32_t address, void* buffer, std::uint32_t length, bool hideBreakpoints);
    void Write(std::uint32_t address, const void* data, std::uint32_t length, bool showBreakpoints);

private:
    // One segment of the streamed write: its packets, built first, as one run of the exchange.
    void WriteStreamSegment(std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
                            unsigned writeChunk, bool showBreakpoints);

    CICE& m_session;
    CAdapterExchange& m_exchange;
};

}  // namespace zel
