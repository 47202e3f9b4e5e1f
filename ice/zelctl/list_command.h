#pragma once
// `zelctl list`: every adapter found, one line each, in global adapter order:
//   <index> <winusb|hid|bulk> gen<0|1> vid=0x%04x pid=0x%04x fw=<version or -> <device path>
// When an adapter's transfers fail, a line on standard error says why:
//   zelctl: adapter <index>: <the session's message> (<time-out|disconnected|malformed reply|...>)

#include <cstdio>

namespace zel {

class CICE;

// Writes the lines to `out`; returns the exit status (0, also when nothing is found).
int ListAdapters(CICE& session, std::FILE* out);

}  // namespace zel
