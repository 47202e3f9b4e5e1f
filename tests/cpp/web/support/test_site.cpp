/*
 * Serves four test files. The 4 MiB one is built once as a function-local static, so the view
 * BigFile returns stays valid for the whole program.
 */
#include "web/support/test_site.h"

namespace zel::web::test {

std::string_view BigFile() {
    static const std::string big(4 * 1024 * 1024, 'b');
    return big;
}

std::vector<PageFile> TestFiles() {
    return {
        {"/", "text/html; charset=utf-8", kPage},
        {"/1008", "text/css; charset=utf-8", kStyle},
        {"/icon.png", "image/png", kIcon},
        {"/big", "application/octet-stream", BigFile()},
    };
}

}  // namespace zel::web::test
