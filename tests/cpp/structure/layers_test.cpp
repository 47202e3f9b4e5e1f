// The native folders depend on each other in one line, written once in docs/layers.txt: each
// folder on any layer below its own, and every folder may use link; the simulator uses only what
// its line names. Checked on the sources' includes, so a layer cannot slip upwards unseen, and
// against docs/architecture.md, so the map people read states the same order. The system's own
// headers are included in platform/posix/ and platform/win/ only.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zel {
namespace {

#ifndef ZEL_SOURCE_DIR
#error "ZEL_SOURCE_DIR must name the source tree"
#endif

const std::filesystem::path kSource(ZEL_SOURCE_DIR);

struct LayerOrder {
    std::vector<std::vector<std::string>> stack;        // top first
    std::map<std::string, std::set<std::string>> allowed;  // folder -> the folders it may include
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

LayerOrder ReadLayerOrder() {
    LayerOrder order;
    std::ifstream file(kSource / "docs/layers.txt");
    std::vector<std::pair<std::string, std::vector<std::string>>> beside;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            beside.emplace_back(line.substr(0, colon), Words(line.substr(colon + 1)));
        } else {
            order.stack.push_back(Words(line));
        }
    }
    for (std::size_t i = 0; i < order.stack.size(); ++i) {
        for (const std::string& folder : order.stack[i]) {
            std::set<std::string>& allowed = order.allowed[folder];
            allowed.insert(folder);
            for (std::size_t j = i + 1; j < order.stack.size(); ++j) {
                allowed.insert(order.stack[j].begin(), order.stack[j].end());
            }
        }
    }
    for (const auto& [folder, uses] : beside) {
        order.allowed[folder] = std::set<std::string>(uses.begin(), uses.end());
        order.allowed[folder].insert(folder);
    }
    return order;
}

TEST(Layers, TheOrderFileNamesEveryNativeFolder) {
    const LayerOrder order = ReadLayerOrder();
    ASSERT_GE(order.stack.size(), 3u) << "docs/layers.txt was not read";
    for (const auto& [folder, allowed] : order.allowed) {
        EXPECT_TRUE(std::filesystem::is_directory(kSource / folder)) << folder << " is named but does not exist";
    }
    EXPECT_EQ(order.stack.back(), std::vector<std::string>{"link"}) << "link lies under everything";
}

TEST(Layers, EveryFolderIncludesOnlyWhatLiesBelowIt) {
    const LayerOrder order = ReadLayerOrder();
    const std::regex include(R"(^\s*#\s*include\s*"([a-z]+)/)");
    std::size_t files = 0;
    for (const auto& [folder, allowed] : order.allowed) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            ++files;
            std::ifstream source(entry.path());
            std::string line;
            for (int number = 1; std::getline(source, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include)) continue;
                const std::string target = match[1];
                if (order.allowed.count(target) == 0) continue;  // not one of our folders
                EXPECT_TRUE(allowed.count(target) != 0)
                    << entry.path().string() << ":" << number << " (" << folder << ") includes " << target << "/";
            }
        }
    }
    EXPECT_GT(files, 100u) << "the sources were not found";
}

// The operating system is reached from platform/posix/ and platform/win/ alone, so each of its
// mechanisms has one home there (sys/types.h, for the system's plain integer types, is no call).
TEST(Layers, OnlyPlatformsSystemFoldersIncludeTheSystemsHeaders) {
    const LayerOrder order = ReadLayerOrder();
    const std::regex systemHeader(
        R"(^\s*#\s*include\s*<((sys/(?!types\.h)[a-z_]+\.h)|unistd\.h|fcntl\.h|poll\.h|signal\.h|pthread\.h|)"
        R"(dlfcn\.h|termios\.h|windows\.h|winsock2\.h|ws2tcpip\.h|winusb\.h|setupapi\.h|hidsdi\.h|sddl\.h|)"
        R"(shellapi\.h|bcrypt\.h|aclapi\.h)>)");
    const std::set<std::filesystem::path> systemFolders{kSource / "platform/posix", kSource / "platform/win"};
    for (const auto& [folder, allowed] : order.allowed) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            if (systemFolders.count(entry.path().parent_path()) != 0) continue;
            std::ifstream source(entry.path());
            std::string line;
            for (int number = 1; std::getline(source, line); ++number) {
                std::smatch match;
                EXPECT_FALSE(std::regex_search(line, match, systemHeader))
                    << entry.path().string() << ":" << number << " includes <" << match[1]
                    << ">: the system's own code lives in platform/posix/ or platform/win/";
            }
        }
    }
}

// docs/architecture.md states the stack as "`app` | `tools` -> `mirror` -> ... -> `platform`"
// (the layers above link, folders of one layer joined by " | ").
TEST(Layers, TheArchitecturePageStatesTheSameOrder) {
    const LayerOrder order = ReadLayerOrder();
    std::string chain;
    for (std::size_t i = 0; i + 1 < order.stack.size(); ++i) {
        if (i != 0) chain += " → ";
        for (std::size_t k = 0; k < order.stack[i].size(); ++k) {
            if (k != 0) chain += " | ";
            chain += "`" + order.stack[i][k] + "`";
        }
    }
    std::ifstream page(kSource / "docs/architecture.md");
    std::string text;
    for (std::string line; std::getline(page, line);) text += line + "\n";
    EXPECT_NE(text.find(chain), std::string::npos) << "docs/architecture.md should say: " << chain;
}

}  // namespace
}  // namespace zel
