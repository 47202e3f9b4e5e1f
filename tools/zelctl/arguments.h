#pragma once
// zelctl's command line after the command name: positional words and the options
//   --adapter N                 the adapter's global index, as `zelctl list` numbers them
//   --id HEX                    the adapter with this ID (as `zelctl id` prints it)
//   --kind cortex-m|8051        the target family (default cortex-m)
// Numbers and byte strings are written as link/hex_text.h reads them. Parsing answers false with a
// reason for the user.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ice/target_connect.h"

namespace zel::zelctl {

struct Arguments {
    std::vector<std::string_view> words;  // the positional ones, in order
    std::optional<unsigned> adapter;
    std::optional<std::uint32_t> adapterId;
    const TargetFamily* family = &kCortexMFamily;
    bool familyGiven = false;
};

// Splits `arguments`; false with `error` for an unknown option or a bad value.
bool ParseArguments(std::span<char* const> arguments, Arguments& parsed, std::string& error);

}  // namespace zel::zelctl
