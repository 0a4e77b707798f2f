# Writes OUTPUT, a C++ source holding the bytes of each file of FILES (a list) as the array
# NAME of EmbeddedFile (app/platform/EmbeddedFile.h), and their number as NAMECount. Included at
# configure time; rewrites OUTPUT only when its text changes.
set(arrays "")
set(entries "")
set(index 0)
foreach(file IN LISTS FILES)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(APPEND arrays "const unsigned char bytes${index}[] = {${bytes}};\n")
  string(APPEND entries "    {bytes${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by cmake/EmbedFiles.cmake; edits are lost.
#include \"app/platform/EmbeddedFile.h\"

namespace {
${arrays}}  // namespace

extern const EmbeddedFile ${NAME}[] = {
${entries}};
extern const int ${NAME}Count = ${index};
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
