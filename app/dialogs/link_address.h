#pragma once
// The addresses the About box's links open. The build setting ZEL_LINK_ADDRESS names the first;
// left empty, it is the program's own documentation (the HTML page the build makes from the
// README): the page installed beside the program, or the page in the build folder when the
// program runs from its build folder, uninstalled. The second, the licences page the build makes
// beside the documentation, is always the program's own: its notices travel with the program.

#include <string>

namespace zel {

struct LinkAddressSetting {
    std::string configured;     // ZEL_LINK_ADDRESS; empty: the documentation
    std::string installedPage;  // the documentation page where the install rules put it
    std::string builtPage;      // the documentation page in the build folder
    std::string buildDir;       // where the build puts the program
    std::string installedNotices;  // the licences page where the install rules put it
    std::string builtNotices;      // the licences page in the build folder
};

// The setting this program was built with.
LinkAddressSetting BuiltLinkAddressSetting();

// The address for a program that runs from `programDir`: the configured one, else a file:
// address of the built page when `programDir` is the build folder, else of the installed page.
std::string LinkAddress(const LinkAddressSetting& setting, const std::string& programDir);

// The documentation page's file the link opens for a program that runs from `programDir`; empty
// when the link is a configured address.
std::string LinkedPagePath(const LinkAddressSetting& setting, const std::string& programDir);

// The licences page's file for a program that runs from `programDir`, and its file: address.
std::string NoticesPagePath(const LinkAddressSetting& setting, const std::string& programDir);
std::string NoticesAddress(const LinkAddressSetting& setting, const std::string& programDir);

}  // namespace zel
