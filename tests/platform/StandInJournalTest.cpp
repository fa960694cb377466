// The journal records each platform call once with its arguments, and fault
// rules replace the work of the calls they match.
#include <gtest/gtest.h>

#include <functional>

#include "ZEQGlobalFunctions.h"
#include "ZEQIPLMCompMetaDataService.h"
#include "ZEQLRXNavConnectionServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQPLMComponentServices.h"
#include "ZEQPLMEnvironment.h"
#include "ZEQPLMRepositoryName.h"
#include "ZEQPLMTypeId.h"
#include "ZEQStandIn.h"
#include "ZEQZorbelLevel.h"
#include "platform/StandInTestSupport.h"

namespace {

using zeqtest::IdOf;
using zeqtest::Text;

// T1 and T2 differ in what they carry: T1 has attributes and lists T2 as an extension, T2 has
// neither. The attributes keep the default mask, which a request for mask 64 matches, giving [A1,
// A2] in the fault table below.
ZEQModel Repository() {
  ZEQModel model;
  model.connectedProvider = "PLM1";
  model.zorbel = true;
  model.newTyping = true;
  ZEQModelEnvironment& env = model.AddEnvironment({.id = "Env1", .provider = "PLM1"});
  env.usableTypes[{"ModA", "PLMCoreReference"}] = {"T1", "T2"};
  model.AddType({.id = "T1",
                 .modeler = "ModA",
                 .core = "PLMCoreReference",
                 .coreType = 0,
                 .attributes = {{.id = "A1"}, {.id = "A2"}},
                 .extensions = {"T2"},
                 .dictType = "T1"});
  model.AddType({.id = "T2", .modeler = "ModA", .core = "PLMCoreReference", .coreType = 0});
  model.AddDictType({.name = "T1", .plmType = "T1"});
  model.AddDictType({.name = "T2", .plmType = "T2"});
  return model;
}

class StandInJournalTest : public ::testing::Test {
 protected:
  void SetUp() override { ZEQStandIn::Install(Repository()); }
  void TearDown() override { ZEQStandIn::Reset(); }

