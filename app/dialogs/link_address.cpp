#include "app/dialogs/link_address.h"

#include <filesystem>
#include <system_error>

#include "platform/file_uri.h"

namespace zel {
namespace {

// Two spellings of one folder ("bin/../build/" and "build") are the same folder even where the file
// system cannot say so (Wine answers equivalent() for a path with "..": no).
std::filesystem::path Spelled(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    return path.make_preferred();
}

bool SameFolder(const std::string& a, const std::string& b) {
    if (Spelled(a) == Spelled(b)) return true;
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

bool Uninstalled(const LinkAddressSetting& setting, const std::string& programDir) {
    return !setting.buildDir.empty() && SameFolder(programDir, setting.buildDir);
}

// An installed page given relative lies beside the program (its install folder on Windows).
std::string BesideProgram(const std::string& page, const std::string& programDir) {
    const std::filesystem::path path(page);
    if (!path.is_relative()) return page;
    return (std::filesystem::path(programDir) / path).make_preferred().string();
}

}  // namespace

LinkAddressSetting BuiltLinkAddressSetting() {
    return {ZEL_LINK_ADDRESS,      ZEL_DOC_INSTALLED_PAGE,     ZEL_DOC_BUILT_PAGE,
            ZEL_BUILD_PROGRAM_DIR, ZEL_NOTICES_INSTALLED_PAGE, ZEL_NOTICES_BUILT_PAGE};
}

std::string LinkedPagePath(const LinkAddressSetting& setting, const std::string& programDir) {
    if (!setting.configured.empty()) return {};
    return Uninstalled(setting, programDir) ? setting.builtPage : BesideProgram(setting.installedPage, programDir);
}

std::string NoticesPagePath(const LinkAddressSetting& setting, const std::string& programDir) {
    return Uninstalled(setting, programDir) ? setting.builtNotices : BesideProgram(setting.installedNotices, programDir);
}

std::string NoticesAddress(const LinkAddressSetting& setting, const std::string& programDir) {
    return platform::FileUri(NoticesPagePath(setting, programDir));
}

std::string LinkAddress(const LinkAddressSetting& setting, const std::string& programDir) {
    if (!setting.configured.empty()) return setting.configured;
    return platform::FileUri(LinkedPagePath(setting, programDir));
}

}  // namespace zel
