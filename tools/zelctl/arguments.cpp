/*
 * Splits zelctl's arguments into positional words and three options, each taking the next argument
 * as its value. Each value is checked as it is read, and the adapter options are checked against
 * each other at the end. The words are views into the arguments themselves, so they live only as
 * long as those do.
 */
#include "tools/zelctl/arguments.h"

#include "link/hex_text.h"

namespace zel::zelctl {
namespace {

struct FamilyName {
    std::string_view name;
    const TargetFamily* family;
};
constexpr FamilyName kFamilies[] = {{"cortex-m", &kCortexMFamily}, {"8051", &k8051Family}};

}  // namespace

bool ParseArguments(std::span<char* const> arguments, Arguments& parsed, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        // Every word not starting with "--" is positional, including a lone "-".
        if (!word.starts_with("--")) {
            parsed.words.push_back(word);
            continue;
        }
        // An option given as the last argument has no value and fails.
        if (i + 1 == arguments.size()) {
            error = link::Printable(word) + " needs a value";
            return false;
        }
        // The next argument is taken even if it starts with "--", so "--adapter --id" fails as a
        // bad index.
        const std::string_view value = arguments[++i];
        if (word == "--adapter") {
            std::uint32_t index = 0;
            if (!link::ParseNumber(value, index)) {
                error = "--adapter takes an adapter index, not \"" + link::Printable(value) + "\"";
                return false;
            }
            parsed.adapter = index;
        } else if (word == "--id") {
            std::uint32_t id = 0;
            if (!link::ParseHexNumber(value, id)) {
                error = "--id takes an adapter ID in hex digits, not \"" + link::Printable(value) + "\"";
                return false;
            }
            parsed.adapterId = id;
        } else if (word == "--kind") {
            // Reset first so that a later --kind with an unknown name fails instead of keeping an
            // earlier family.
            parsed.family = nullptr;
            for (const FamilyName& family : kFamilies) {
                if (family.name == value) parsed.family = family.family;
            }
            if (parsed.family == nullptr) {
                error = "--kind takes cortex-m or 8051, not \"" + link::Printable(value) + "\"";
                return false;
            }
            parsed.familyGiven = true;
        } else {
            error = "unknown option " + link::Printable(word);
            return false;
        }
    }
    // Checked only after every argument is read; repeating the same option just keeps its last
    // value.
    if (parsed.adapter && parsed.adapterId) {
        error = "give --adapter or --id, not both";
        return false;
    }
    return true;
}

}  // namespace zel::zelctl
