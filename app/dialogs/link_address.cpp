#include "app/dialogs/link_address.h"

#include <filesystem>
#include <system_error>

#include "platform/file_uri.h"

namespace zel {
namespace {

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

LinkAddressSetting BuiltLinkAddressSetting() {
    return {ZEL_LINK_ADDRESS, ZEL_DOC_INSTALLED_PAGE, ZEL_DOC_BUILT_PAGE, ZEL_BUILD_PROGRAM_DIR};
}

std::string LinkedPagePath(const LinkAddressSetting& setting, const std::string& programDir) {
    if (!setting.configured.empty()) return {};
    const bool uninstalled = !setting.buildDir.empty() && SameFolder(programDir, setting.buildDir);
    if (uninstalled) return setting.builtPage;
    // A relative page lies beside the program (its install folder on Windows).
    const std::filesystem::path installed(setting.installedPage);
    if (installed.is_relative()) return (std::filesystem::path(programDir) / installed).make_preferred().string();
    return setting.installedPage;
}

std::string LinkAddress(const LinkAddressSetting& setting, const std::string& programDir) {
    if (!setting.configured.empty()) return setting.configured;
    return platform::FileUri(LinkedPagePath(setting, programDir));
}

}  // namespace zel
