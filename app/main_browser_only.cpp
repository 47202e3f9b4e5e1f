// zel-segview where there is no GTK (Windows): the segment LCD designer and live viewer in its
// browser window, always. It takes the browser window's options; --browser may be given or not.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/browser/browser_options.h"
#include "app/browser/browser_window.h"
#include "platform/command_line.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
    // Before anything opens a file: see platform/standard_streams.h.
    zel::platform::EnsureStandardStreams();
    // The command line as the system gives it, in UTF-8 (a project's name may hold any character).
    std::vector<std::string> words = zel::platform::CommandLineArguments(argc, argv);
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    std::string error;
    const auto options = zel::ParseBrowserOptions(arguments, error, true);
    if (!options) {
        std::fprintf(stderr, "zel-segview: %s\nusage: %.*s\n", error.c_str(), static_cast<int>(zel::kBrowserUsage.size()),
                     zel::kBrowserUsage.data());
        return 2;
    }
    return zel::RunBrowserWindow(*options, stdout, stderr);
}
