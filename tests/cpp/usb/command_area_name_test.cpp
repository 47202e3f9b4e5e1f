#include "usb/usb_cmd_share.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(CommandAreaNameTest, ACommandAreaIsNamedAfterItsDevicePathWithOnlyLettersAndDigitsKept) {
    struct Case { const char* path; const char* base; };
    const Case cases[] = {
        {"hidraw3", "hidraw3"},
        {"/dev/hidraw3", "_dev_hidraw3"},
        {"/run/user/0/zel-vbus/dev-1#if3", "_run_user_0_zel_vbus_dev_1_if3"},
        {"caf\xC3\xA9", "caf_"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandAreaBaseName(c.path), c.base) << c.path;
}

}  // namespace
}  // namespace zel
