// What the count and name-list members give at each navigation level when
// there is nothing to list or the listing fails, and whether they ask the
// platform again: a sequence of calls per case, with the value of each call
// and the number of listing calls the sequence made. A name list marks a
// level listed even when it failed, so a count after it gives 0 without a
// platform call; a count alone asks again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZEQImmMetadataEnv.h"
#include "ZEQModel.h"
#include "ZEQStandIn.h"
#include "lib/TypeTreeFixture.h"

namespace {

using namespace typetree;

constexpr const char* kListEnvironments = "ZEQIPLMCompMetaDataService::ListEnvironments";
constexpr const char* kListUsableModelers = "ZEQPLMEnvironment::ListUsableModelers";
constexpr const char* kGetUsableTypes = "ZEQPLMEnvironment::GetUsableTypes";
constexpr const char* kListAttributes = "ZEQPLMType::ListAttributes";
constexpr const char* kGetUsableExtensions = "ZEQPLMEnvironment::GetUsableExtensions";

// E1 offers T (attribute t1, extension X) and N (no attribute,
// no extension); E2 offers nothing.
ZEQModel CountsModel() {
  ZEQModel model = BaseModel();
  ZEQModelEnvironment second;
  second.id = "E2";
  second.nls = "Env two";
  second.provider = "Repo";
  model.AddEnvironment(second);
  ZEQModelModeler modeler;
  modeler.id = "M1";
  modeler.types = {"T", "N"};
  model.AddModeler(modeler);
  model.AddType(Type("T", {Attribute("t1")}));
  model.AddType(Type("N"));
  model.AddType(Type("X", {Attribute("x1")}));
  ZEQModelEnvironment& first = model.environments[0];
  first.usableModelers = {"M1"};
  first.usableTypes[{"M1", "PLMCoreReference"}] = {"T", "N"};
  first.usableExtensions["T"] = {"X"};
  first.usableExtensions["N"] = {};
  return model;
}

// One call of a level: C its count, N its internal names, U its display
// names.
using Level = std::function<int(ZEQImmMetadataEnv&, char)>;

int Environments(ZEQImmMetadataEnv& ioEnv, char iCall) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  if (iCall == 'C') return ioEnv.GetEnvironmentsCount();
  return iCall == 'N' ? ioEnv.GetEnvironments(names) : ioEnv.GetEnvironments(labels);
}

int Types(ZEQImmMetadataEnv& ioEnv, char iCall) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  if (iCall == 'C') return ioEnv.GetTypesCount();
  return iCall == 'N' ? ioEnv.GetTypes(names) : ioEnv.GetTypes(labels);
}

int Attributes(ZEQImmMetadataEnv& ioEnv, char iCall) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  if (iCall == 'C') return ioEnv.GetAttributesCount();
  return iCall == 'N' ? ioEnv.GetAttributes(names) : ioEnv.GetAttributes(labels);
}

int Extensions(ZEQImmMetadataEnv& ioEnv, char iCall) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  if (iCall == 'C') return ioEnv.GetExtensionsCount();
  return iCall == 'N' ? ioEnv.GetExtensions(names) : ioEnv.GetExtensions(labels);
}

struct Case {
  const char* situation;
  const char* environment;  // selected first; nullptr: none
  const char* type;         // selected next; nullptr: none
  std::vector<ZEQFault> faults;
  bool noEnvironments;  // the repository lists no environment
  const char* calls;
  std::vector<int> results;
  int listings;  // calls of the level's listing operation during `calls`
};

class ListingCountsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ZEQStandIn::Reset();
    EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live);
  }

  void Run(const Level& iLevel, const char* iOperation, const std::vector<Case>& iCases) {
    for (const Case& c : iCases) {
      SCOPED_TRACE(std::string(c.situation) + ", calls " + c.calls);
      ZEQModel model = CountsModel();
      if (c.noEnvironments) model.environments.clear();
      ZEQStandIn::Reset();
      ZEQStandIn::Install(std::move(model));
      _Live = ZEQBaseUnknown::LiveObjectCount();
      auto* env = new ZEQImmMetadataEnv(ZEQString("Screen"));
      if (c.environment) {
        ASSERT_EQ(env->SetEnvironment(ZEQString(c.environment)), S_OK);
      }
      if (c.type) {
        ASSERT_EQ(env->SetType(ZEQString(c.type)), S_OK);
      }
      for (const ZEQFault& fault : c.faults) ASSERT_TRUE(ZEQStandIn::AddFault(fault));
      ZEQStandIn::SetJournal(true);
      ZEQStandIn::ClearJournal();
      std::vector<int> results;
      for (const char* call = c.calls; *call != '\0'; ++call)
        results.push_back(iLevel(*env, *call));
      EXPECT_EQ(results, c.results);
      EXPECT_EQ(ZEQStandIn::CallCount(iOperation), c.listings);
      ZEQStandIn::SetJournal(false);
      ZEQStandIn::ClearFaults();
      env->Release();
      EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _Live);
    }
  }

  long _Live = 0;
};

ZEQFault Failing(const char* iOperation) {
  ZEQFault fault;
  fault.operation = iOperation;
  return fault;
}

TEST_F(ListingCountsTest, Environments) {
  const std::vector<ZEQFault> fails = {Failing(kListEnvironments)};
  Run(Environments, kListEnvironments,
      {
          {"listed", nullptr, nullptr, {}, false, "CNUC", {2, 2, 2, 2}, 1},
          {"none", nullptr, nullptr, {}, true, "CC", {0, 0}, 1},
          {"none, names first", nullptr, nullptr, {}, true, "NUC", {0, 0, 0}, 1},
          {"failing", nullptr, nullptr, fails, false, "CC", {-1, -1}, 2},
          {"failing, names first", nullptr, nullptr, fails, false, "NNC", {-1, -1, 0}, 1},
          {"failing, count then names", nullptr, nullptr, fails, false, "CUCN", {-1, -1, 0, -1}, 2},
      });
}

// Each listing asks for the environment's modelers once, then for the types
// of each modeler and core type.
TEST_F(ListingCountsTest, TypesOfAnEnvironment) {
  const std::vector<ZEQFault> fails = {Failing(kGetUsableTypes)};
  Run(Types, kListUsableModelers,
      {
          {"listed", "E1", nullptr, {}, false, "CNUC", {2, 2, 2, 2}, 1},
          {"none", "E2", nullptr, {}, false, "CC", {-1, -1}, 2},
          {"none, names first", "E2", nullptr, {}, false, "NUC", {-1, -1, 0}, 1},
          {"failing", "E1", nullptr, fails, false, "CC", {-1, -1}, 2},
          {"failing, names first", "E1", nullptr, fails, false, "NNC", {-1, -1, 0}, 1},
          {"no environment selected", nullptr, nullptr, {}, false, "CNC", {-1, -1, -1}, 0},
      });
}

TEST_F(ListingCountsTest, AttributesOfAType) {
  const std::vector<ZEQFault> fails = {Failing(kListAttributes)};
  Run(Attributes, kListAttributes,
      {
          {"listed", "E1", "T", {}, false, "CNUC", {1, 1, 1, 1}, 1},
          {"none", "E1", "N", {}, false, "CNUC", {0, -1, -1, 0}, 1},
          {"failing", "E1", "T", fails, false, "CC", {-1, -1}, 2},
          {"failing, names first", "E1", "T", fails, false, "NNC", {-1, -1, 0}, 1},
          {"no type selected", "E1", nullptr, {}, false, "CN", {-1, -1}, 0},
      });
}

TEST_F(ListingCountsTest, ExtensionsOfAType) {
  const std::vector<ZEQFault> fails = {Failing(kGetUsableExtensions)};
  Run(Extensions, kGetUsableExtensions,
      {
          {"listed", "E1", "T", {}, false, "CNUC", {1, 1, 1, 1}, 1},
          {"none", "E1", "N", {}, false, "CC", {-1, -1}, 2},
          {"none, names first", "E1", "N", {}, false, "NUC", {-1, -1, 0}, 1},
          {"failing", "E1", "T", fails, false, "CC", {-1, -1}, 2},
          {"failing, names first", "E1", "T", fails, false, "NNC", {-1, -1, 0}, 1},
          {"no type selected", "E1", nullptr, {}, false, "CN", {-1, -1}, 0},
      });
}

}  // namespace
