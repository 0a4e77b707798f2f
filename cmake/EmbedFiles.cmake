# brevant_embed_files(OUTPUT source NAME name FILES file...): writes source, a C++ file holding
# the bytes of each file as the array name of EmbeddedFile (app/platform/EmbeddedFile.h), and
# their number as <name>Count. Runs at configure time, rewrites source only when its text
# changes, and configures again whenever one of the files changes.
function(brevant_embed_files)
  cmake_parse_arguments(PARSE_ARGV 0 embed "" "OUTPUT;NAME" "FILES")
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(file IN LISTS embed_FILES)
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(APPEND arrays "const unsigned char bytes${index}[] = {${bytes}};\n")
    string(APPEND entries "    {bytes${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE ${embed_OUTPUT}.new "// Made by cmake/EmbedFiles.cmake; edits are lost.
#include \"app/platform/EmbeddedFile.h\"

namespace {
${arrays}}  // namespace

extern const EmbeddedFile ${embed_NAME}[] = {
${entries}};
extern const int ${embed_NAME}Count = ${index};
")
  file(COPY_FILE ${embed_OUTPUT}.new ${embed_OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${embed_OUTPUT}.new)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${embed_FILES})
endfunction()
