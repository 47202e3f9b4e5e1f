// The native folders depend on each other in one line: app -> mirror -> ice -> usb -> lock ->
// platform, each on any folder below it, and every folder may use link; the simulator uses link
// and platform only. Checked on the sources' includes, so a layer cannot slip upwards unseen.
// zelctl lives beside the session code in ice/zelctl but is a program on top of the stack, as the
// window is: it runs the mirror tick (zelctl lcd), so it may use mirror/ and what lies below.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace zel {
namespace {

#ifndef ZEL_SOURCE_DIR
#error "ZEL_SOURCE_DIR must name the source tree"
#endif

const std::map<std::string, std::set<std::string>>& AllowedIncludes() {
    static const std::map<std::string, std::set<std::string>> allowed = {
        {"link", {"link"}},
        {"platform", {"platform", "link"}},
        {"lock", {"lock", "platform", "link"}},
        {"usb", {"usb", "lock", "platform", "link"}},
        {"ice", {"ice", "usb", "lock", "platform", "link"}},
        {"mirror", {"mirror", "ice", "usb", "lock", "platform", "link"}},
        {"app", {"app", "mirror", "ice", "usb", "lock", "platform", "link"}},
        {"sim", {"sim", "platform", "link"}},
    };
    return allowed;
}

// Subfolders that are programs, with what they may include.
const std::map<std::string, std::set<std::string>>& ProgramFolders() {
    static const std::map<std::string, std::set<std::string>> programs = {
        {"ice/zelctl", {"mirror", "ice", "usb", "lock", "platform", "link"}},
    };
    return programs;
}

// What a file of `folder` at `path` (relative to the source tree) may include.
const std::set<std::string>& AllowedFor(const std::string& path, const std::set<std::string>& folderAllowed) {
    for (const auto& [program, allowed] : ProgramFolders()) {
        if (path.starts_with(program + "/")) return allowed;
    }
    return folderAllowed;
}

TEST(Layers, EveryFolderIncludesOnlyWhatLiesBelowIt) {
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
    std::size_t files = 0;
    for (const auto& [folder, allowed] : AllowedIncludes()) {
        const std::filesystem::path root = std::filesystem::path(ZEL_SOURCE_DIR) / folder;
        ASSERT_TRUE(std::filesystem::is_directory(root)) << root;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            ++files;
            const std::string relative =
                std::filesystem::relative(entry.path(), ZEL_SOURCE_DIR).generic_string();
            const std::set<std::string>& fileAllowed = AllowedFor(relative, allowed);
            std::ifstream source(entry.path());
            std::string line;
            for (int number = 1; std::getline(source, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                const std::string target = match[1];
                if (AllowedIncludes().count(target) == 0) continue;  // not one of our folders
                EXPECT_TRUE(fileAllowed.count(target) != 0)
                    << entry.path().string() << ":" << number << " (" << folder << ") includes " << target << "/";
            }
        }
    }
    EXPECT_GT(files, 100u) << "the sources were not found";
}

}  // namespace
}  // namespace zel
