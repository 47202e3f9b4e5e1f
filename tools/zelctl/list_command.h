#pragma once
// `zelctl list`: every adapter found, one line each, in global adapter order:
//   <index> <winusb|hid|bulk> gen<0|1> vid=0x%04x pid=0x%04x fw=<version or -> <device path>
// then the adapters another program has open, which have no index (they cannot be named until it
// lets them go) and "held" where the firmware version stands:
//   - <winusb|hid|bulk> gen<0|1> vid=0x%04x pid=0x%04x held <device path>
// When an adapter's transfers fail, a line on standard error says why:
//   zelctl: adapter <index>: <the session's message> (<time-out|disconnected|malformed reply|...>)
// and so does each folder refused as unsafe (adapters behind it cannot be found or used):
//   zelctl: <what the folder is for>: refusing folder <path>: <why>

#include <cstdio>

namespace zel {

class CICE;

// Writes the lines to `out`, the reasons to `err`; returns the exit status: 0, also when nothing
// is found; 1 when a folder was refused.
int ListAdapters(CICE& session, std::FILE* out, std::FILE* err);

}  // namespace zel