  // Gives a reference that the caller must release, or null when the call hands out nothing.
  static ZEQIPLMCompMetaDataService* Service() {
    ZEQIPLMCompMetaDataService* service = nullptr;
    ZEQPLMComponentServices::GetMetaDataService(service);
    return service;
  }
  // Goes through two platform calls, so a fault rule or the journal sees both of them. Tests that
  // count or record calls fetch their types first. The caller releases the result.
  static ZEQPLMType* Type(const char* iId) {
    ZEQIType_var dictType;
    ZEQLRXNavMetadataServices::GetDctTypeFromType(iId, dictType);
    ZEQPLMType* type = nullptr;
    ZEQLRXNavMetadataServices::GetPLMTypeFromDctType(dictType, type, 0);
    return type;
  }
};

TEST_F(StandInJournalTest, RecordsEachCallOnceWithItsArguments) {
  ZEQIPLMCompMetaDataService* service = Service();  // before the journal: not recorded
  ZEQPLMType* type = Type("T1");
  ZEQStandIn::SetJournal(true);

  ZEQListValZEQString names;
  ZEQListValZEQUnicodeString nlsNames;
  service->ListEnvironments(names, nlsNames, ZEQPLMRepositoryName(nullptr));
  ZEQPLMEnvironment* env = nullptr;
  service->FindEnvironment("Env1", env, ZEQPLMRepositoryName("PLM1"));
  ZEQListPtrZEQPLMType types;
  // Fills the list with T1 and T2. The next call adds to the same list instead of replacing it, so
  // Text reads T1, T2, T2 and leaves three GetId entries.
  env->GetUsableTypes("ModA", "PLMCoreReference", types);
  env->GetUsableExtensions(type, types);
  Text(types);  // GetId of each: two, then one
  ZEQListPtrZEQPLMAttribute* attributes = nullptr;
  type->ListAttributes(2, &attributes);
  Text(attributes);
  ZEQPLMType* byId = nullptr;
  // The identifier is recorded as core, modeler and custo joined by slashes. With no custo the
  // entry ends in a slash: PLMCoreReference/ModA/.
  service->GetPLMTypeFromId(ZEQPLMTypeId("PLMCoreReference", "ModA", ""), byId,
                            ZEQPLMRepositoryName(nullptr), 1);
  unsigned char connected = 0;
  ZEQLRXNavConnectionServices::IsConnected(nullptr, connected);
  ZEQListValZEQString cores;
  cores.Append("PLMPort");
  // The model defines no modeler ModA, yet the call is recorded: an entry says that the call was
  // made, not that it found something.
  ZEQLRXNavMetadataServices::GetTypesFromModeler("ModA", types, &cores);
  ZEQLRXNavMetadataServices::IsZorbelActivated();

  const std::vector<std::string> expected = {
      "ZEQIPLMCompMetaDataService::ListEnvironments(null)",
      "ZEQIPLMCompMetaDataService::FindEnvironment(Env1, PLM1)",
      "ZEQPLMEnvironment::GetUsableTypes(Env1, ModA, PLMCoreReference)",
      "ZEQPLMEnvironment::GetUsableExtensions(Env1, T1)",
      "ZEQPLMBaseObject::GetId(T1)",
      "ZEQPLMBaseObject::GetId(T2)",
      "ZEQPLMBaseObject::GetId(T2)",
      "ZEQPLMType::ListAttributes(T1, 2)",
      "ZEQIPLMCompMetaDataService::GetPLMTypeFromId(PLMCoreReference/ModA/, null, 1)",
      "ZEQLRXNavConnectionServices::IsConnected(null)",
      "ZEQLRXNavMetadataServices::GetTypesFromModeler(ModA, [PLMPort])",
      "ZEQLRXNavMetadataServices::IsZorbelActivated()",
  };
  // Comparing the whole list also checks the order and that no further entries were made.
  EXPECT_EQ(ZEQStandIn::Journal(), expected);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMBaseObject::GetId"), 3);
  EXPECT_EQ(ZEQStandIn::CallCount("ZEQPLMBaseObject"), -1);  // not an operation name

  ZEQStandIn::ClearJournal();
  ZEQStandIn::SetJournal(false);
  // With the journal switched off after being cleared, this call must leave it empty.
  ZEQLRXNavMetadataServices::IsZorbelActivated();
  EXPECT_TRUE(ZEQStandIn::Journal().empty());

  byId->Release();
  env->Release();
  type->Release();
  service->Release();
}

// Compared with a count taken just before, because earlier calls may already be in the total.
TEST_F(StandInJournalTest, TotalCallsCountsEveryCallWithTheJournalOff) {
  long before = ZEQStandIn::TotalCalls();
  ZEQLRXNavMetadataServices::IsZorbelActivated();
  ZEQZorbelLevel::NewTyping();
  EXPECT_EQ(ZEQStandIn::TotalCalls(), before + 2);
}

// One row per kind of output: what the call gives normally, under a Fail
// rule and under an Empty rule.
struct FaultCase {
  const char* operation;
  // Makes the call once, stores its HRESULT in the argument and returns the output as text. It
  // runs four times per row, so it must release what it was given and hold nothing between runs.
  std::function<std::string(HRESULT&)> call;
  std::string normal, failed, emptied;
  bool returnsHr = true;  // false: the call gives a value, not an HRESULT
};

// Each row is run four times: without a rule, under Fail, under Empty, and without a rule again.
// The rule names only the row's own operation, so helpers such as Service and Type still work
// inside the calls, provided they do not use that operation themselves.
TEST_F(StandInJournalTest, FailAndEmptyReplaceTheWorkOfEachKindOfCall) {
  const std::vector<FaultCase> cases = {
      {"ZEQPLMComponentServices::GetMetaDataService",
       [](HRESULT& oHr) {
         ZEQIPLMCompMetaDataService* service = nullptr;
         oHr = ZEQPLMComponentServices::GetMetaDataService(service);
         if (!service) return std::string("null");
         service->Release();
         return std::string("service");
       },
       "service", "null", "null"},
      {"ZEQIPLMCompMetaDataService::FindEnvironment",
       [](HRESULT& oHr) {
         ZEQIPLMCompMetaDataService* service = Service();
         ZEQPLMEnvironment* env = nullptr;
         oHr = service->FindEnvironment("Env1", env, ZEQPLMRepositoryName(nullptr));
         std::string text = IdOf(env);
         if (env) env->Release();
         service->Release();
         return text;
       },
       "Env1", "null", "null"},
      {"ZEQPLMType::ListAttributes",
       [](HRESULT& oHr) {
         ZEQPLMType* type = Type("T1");
         // Starting from null tells the two faults apart: Fail leaves no list at all, shown as
         // null, while Empty hands out a list without entries, shown as [].
         ZEQListPtrZEQPLMAttribute* attributes = nullptr;
         oHr = type->ListAttributes(64, &attributes);
         type->Release();
         return Text(attributes);
       },
       "[A1, A2]", "null", "[]"},
      {"ZEQLRXNavMetadataServices::GetExtensions",
       [](HRESULT& oHr) {
         ZEQPLMType* type = Type("T1");
         // This list belongs to the caller and exists whatever the call does, so both faults read
         // as [].
         ZEQListPtrZEQPLMType extensions;
         oHr = ZEQLRXNavMetadataServices::GetExtensions(type, extensions);
         type->Release();
         return Text(extensions);
       },
       "[T2]", "[]", "[]"},
      {"ZEQLRXNavMetadataServices::GetDctTypeFromType",
       [](HRESULT& oHr) {
         ZEQIType_var type;
         oHr = ZEQLRXNavMetadataServices::GetDctTypeFromType("T1", type);
         return Text(type);
       },
       "T1", "null", "null"},
      {"ZEQPLMBaseObject::GetId",
       [](HRESULT& oHr) {
         ZEQPLMType* type = Type("T1");
         // The string is given to the caller, who deletes it. GetId is called directly because the
         // row needs its HRESULT.
         ZEQString* id = nullptr;
         oHr = type->GetId(&id);
         type->Release();
         std::string text = id ? id->Std() : "null";
         delete id;
         return text;
       },
       "T1", "null", "null"},
      {"ZEQLRXNavConnectionServices::GetConnectedProvider",
       [](HRESULT& oHr) {
         // The text set beforehand shows that a faulted call clears its output: if it were left
         // alone, the row would give before instead of an empty text.
         ZEQUnicodeString provider(u"before");
         oHr = ZEQLRXNavConnectionServices::GetConnectedProvider(provider);
         return provider.ConvertToChar().Std();
       },
       "PLM1", "", ""},
      {"ZEQGlobalFunctions::GetTypeDictionary",
       [](HRESULT& oHr) {
         // A call that returns no HRESULT reports S_OK here, so the success checks in the loop
         // hold for it. The check against the injected code is skipped through returnsHr.
         oHr = S_OK;
         return std::string(ZEQGlobalFunctions::GetTypeDictionary() ? "dictionary" : "null");
       },
       "dictionary", "null", "null", false},
      {"ZEQLRXNavMetadataServices::IsZorbelActivated",
       [](HRESULT& oHr) {
         oHr = S_OK;
         return std::to_string(ZEQLRXNavMetadataServices::IsZorbelActivated());
       },
       "1", "0", "0", false},
      {"ZEQZorbelLevel::NewTyping",
       [](HRESULT& oHr) {
         oHr = S_OK;
         return std::to_string(ZEQZorbelLevel::NewTyping());
       },
       "1", "0", "0", false},
  };
  // This differs from the E_FAIL that hr starts with, so finding it in hr shows that the rule's
  // own code came through.
  const HRESULT kInjected = E_NOTIMPL;
  for (const FaultCase& row : cases) {
    SCOPED_TRACE(row.operation);
    // Starting from a failure code makes a call that leaves hr unset fail the check below.
    HRESULT hr = E_FAIL;
    EXPECT_EQ(row.call(hr), row.normal);
    EXPECT_GE(hr, 0);

    // Without nth or argument the rule matches each call of the operation, and without an action
    // it acts as Fail.
    ZEQStandIn::AddFault({.operation = row.operation, .hr = kInjected});
    std::string failed = row.call(hr);
    EXPECT_EQ(failed, row.failed);
    if (row.returnsHr) {
      EXPECT_EQ(hr, kInjected);
    }
    // The Fail rule would otherwise still be in force when the Empty rule is tried.
    ZEQStandIn::ClearFaults();

    ZEQStandIn::AddFault({.operation = row.operation, .action = ZEQFault::Action::Empty});
    EXPECT_EQ(row.call(hr), row.emptied);
    EXPECT_EQ(hr, S_OK);
    ZEQStandIn::ClearFaults();

    EXPECT_EQ(row.call(hr), row.normal);
  }
}

TEST_F(StandInJournalTest, NthAndArgumentNarrowARule) {
  auto lookup = [](const char* iName) {
    ZEQIType_var type;
    return ZEQLRXNavMetadataServices::GetDctTypeFromType(iName, type);
  };
  // The second call that names T1; calls naming T2 are not counted.
  ZEQStandIn::AddFault({.operation = "ZEQLRXNavMetadataServices::GetDctTypeFromType",
                        .hr = E_INVALIDARG,
                        .nth = 2,
                        .argument = "T1"});
  EXPECT_EQ(lookup("T1"), S_OK);
  EXPECT_EQ(lookup("T2"), S_OK);
  EXPECT_EQ(lookup("T2"), S_OK);
  // This is the fourth call but the second for T1, and the count reaches 2 only here. The rule
  // fires on that call alone: the third call for T1 succeeds again.
  EXPECT_EQ(lookup("T1"), E_INVALIDARG);
  EXPECT_EQ(lookup("T1"), S_OK);

  // Rules count on their own: an earlier rule firing does not hide the call
  // from a later one.
  ZEQStandIn::ClearFaults();
  // On the first call both rules count 1 and the first fires; on the second both count 2 and the
  // second fires; the third call is normal. If a firing rule hid the call from the other, the
  // results would be 0, 1, 0.
  ZEQStandIn::AddFault({.operation = "ZEQZorbelLevel::NewTyping", .nth = 1});
  ZEQStandIn::AddFault({.operation = "ZEQZorbelLevel::NewTyping", .nth = 2});
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 0);
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 0);
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 1);
}

