// The secrets of the browser window: fresh 128-bit values in the one form the server accepts.

#include "app/web/access_token.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zel::web {
namespace {

// Draws 64 secrets in a row. Each draw must succeed, must pass IsSecretForm, and must differ from
// every earlier one, because std::set::insert reports a duplicate with false in .second.
TEST(AccessTokenTest, SecretsAre32LowercaseHexDigitsAndNeverRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string error;
        const std::optional<std::string> secret = MakeSecret(error);
        ASSERT_TRUE(secret) << error;
        EXPECT_TRUE(IsSecretForm(*secret)) << *secret;
        EXPECT_TRUE(seen.insert(*secret).second) << "repeated: " << *secret;
    }
}

TEST(AccessTokenTest, OnlyThatFormIsASecret) {
    EXPECT_TRUE(IsSecretForm("0123456789abcdef0123456789abcdef"));
    // Each rejected text is one change away from the valid form: empty, 31 digits, 33 digits,
    // uppercase letters, a non-hex 'g', or a space in place of a digit.
    for (const char* text : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                             "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcdeg",
                             "0123456789abcdef 123456789abcdef"}) {
        EXPECT_FALSE(IsSecretForm(text)) << text;
    }
}

}  // namespace
}  // namespace zel::web
