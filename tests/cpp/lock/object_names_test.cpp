/*
 * Tests MakeObjectName, which appends a suffix to a base name and limits the result to 127
 * characters. The limit counts UTF-8 characters and never cuts through a multi-byte character.
 */
#include "lock/object_names.h"

#include <gtest/gtest.h>

#include <string>

namespace zel {
namespace {

TEST(ObjectNamesTest, ABaseAndItsSuffixAreCutTo127Characters) {
    struct Case { std::string base; std::string suffix; std::string expected; };
    // 120 characters of base plus the suffix are cut to 127, so only the suffix's first 7
    // characters, "-500478", are kept.
    const std::string longBase(120, 'b');
    const Case cases[] = {
        {"ICEGlobalData", std::string(kMappingNameSuffix), "ICEGlobalData-12d3688b-44c0-412a-85dd-5ebcfea9f503"},
        {"ICEGlobalData", std::string(kMutexNameSuffix), "ICEGlobalData-5004780a-b256-43f3-88f5-1c1a798e40b3"},
        {longBase, std::string(kMutexNameSuffix), longBase + "-500478"},
        {std::string(200, 'x'), "", std::string(127, 'x')},
        // A cut counts characters and never splits one: 126 letters, then the two-byte "é".
        {std::string(126, 'a') + "\xC3\xA9" + "zz", "", std::string(126, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeObjectName(c.base, c.suffix), c.expected) << c.base;
}

}  // namespace
}  // namespace zel