// On an operation of several arguments a rule's argument is the first one:
// an environment's id matches, the repository that comes after it never does.
TEST_F(StandInJournalTest, ArgumentOfARuleIsTheFirstOfSeveral) {
  ZEQModel model = Repository();
  // Both environments belong to the same repository, so only the identifier can tell their calls
  // apart.
  model.AddEnvironment({.id = "Env2", .provider = "PLM1"});
  ZEQStandIn::Install(std::move(model));
  auto find = [](const char* iId, const char* iProvider) {
    ZEQIPLMCompMetaDataService* service = Service();
    ZEQPLMEnvironment* environment = nullptr;
    HRESULT hr = service->FindEnvironment(iId, environment, ZEQPLMRepositoryName(iProvider));
    if (environment) environment->Release();
    service->Release();
    return hr;
  };
  const char* kFind = "ZEQIPLMCompMetaDataService::FindEnvironment";
  ZEQStandIn::AddFault({.operation = kFind, .hr = E_NOTIMPL, .argument = "Env2"});
  EXPECT_EQ(find("Env1", "PLM1"), S_OK);
  EXPECT_EQ(find("Env2", "PLM1"), E_NOTIMPL);
  EXPECT_EQ(find("Env2", nullptr), E_NOTIMPL);

  ZEQStandIn::ClearFaults();
  // The candidates are the repository alone, the text a null repository has in the journal, and
  // the whole argument list as the journal prints it. None of them equals the first argument Env1.
  for (const char* other : {"PLM1", "null", "Env1, PLM1"}) {
    SCOPED_TRACE(other);
    ZEQStandIn::AddFault({.operation = kFind, .hr = E_NOTIMPL, .argument = other});
    EXPECT_EQ(find("Env1", "PLM1"), S_OK);
    EXPECT_EQ(find("Env1", nullptr), S_OK);
    ZEQStandIn::ClearFaults();
  }
}

