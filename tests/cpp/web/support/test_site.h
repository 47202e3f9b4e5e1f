#pragma once
// The files and secrets the server tests run with.

#include <string>
#include <string_view>
#include <vector>

#include "app/web/page_files.h"

namespace zel::web::test {

inline constexpr std::string_view kToken = "00112233445566778899aabbccddeeff";
inline constexpr std::string_view kElsewhere = R"({"type":"elsewhere"})";
inline constexpr std::string_view kPage = "<!doctype html><title>segview</title>";
inline constexpr std::string_view kStyle = "body { margin: 0 }";
// Bytes a text routine would cut short or change: NULs and line ends.
inline constexpr char kIconBytes[] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n',
                                     '\0', '\0', '\0', '\r', 'I', 'H'};
inline constexpr std::string_view kIcon(kIconBytes, sizeof kIconBytes);

// "/", "/1008", "/icon.png", and "/big" (4 MiB, for a client that leaves in the middle of it).
std::vector<PageFile> TestFiles();
std::string_view BigFile();

}  // namespace zel::web::test
