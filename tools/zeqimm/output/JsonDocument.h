// JsonDocument is the envelope that every command's JSON output shares: the
// format name ("zeqimm-<command>") and its version, then the settings the
// command ran with, then the command's own fields. A command builds its
// document as a value (so that other commands and the web page can reuse it
// in-process) and writes it with Write; a document too large to hold as a
// value is written through a JsonStream, opened with Open. Plain functions;
// no state.
#ifndef ZEQIMM_TOOL_JSON_DOCUMENT_H
#define ZEQIMM_TOOL_JSON_DOCUMENT_H

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string_view>

namespace zeqimm {

class JsonStream;

class JsonDocument {
 public:
  // Raised when a field is added, renamed or changes meaning; the schemas in
  // docs/schemas/ describe this version.
  static constexpr int kFormatVersion = 2;

  // {"format": "zeqimm-<iCommand>", "formatVersion": 2, "settings": iSettings};
  // the caller appends its fields in the order it wants them shown.
  static nlohmann::ordered_json Begin(std::string_view iCommand, nlohmann::ordered_json iSettings);
  // The same envelope on ioOut: opens the document's object and writes the
  // three fields; the caller writes its own and closes the object.
  static void Open(JsonStream& ioOut, std::string_view iCommand,
                   const nlohmann::ordered_json& iSettings);

  // Writes iDocument indented by two, with a final line end, and flushes.
  // False when the stream failed; on std::cout the command line reports
  // that when the tool ends ("cannot write output: <reason>", status 1).
  static bool Write(std::ostream& ioStream, const nlohmann::ordered_json& iDocument);
};

}  // namespace zeqimm

#endif
