#pragma once
// Where the program's file choosers start and what a chosen name means, GUI-free: the rules the
// GTK window follows when it opens and saves the page's files.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// The folder a chooser starts in: the folder of the project's file when it has one, else the
// first of `fallbacks` (the user's documents folder, the home folder) that `isFolder` accepts;
// empty when none is.
std::string StartFolder(std::string_view projectPath, const std::vector<std::string>& fallbacks,
                        const std::function<bool(const std::string&)>& isFolder);

// A picture is written as PNG when its file's name ends in .png (any letter case), else as SVG.
bool IsPngName(std::string_view fileName);

// `fileName` with its last extension (if any) replaced by `extension` (".png"); a name that is
// only an extension ("".svg") keeps its dot.
std::string WithExtension(std::string_view fileName, std::string_view extension);

// How many projects Open Recent lists (the browser window's list in the page keeps as many).
inline constexpr int kRecentProjects = 10;

}  // namespace zel