TEST_F(StandInJournalTest, ArgumentOfAnObjectCallIsTheObject) {
  ZEQPLMType* t1 = Type("T1");
  ZEQPLMType* t2 = Type("T2");
  // GetId takes only an output, so the argument a rule compares is the identifier of the object it
  // is called on. IdOf shows a question mark when an object is there but its GetId fails, and null
  // when there is no object.
  ZEQStandIn::AddFault({.operation = "ZEQPLMBaseObject::GetId", .argument = "T2"});
  EXPECT_EQ(IdOf(t1), "T1");
  EXPECT_EQ(IdOf(t2), "?");
  t1->Release();
  t2->Release();
}

// The third call after the request fails with the given code, and the fourth succeeds without the
// request being cleared.
TEST_F(StandInJournalTest, FailCallNumberActsOnceOnTheNumberedCall) {
  ZEQStandIn::FailCallNumber(3, ZEQFault::Action::Fail, E_NOTIMPL);
  std::vector<HRESULT> results;
  for (int i = 0; i < 4; ++i) {
    ZEQUnicodeString provider;
    results.push_back(ZEQLRXNavConnectionServices::GetConnectedProvider(provider));
  }
  EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_OK, E_NOTIMPL, S_OK}));

  ZEQStandIn::FailCallNumber(1, ZEQFault::Action::Empty, S_OK);
  ZEQStandIn::FailCallNumber(0, ZEQFault::Action::Fail, E_FAIL);  // switched off again
  // If the pending Empty request were still armed, this first call would give 0 instead of the
  // model's 1.
  EXPECT_EQ(ZEQLRXNavMetadataServices::IsZorbelActivated(), 1);
}

TEST_F(StandInJournalTest, ResetRestoresTheInitialState) {
  ZEQStandIn::SetJournal(true);
  ZEQStandIn::AddFault({.operation = "ZEQZorbelLevel::NewTyping"});
  // Leaves an entry in the journal, so that Reset has something to clear.
  ZEQZorbelLevel::NewTyping();
  ZEQStandIn::Reset();
  EXPECT_TRUE(ZEQStandIn::Journal().empty());
  EXPECT_EQ(ZEQStandIn::Current(), nullptr);
  // The next call installs the empty model: nothing is journaled or failed.
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 0);
  // A 0 could come from the empty model as well as from a rule still in force. With the switch on,
  // the 1 below shows that the rule is gone.
  ZEQStandIn::SetNewTyping(true);
  EXPECT_EQ(ZEQZorbelLevel::NewTyping(), 1);
  // Calls were made since Reset and the journal is still empty, so Reset also switches recording
  // off instead of only clearing the entries.
  EXPECT_TRUE(ZEQStandIn::Journal().empty());
  ASSERT_NE(ZEQStandIn::Current(), nullptr);
  EXPECT_TRUE(ZEQStandIn::Current()->environments.empty());
}

}  // namespace
