// zelctl: a command-line companion of zel-segview for Zel-Link adapters, real or simulated.
//
//   zelctl list     the adapters found, one line each (see list_command.h)

#include <cstdio>
#include <cstring>

#include "ice/ice.h"
#include "ice/zelctl/list_command.h"

namespace {

int Usage() {
    std::fputs("usage: zelctl list\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return Usage();
    if (std::strcmp(argv[1], "list") == 0) {
        zel::CICE session;
        return zel::ListAdapters(session, stdout);
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        std::fputs("usage: zelctl list\n", stdout);
        return 0;
    }
    return Usage();
}
