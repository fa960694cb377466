// Fixture of the visibility and preference service tests: a model with
// catalog directories in a temporary directory, the platform journal, the
// navigation trace captured line by line, and a view of the visibility cache.
#ifndef ZEQ_TESTS_VISIBILITY_FIXTURE_H
#define ZEQ_TESTS_VISIBILITY_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZEQBaseUnknown.h"
#include "ZEQIType.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQPLMTypeH.h"
#include "ZEQStandIn.h"
#include "ZEQTraceSink.h"
#include "services/ZEQImmServicesAccess.h"
#include "support/ZEQTestSupport.h"

namespace zeqtest {

using CacheEntries = std::vector<std::pair<std::string, int>>;

// Model entries built field by field (g++ warns on designated initialisers
// that leave members out).
inline ZEQModelDictType DictType(const std::string& iName, const std::string& iParent = "",
                                 const std::string& iLateName = "", bool iCusto = false) {
  ZEQModelDictType type;
  type.name = iName;
  type.parent = iParent;
  type.lateName = iLateName;
  type.custo = iCusto;
  return type;
}

inline ZEQFault FailingCall(const std::string& iOperation, HRESULT iHr) {
  ZEQFault fault;
  fault.operation = iOperation;
  fault.action = ZEQFault::Action::Fail;
  fault.hr = iHr;
  return fault;
}

class VisibilityFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Reset();
    unsetenv("ZEQ_RSC_DEFAULT_DIR");
    ZEQLRXNavUtilitiesTrace::SetEnabled(false);
    ClearCache();  // in case several tests share a process
    _StartObjects = ZEQBaseUnknown::LiveObjectCount();
    model.connectedProvider = "Conn";
  }

  void TearDown() override {
    ZEQTraceSink::Set({});
    ZEQLRXNavUtilitiesTrace::SetEnabled(false);
    ZEQStandIn::Reset();
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _StartObjects) << "objects left alive";
  }

  // Installs the model with the journal on and empty.
  void Install() {
    ZEQStandIn::Install(model);
    ZEQStandIn::SetJournal(true);
    ZEQStandIn::ClearJournal();
  }

  // A handle on the dictionary type iName; holds no type when there is none.
  static std::unique_ptr<ZEQPLMTypeH> HandleOf(const std::string& iName) {
    ZEQIType_var type;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(iName), type);
    return std::make_unique<ZEQPLMTypeH>(type.Get());
  }

  // Switches the navigation trace on and keeps its lines (without newline).
  void CaptureTrace() {
    ZEQLRXNavUtilitiesTrace::SetEnabled(true);
    ZEQTraceSink::Set([this](std::string_view iTrace, std::string_view iText) {
      if (iTrace != "LRXNav") return;
      while (!iText.empty() && iText.back() == '\n') iText.remove_suffix(1);
      lines.emplace_back(iText);
    });
  }

  int CountLines(std::string_view iPrefix) const {
    int count = 0;
    for (const std::string& line : lines) count += line.starts_with(iPrefix) ? 1 : 0;
    return count;
  }

  // Journal entries of the catalog operations, in call order.
  static std::vector<std::string> CatalogCalls() {
    std::vector<std::string> calls;
    for (const std::string& entry : ZEQStandIn::Journal()) {
      for (const char* op : {"ZEQRscCatalog::LoadRscCatalog(", "ZEQRscCatalog::UnloadRscCatalog(",
                             "ZEQRscCatalog::GetCatalogRsc(", "ZEQRscCatalog::BuildResource("}) {
        if (entry.starts_with(op)) calls.push_back(entry);
      }
    }
    return calls;
  }

  static int Loads() { return ZEQStandIn::CallCount("ZEQRscCatalog::LoadRscCatalog"); }

  static CacheEntries Cache() {
    CacheEntries entries;
    ZEQListValZEQString* keys = ZEQImmServicesAccess::TypeKey();
    ZEQRawCollint* codes = ZEQImmServicesAccess::TypeInfo();
    if (!keys || !codes) return entries;
    for (int i = 1; i <= keys->Size() && i <= codes->Size(); ++i) {
      entries.emplace_back(std::as_const(*keys)[i].Std(), std::as_const(*codes)[i]);
    }
    return entries;
  }

  static void ClearCache() {
    if (ZEQImmServicesAccess::TypeKey()) ZEQImmServicesAccess::TypeKey()->RemoveAll();
    if (ZEQImmServicesAccess::TypeInfo()) ZEQImmServicesAccess::TypeInfo()->RemoveAll();
  }

  TempDir tmp;
  ZEQModel model;
  std::vector<std::string> lines;

 private:
  long _StartObjects = 0;
};

}  // namespace zeqtest

#endif
