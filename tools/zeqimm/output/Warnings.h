// Warnings collects, for one run of the tool, the causes that hid or changed
// something without failing (a provider that is not connected, a catalog
// that does not load, a missing directory, ...): one entry per distinct
// message, in the order first met. A command prints them on standard error
// after its output, unless --quiet was given; JSON documents carry them too.
// Process-wide, like the run it describes; one thread.
#ifndef ZEQIMM_TOOL_WARNINGS_H
#define ZEQIMM_TOOL_WARNINGS_H

#include <string>
#include <vector>

namespace zeqimm {

struct Warning {
  std::string kind;     // for programs: "catalog-not-loaded", ...
  std::string message;  // for people, without the "zeqimm: warning: " prefix
};

class Warnings {
 public:
  // Adds a warning unless one with the same message is already there.
  static void Add(const std::string& iKind, const std::string& iMessage);
  static const std::vector<Warning>& All();
  static void Clear();

  // --quiet: nothing is printed (warnings, progress); set once, at parsing.
  static void SetQuiet(bool iQuiet);
  static bool Quiet();

  // Flushes standard output, then writes "zeqimm: warning: <message>" for
  // each warning on standard error, unless quiet.
  static void Print();
};

}  // namespace zeqimm

#endif
