// The browser window's command line: the options it takes, and every other line refused with a
// reason (exit status 2 and the usage, from main).

#include "app/browser/browser_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

// The words are taken by value so that data() gives writable char pointers that stay valid for the
// whole call. The list holds only the words, with no program name before them.
std::optional<BrowserOptions> Parse(std::vector<std::string> words, std::string& error) {
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    return ParseBrowserOptions(arguments, error);
}

// Without --port the port is 0, and open stays true unless --no-open is given. A project name with
// a blank is still one word, and a word after "--" is a project even when it looks like an option.
TEST(BrowserOptions, TakesPortNoOpenAndOneProject) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::uint16_t port;
        bool open;
        std::optional<std::string> project;
    };
    const Case cases[] = {
        {"alone", {"--browser"}, 0, true, std::nullopt},
        {"all", {"--browser", "--port", "8123", "--no-open", "demo.zlp"}, 8123, false, "demo.zlp"},
        {"port with =", {"--port=65535", "--browser"}, 65535, true, std::nullopt},
        {"project first", {"demo clock.zlp", "--browser"}, 0, true, "demo clock.zlp"},
        {"a project that looks like an option", {"--browser", "--", "--port"}, 0, true, "--port"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = Parse(c.words, error);
        // ASSERT_TRUE inside the loop ends the whole test at the first refused case, and the
        // parser's error text tells why it was refused.
        ASSERT_TRUE(options) << c.name << ": " << error;
        EXPECT_EQ(options->port, c.port) << c.name;
        EXPECT_EQ(options->open, c.open) << c.name;
        EXPECT_EQ(options->project, c.project) << c.name;
    }
}

// Every refused line must give no options and a non-empty error. The port cases test both ends of
// 1..65535 and a value that is not all digits.
TEST(BrowserOptions, RefusesWhatItDoesNotTake) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"no --browser", {"--no-open"}},
        {"port missing", {"--browser", "--port"}},
        {"port zero", {"--browser", "--port", "0"}},
        {"port too large", {"--browser", "--port", "65536"}},
        {"port not a number", {"--browser", "--port", "80a"}},
        {"port negative", {"--browser", "--port=-1"}},
        {"unknown option", {"--browser", "--automation"}},
        {"two projects", {"--browser", "a.zlp", "b.zlp"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.words, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(BrowserOptions, AProgramThatIsAlwaysItsBrowserWindowNeedsNoOption) {
    std::string project = "demo.zlp";
    std::vector<char*> words{project.data()};
    std::string error;
    // With the default third argument, a lone project is refused because --browser is missing.
    EXPECT_FALSE(ParseBrowserOptions(words, error));
    // The same words parse once true is passed, so a program that is always its browser window
    // needs no --browser.
    const auto options = ParseBrowserOptions(words, error, true);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->project, "demo.zlp");
}

TEST(BrowserOptions, TheBrowserWindowIsAskedForByItsOptionAnywhere) {
    std::string a = "demo.zlp", b = "--browser";
    std::vector<char*> with{a.data(), b.data()};
    std::vector<char*> without{a.data()};
    // --browser is found after the project too, so its position in the line does not matter.
    EXPECT_TRUE(WantsBrowserWindow(with));
    EXPECT_FALSE(WantsBrowserWindow(without));
}

}  // namespace
}  // namespace zel
