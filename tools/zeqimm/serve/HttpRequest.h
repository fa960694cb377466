// HttpRequest is what the server's rules read of one request: the target as
// sent (path and query still encoded) and the header fields in their order,
// as the HTTP library parsed them. Header names compare without letter case.
// A plain value; owns its strings.
#ifndef ZEQIMM_TOOL_HTTP_REQUEST_H
#define ZEQIMM_TOOL_HTTP_REQUEST_H

#include <string>
#include <utility>
#include <vector>

namespace zeqimm {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::string path;    // the target up to '?'
  std::string query;   // after '?', still encoded
  std::vector<std::pair<std::string, std::string>> headers;

  // How many fields are named iName.
  int Count(const std::string& iName) const;
  // The first field named iName, or "".
  std::string Header(const std::string& iName) const;
};

}  // namespace zeqimm

#endif
