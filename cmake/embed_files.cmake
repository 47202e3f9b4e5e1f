# Writes a C++ source holding files' bytes, for a program that must carry them inside itself.
#   cmake -DOUTPUT=file.cpp "-DFILES=name1=path1|name2=path2" -P embed_files.cmake
# The source defines zel::kEmbeddedPageFiles, one {name, bytes} per file, in the given order, and
# its count (app/page_files/embedded_files.h declares them).
set(arrays "")
set(entries "")
set(index 0)
string(REPLACE "|" ";" FILES "${FILES}")
foreach(pair ${FILES})
  string(FIND "${pair}" "=" equals)
  string(SUBSTRING "${pair}" 0 ${equals} name)
  math(EXPR from "${equals} + 1")
  string(SUBSTRING "${pair}" ${from} -1 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "alignas(8) const unsigned char kFile${index}[${size} + 1] = {${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(reinterpret_cast<const char*>(kFile${index}), ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Made by cmake/embed_files.cmake from the built page; not to be edited.
#include \"app/page_files/embedded_files.h\"

namespace zel {
namespace {
${arrays}}  // namespace

const EmbeddedFile kEmbeddedPageFiles[] = {
${entries}};
const std::size_t kEmbeddedPageFileCount = ${index};

}  // namespace zel
")
# Only a changed source is compiled again.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
