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
        // a Windows interface path, as every tool of the family names the area after it
        {"\\\\?\\hid#vid_0416&pid_5200&mi_03#8&2a3b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}",
         "____hid_vid_0416_pid_5200_mi_03_8_2a3b_0_0000__4d1e55b2_f16f_11cf_88cb_001111000030_"},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandAreaBaseName(c.path), c.base) << c.path;
}

}  // namespace
}  // namespace zel
