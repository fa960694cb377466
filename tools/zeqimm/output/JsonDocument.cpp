/*
 * Builds the common envelope of the JSON output in two ways, as a value with Begin or piecewise
 * with Open, and writes finished values. Both ways must keep the same fields in the same order.
 */
#include "output/JsonDocument.h"

#include <ostream>
#include <string>

#include "output/JsonStream.h"

namespace zeqimm {

nlohmann::ordered_json JsonDocument::Begin(std::string_view iCommand,
                                           nlohmann::ordered_json iSettings) {
  // ordered_json keeps the order of insertion, so the envelope stays ahead of the fields the
  // caller adds.
  nlohmann::ordered_json document;
  document["format"] = "zeqimm-" + std::string(iCommand);
  document["formatVersion"] = kFormatVersion;
  document["settings"] = std::move(iSettings);
  return document;
}

void JsonDocument::Open(JsonStream& ioOut, std::string_view iCommand,
                        const nlohmann::ordered_json& iSettings) {
  ioOut.BeginObject();
  ioOut.Key("format").String("zeqimm-" + std::string(iCommand));
  ioOut.Key("formatVersion").Int(kFormatVersion);
  ioOut.Key("settings").Value(iSettings);
}

bool JsonDocument::Write(std::ostream& ioStream, const nlohmann::ordered_json& iDocument) {
  // Invalid UTF-8 from a model is replaced rather than thrown on.
  ioStream << iDocument.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
           << '\n';
  // Flushed before the state is read, so that a failure to pass on buffered text shows in the
  // result.
  ioStream.flush();
  return static_cast<bool>(ioStream);
}

}  // namespace zeqimm
