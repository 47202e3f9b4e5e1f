#pragma once
// The browser window's command line:
//   zel-segview --browser [--port N] [--no-open] [PROJECT.zlp]
// --port N: listen on port N of 127.0.0.1 (1-65535) instead of one the system picks;
// --no-open: print the page's address on standard output instead of opening the browser;
// PROJECT.zlp: open that project once the page is there.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zel {

struct BrowserOptions {
    std::uint16_t port = 0;
    bool open = true;
    std::optional<std::string> project;
};

inline constexpr std::string_view kBrowserUsage = "zel-segview --browser [--port N] [--no-open] [PROJECT.zlp]";

// Whether the command line asks for the browser window.
bool WantsBrowserWindow(std::span<char* const> arguments);

// The options of `arguments` (those after the program's name, --browser among them unless the
// program is always its browser window, `browserImplied`); nothing with the reason in `error` for a
// command line the browser window does not take.
std::optional<BrowserOptions> ParseBrowserOptions(std::span<char* const> arguments, std::string& error,
                                                  bool browserImplied = false);

}  // namespace zel
