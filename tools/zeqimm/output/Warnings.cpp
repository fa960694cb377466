#include "output/Warnings.h"

#include <iostream>

#include "output/Text.h"

namespace zeqimm {

namespace {

struct State {
  std::vector<Warning> warnings;
  bool quiet = false;
};

State& Current() {
  static State s_State;
  return s_State;
}

}  // namespace

void Warnings::Add(const std::string& iKind, const std::string& iMessage) {
  // Only the message is compared: a repeat under another kind is dropped and the first kind stays.
  for (const Warning& warning : Current().warnings) {
    if (warning.message == iMessage) return;
  }
  Current().warnings.push_back({iKind, iMessage});
}

const std::vector<Warning>& Warnings::All() { return Current().warnings; }

void Warnings::Clear() { Current().warnings.clear(); }

void Warnings::SetQuiet(bool iQuiet) { Current().quiet = iQuiet; }

bool Warnings::Quiet() { return Current().quiet; }

void Warnings::Print() {
  std::cout.flush();
  if (Current().quiet) return;
  for (const Warning& warning : Current().warnings) {
    // Messages name what the model and the file system hold: nothing of it
    // reaches the terminal raw.
    std::cerr << "zeqimm: warning: " << ShownLine(warning.message, kLongestLine) << '\n';
  }
  std::cerr.flush();
}

}  // namespace zeqimm
