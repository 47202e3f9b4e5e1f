/*
 * Turns the words after the program's name into browser-window options. ParseBrowserOptions walks
 * them once, setting flags, reading a port from the next word or from after "--port=", and taking
 * the one remaining word as the project; WantsBrowserWindow only looks for --browser. The first
 * bad word ends the walk with its reason in `error`.
 */
#include "app/browser/browser_options.h"

#include <charconv>

namespace zel {
namespace {

constexpr std::string_view kBrowser = "--browser";

// The whole text must be a number from 1 to 65535: "8080x" fails because from_chars stops before
// the end, "0" and "70000" fail the range, and "" fails in from_chars itself.
std::optional<std::uint16_t> ParsePort(std::string_view text) {
    unsigned value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace

bool WantsBrowserWindow(std::span<char* const> arguments) {
    for (const char* argument : arguments) {
        if (argument != nullptr && std::string_view(argument) == kBrowser) return true;
    }
    return false;
}

std::optional<BrowserOptions> ParseBrowserOptions(std::span<char* const> arguments, std::string& error,
                                                  bool browserImplied) {
    BrowserOptions options;
    bool browser = browserImplied;
    bool onlyFiles = false;  // after "--" every word is a file
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A null word counts as "", so it is taken as the project.
        const std::string_view word = arguments[i] != nullptr ? arguments[i] : "";
        if (!onlyFiles && word == "--") {
            onlyFiles = true;
        } else if (!onlyFiles && word == kBrowser) {
            browser = true;
        } else if (!onlyFiles && word == "--no-open") {
            options.open = false;
        } else if (!onlyFiles && (word == "--port" || word.starts_with("--port="))) {
            std::string_view value;
            if (word == "--port") {
                if (i + 1 >= arguments.size()) {
                    error = "--port needs a number";
                    return std::nullopt;
                }
                // The next word is taken whole even when it looks like an option, so "--port
                // --no-open" fails as not a number.
                value = arguments[++i];
            } else {
                value = word.substr(std::string_view("--port=").size());
            }
            const auto port = ParsePort(value);
            if (!port) {
                error = "--port takes a port number from 1 to 65535";
                return std::nullopt;
            }
            options.port = *port;
        } else if (!onlyFiles && word.starts_with("-") && word.size() > 1) {
            error = "unknown option";
            return std::nullopt;
        } else if (options.project) {
            error = "one project at a time";
            return std::nullopt;
        } else {
            options.project = std::string(word);
        }
    }
    // Checked after the walk, so --browser may stand anywhere among the words.
    if (!browser) {
        error = "--browser is missing";
        return std::nullopt;
    }
    return options;
}

}  // namespace zel
