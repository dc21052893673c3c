# Writes a C++ source holding BMP files as byte arrays and the lookup of findEmbeddedBitmap.
# Run as: cmake -DOUTPUT=file.cpp -DBITMAPS="134=sprites.bmp;135=background.bmp" -P embed_bitmaps.cmake

set(arrays "")
set(cases "")
foreach(entry IN LISTS BITMAPS)
  string(REGEX MATCH "^([0-9]+)=(.*)$" matched "${entry}")
  set(id "${CMAKE_MATCH_1}")
  file(READ "${CMAKE_MATCH_2}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kBitmap${id}[] = {${bytes}};\n")
  string(APPEND cases "  case ${id}:\n    *size = sizeof(kBitmap${id});\n    return kBitmap${id};\n")
endforeach()

file(WRITE "${OUTPUT}.tmp" "// Generated from the committed bitmaps by resources/embed_bitmaps.cmake.
#include \"resources/embedded_bitmaps.h\"

namespace {

${arrays}
} // namespace

const unsigned char* findEmbeddedBitmap(int resourceId, std::size_t* size) {
  switch (resourceId) {
${cases}  default:
    *size = 0;
    return nullptr;
  }
}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
