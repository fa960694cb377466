# Writes OUTPUT, a C++ source that holds each file of ASSETS (a list of
# absolute paths under WEB_DIR) as a byte array, and the table that
# serve/WebAssets.h declares. Run at build time (cmake -P), so an edit of
# the page rebuilds the program.
set(_entries "")
set(_arrays "")
set(_index 0)
foreach(_file IN LISTS ASSETS)
  file(RELATIVE_PATH _name "${WEB_DIR}" "${_file}")
  file(READ "${_file}" _hex HEX)
  string(LENGTH "${_hex}" _hex_length)
  math(EXPR _size "${_hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" _bytes "${_bytes}")
  get_filename_component(_ext "${_file}" LAST_EXT)
  if(_ext STREQUAL ".html")
    set(_type "text/html; charset=utf-8")
  elseif(_ext STREQUAL ".css")
    set(_type "text/css; charset=utf-8")
  elseif(_ext STREQUAL ".js")
    set(_type "text/javascript; charset=utf-8")
  elseif(_ext STREQUAL ".svg")
    set(_type "image/svg+xml")
  elseif(_ext STREQUAL ".png")
    set(_type "image/png")
  else()
    set(_type "application/octet-stream")
  endif()
  string(APPEND _arrays "const unsigned char kAsset${_index}[] = {\n${_bytes}0x00};\n")
  string(APPEND _entries "    {\"/${_name}\", \"${_type}\", kAsset${_index}, ${_size}},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated from tools/zeqimm/web by EmbedWebAssets.cmake; do not edit.
#include \"serve/WebAssets.h\"

namespace zeqimm {

namespace {
${_arrays}
const WebAsset kAssets[] = {
${_entries}};
}  // namespace

const WebAsset* WebAssets::Find(std::string_view iPath) {
  for (const WebAsset& asset : kAssets) {
    if (iPath == asset.path) return &asset;
  }
  return nullptr;
}

}  // namespace zeqimm
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
