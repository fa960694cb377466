// WebAssets gives the page's files (tools/zeqimm/web), embedded into the
// program at build time, so that the server reads no file to serve them.
// The bytes are static data of the program; nothing is owned.
#ifndef ZEQIMM_TOOL_WEB_ASSETS_H
#define ZEQIMM_TOOL_WEB_ASSETS_H

#include <cstddef>
#include <string_view>

namespace zeqimm {

struct WebAsset {
  const char* path;  // "/index.html", "/app.js", ...
  const char* contentType;
  const unsigned char* data;
  std::size_t size;
};

class WebAssets {
 public:
  // The asset at exactly iPath, or null.
  static const WebAsset* Find(std::string_view iPath);
};

}  // namespace zeqimm

#endif
