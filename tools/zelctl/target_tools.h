#pragma once
// zelctl's tools on one adapter, each through the session code as the program uses it:
//   id                                 the adapter's own ID (ReadAdapterID), as %08x
//   read ADDRESS LENGTH [--kind K]     target memory (ReadMemory) as a hex dump: the address
//                                      (%08x), a colon, then up to 16 bytes a line (" %02x" each)
//   write ADDRESS HEXBYTES [--kind K]  target memory (WriteMemory); prints nothing
//   word ADDRESS                       one target word (ReadWord), as %08x
//   blink                              the adapter's lights flash as in the selection dialog
// Each opens the session as the program does, on the adapter --adapter N or --id HEX names
// (command_line_choice.h), holding the adapter lock until it ends, and reads its firmware
// information; the target tools then connect to the target as the LCD mirror does
// (ConnectTarget). An adapter error prints "zelctl: <the session's message>" and gives 1, so does
// an adapter another program holds ("zelctl: " and the session's kAdapterHeldMessage).

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "tools/zelctl/arguments.h"

namespace zel {

class CZelICE;

namespace zelctl {

// What a tool's words say, checked before any adapter is touched.
struct ToolInput {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    std::vector<std::uint8_t> bytes;
};

struct Tool {
    const char* name;
    const char* syntax;  // after the name, as the usage shows it: its words, then --kind if it takes it
    bool needsTarget;    // whether it connects to the target
    // Reads the positional words; false with a reason for the user.
    bool (*parse)(std::span<const std::string_view> words, ToolInput& input, std::string& error);
    void (*run)(CZelICE& session, const ToolInput& input, std::FILE* out);
};

// The tools, in the order the usage lists them.
std::span<const Tool> Tools();

// Checks the arguments for `tool` into `input`; false with a reason for the user.
bool PrepareTool(const Tool& tool, const Arguments& arguments, ToolInput& input, std::string& error);

// Opens the adapter and, when the tool needs it, the target; runs the tool; closes. Returns the
// exit status: 0; 2 when several adapters need a choice; 1 after any other failure. Why goes to
// `err`.
int RunTool(const Tool& tool, CZelICE& session, const Arguments& arguments, const ToolInput& input, std::FILE* out,
            std::FILE* err);

}  // namespace zelctl
}  // namespace zel
