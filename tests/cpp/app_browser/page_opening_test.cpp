// The page that forwards the browser to the first address: the address stands in it where the
// browser follows it, and nothing else of the program's state does.

#include "app/browser/page_opening.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(PageOpening, TheForwardingPageLeadsToTheAddressAndSendsNoReferrer) {
    const std::string address = "http://127.0.0.1:40123/?token=0123456789abcdef0123456789abcdef";
    const std::string page = CPageOpening::ForwardingPage(address);
    EXPECT_NE(page.find("<meta http-equiv=\"refresh\" content=\"0;url=" + address + "\">"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"" + address + "\">"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"referrer\" content=\"no-referrer\">"), std::string::npos);
}

}  // namespace
}  // namespace zel
