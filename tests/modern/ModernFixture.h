// The repository the modern layer's tests read, and a fixture that drives a
// raw ZEQImmMetadataEnv and a zeqimm::Tree side by side on it: the raw
// object answers as the interface does, the tree must answer the same and
// make the same platform calls (journals compared step by step).
#ifndef ZEQ_TEST_MODERN_FIXTURE_H
#define ZEQ_TEST_MODERN_FIXTURE_H

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ZEQBaseUnknown.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQModel.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQStandIn.h"
#include "modern/Tree.h"

namespace moderntest {

// Environments E1 ("Env one": T, N) and E2 ("Env two": V, T), and E3 that
// offers nothing. T has attributes t1, t2 and extensions X, Y, Z; X has
// x1, x2. N has no attribute and no extension. V has no display name.
inline ZEQModel Repository() {
  ZEQModel model;
  model.connectedProvider = "Repo";
  model.AddProvider({.name = "Repo"});
  model.AddModeler({.id = "M1", .types = {"T", "N", "V"}});
  auto type = [&](const char* iId, const char* iNls, std::vector<ZEQModelAttribute> iAtts) {
    model.AddType({.id = iId,
                   .modeler = "M1",
                   .core = "PLMCoreReference",
                   .coreType = 0,
                   .nls = iNls,
                   .attributes = std::move(iAtts),
                   .dictType = iId});
    model.AddDictType({.name = iId, .plmType = iId});
  };
  type("T", "Type T", {{.id = "t1", .nls = "Att t1"}, {.id = "t2", .nls = "Att t2"}});
  type("N", "Type N", {});
  type("V", "", {{.id = "v1", .nls = "Att v1"}});
  type("X", "Ext X", {{.id = "x1", .nls = "Att x1"}, {.id = "x2", .nls = "Att x2"}});
  type("Y", "Ext Y", {{.id = "y1", .nls = "Att y1"}});
  type("Z", "Ext Z", {});
  ZEQModelEnvironment& e1 =
      model.AddEnvironment({.id = "E1", .nls = "Env one", .provider = "Repo"});
  e1.usableModelers = {"M1"};
  e1.usableTypes[{"M1", "PLMCoreReference"}] = {"T", "N"};
  e1.usableExtensions["T"] = {"X", "Y", "Z"};
  ZEQModelEnvironment& e2 =
      model.AddEnvironment({.id = "E2", .nls = "Env two", .provider = "Repo"});
  e2.usableModelers = {"M1"};
  e2.usableTypes[{"M1", "PLMCoreReference"}] = {"V", "T"};
  e2.usableExtensions["T"] = {"Y"};
  model.AddEnvironment({.id = "E3", .nls = "Env three", .provider = "Repo"});
  return model;
}

// The identifier of a platform object, "" for none.
inline std::string IdOf(ZEQBaseUnknown* iObject) {
  auto* object = dynamic_cast<ZEQPLMBaseObject*>(iObject);
  ZEQString id;
  if (object) object->GetId(id);
  return id.Std();
}

class ModernTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZEQStandIn::Install(Repository());
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
  }
  void TearDown() override {
    _Tree.reset();
    if (_pRaw) _pRaw->Release();
    _pRaw = nullptr;
    // Everything the layer obtained is released, exactly once.
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    ZEQStandIn::Reset();
  }

  // A raw object and a tree on root "Screen", with no setting.
  void Open() {
    _pRaw = new ZEQImmMetadataEnv(ZEQString("Screen"));
    auto tree = zeqimm::Tree::Open("Screen");
    ASSERT_TRUE(tree.ok());
    _Tree.emplace(std::move(tree).value());
  }

  // Runs iRaw on the raw object, then iLayer on the tree, each with the
  // journal afresh, and expects the same platform calls. (Either may take
  // the pointer or optional itself, to create the object.)
  template <class Raw, class Layer>
  void Same(const char* iWhat, Raw&& iRaw, Layer&& iLayer) {
    ZEQStandIn::SetJournal(true);
    ZEQStandIn::ClearJournal();
    if constexpr (std::is_invocable_v<Raw, ZEQImmMetadataEnv*&>) {
      iRaw(_pRaw);
    } else {
      iRaw(*_pRaw);
    }
    std::vector<std::string> raw = ZEQStandIn::Journal();
    ZEQStandIn::ClearJournal();
    if constexpr (std::is_invocable_v<Layer, std::optional<zeqimm::Tree>&>) {
      iLayer(_Tree);
    } else {
      iLayer(*_Tree);
    }
    EXPECT_EQ(ZEQStandIn::Journal(), raw) << iWhat;
    ZEQStandIn::SetJournal(false);
  }

  ZEQImmMetadataEnv* _pRaw = nullptr;
  std::optional<zeqimm::Tree> _Tree;
  long _LiveAtStart = 0;
};

}  // namespace moderntest

#endif
