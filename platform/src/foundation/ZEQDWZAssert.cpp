#include "ZEQDWZAssert.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kReport = "ZEQDWZAssert::SmartAbend raised";

std::vector<std::string>& Reports() {
  static std::vector<std::string> s_Reports;
  return s_Reports;
}

}  // namespace

void ZEQDWZAssert::SmartAbend() {
  // Recorded, not printed: a program over the stand-in says in its own
  // words what the assertion means.
  try {
    Reports().emplace_back(kReport);
  } catch (...) {
    // Out of memory: the report is lost, the caller goes on as it would.
  }
}

int ZEQDWZAssert::CallCount() { return static_cast<int>(Reports().size()); }

std::vector<std::string> ZEQDWZAssert::Recorded() { return Reports(); }

void ZEQDWZAssert::ResetCount() { Reports().clear(); }
