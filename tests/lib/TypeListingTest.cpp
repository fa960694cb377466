// The types of an environment as a search screen sees them, through
// ZEQImmMetadataEnv: classic and dictionary listings, explicit types,
// preferred order and the visibility trace.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ZEQImmMetadataEnv.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQModel.h"
#include "ZEQPLMBaseObject.h"
#include "ZEQStandIn.h"
#include "ZEQTraceSink.h"
#include "support/ZEQTestSupport.h"

namespace {

// Checks which types ZEQImmMetadataEnv lists, in what order and under which cursor, against a
// repository model held in memory. ScreenModel fills that model through the small builders, and
// each fixture starts with its own copy in _Model. A test may still change _Model until it calls
// Screen(), which installs it and creates the one environment object that TypeNames() and the
// assertions then read. TearDown releases that object and compares the live object count with the
// one taken in Screen(), so a reference a test forgets to release fails it.
ZEQModelType PlmType(const std::string& iId, const std::string& iModeler, const std::string& iCore,
                     int iCoreType, const std::string& iNLS) {
  ZEQModelType type;
  type.id = iId;
  type.modeler = iModeler;
  type.core = iCore;
  type.coreType = iCoreType;
  type.nls = iNLS;
  type.dictType = iId;
  return type;
}

// A dictionary type whose platform type has the same name.
ZEQModelDictType DictType(const std::string& iName, const std::string& iParent,
                          const std::string& iPackage) {
  ZEQModelDictType type;
  type.name = iName;
  type.parent = iParent;
  type.package = iPackage;
  type.plmType = iName;
  return type;
}

ZEQModelAttribute Attribute(const std::string& iId, const std::string& iNLS) {
  ZEQModelAttribute attribute;
  attribute.id = iId;
  attribute.nls = iNLS;
  return attribute;
}

// A repository with a design and a manufacturing environment, two modelers
// and their types. Dictionary types carry the names of their platform types
// and sit in one package per modeler.
ZEQModel ScreenModel() {
  ZEQModel model = zeqtest::ConnectedModel();
  for (const char* id : {"Mechanical", "Electrical"}) {
    ZEQModelModeler modeler;
    modeler.id = id;
    modeler.nls = std::string(id) + " modeler";
    model.AddModeler(modeler);
  }

  // AddType hands back the stored entry, so the attributes assigned here land in the model itself.
  // Their order gives the cursor positions: V_Name is 1 and V_Mass is 2.
  model.AddType(PlmType("Part", "Mechanical", "PLMCoreReference", 0, "Mechanical part"))
      .attributes = {Attribute("V_Name", "Name"), Attribute("V_Mass", "Mass")};
  model.AddType(PlmType("Board", "Electrical", "PLMCoreReference", 0, "Circuit board"))
      .attributes = {Attribute("V_Layers", "Layers")};
  // Wire is the one type with core type 4; the visibility trace test relies on this to have it
  // hidden when only core type 0 is shown.
  model.AddType(PlmType("Wire", "Electrical", "PLMConnection", 4, "Wire"));
  model.AddType(PlmType("PartCusto", "Mechanical", "PLMCoreReference", 0, "Custom part")).custo =
      "PartCusto";
  model.AddType(PlmType("Note", "Mechanical", "PLMCoreReference", 0, "Note"));
  // The name holds printf conversions on purpose: a trace that used it as a format string would
  // not give it back unchanged.
  model.AddType(PlmType("Odd%s%n", "Mechanical", "PLMCoreReference", 0, "Odd"));

  for (const char* top : {"PLMCoreReference", "PLMConnection", "BusinessType", "RelationType"}) {
    // DictType copies the name into plmType, so it is cleared again for these four roots, which
    // have no platform type.
    model.AddDictType(DictType(top, "", "")).plmType = "";
  }
  // This link is what brings PartCusto into a listing where Part is an explicit type.
  model.AddDictType(DictType("Part", "PLMCoreReference", "Mechanical")).custoSubTypes = {
      "PartCusto"};
  model.AddDictType(DictType("PartCusto", "Part", ""));
  model.AddDictType(DictType("Note", "", "Mechanical"));  // a sort of no core type
  model.AddDictType(DictType("Board", "PLMCoreReference", "Electrical"));
  model.AddDictType(DictType("Wire", "RelationType", "Electrical"));
  model.AddDictType(DictType("Odd%s%n", "", ""));
  model.packages = {"Mechanical", "Electrical"};

  ZEQModelEnvironment design;
  design.id = "E1";
  design.nls = "Design";
  design.provider = "Repo";
  // The order matters: the classic listing walks the modelers from last to first, so Electrical's
  // types come before Mechanical's.
  design.usableModelers = {"Mechanical", "Electrical"};
  // The key pairs a modeler with a core type. PartCusto, Note and Odd%s%n are in no such list, so
  // the classic listing of E1 has three types.
  design.usableTypes[{"Mechanical", "PLMCoreReference"}] = {"Part"};
  design.usableTypes[{"Electrical", "PLMCoreReference"}] = {"Board"};
  design.usableTypes[{"Electrical", "PLMConnection"}] = {"Wire"};
  model.AddEnvironment(design);

  ZEQModelEnvironment manufacturing;
  manufacturing.id = "E2";
  manufacturing.nls = "Manufacturing";
  manufacturing.provider = "Repo";
  // With Board alone, E2's classic listing cannot be mistaken for E1's.
  manufacturing.usableModelers = {"Electrical"};
  manufacturing.usableTypes[{"Electrical", "PLMCoreReference"}] = {"Board"};
  model.AddEnvironment(manufacturing);
  return model;
}

// A null list gives an empty vector, so a comparison fails cleanly instead of dereferencing null.
std::vector<std::string> Names(const ZEQListValZEQString* iList) {
  std::vector<std::string> names;
  if (!iList) return names;
  for (const ZEQString& name : *iList) names.push_back(name.Std());
  return names;
}

std::vector<std::string> Names(const ZEQListValZEQUnicodeString* iList) {
  std::vector<std::string> names;
  if (!iList) return names;
  for (const ZEQUnicodeString& name : *iList) names.push_back(name.ConvertToChar().Std());
  return names;
}

class TypeListingTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The sink goes first, because the one set by TraceOfAListing refers to a vector local to that
    // method.
    ZEQTraceSink::Set({});
    if (_pEnv) _pEnv->Release();
    _pEnv = nullptr;
    // A test that returns before Screen() has no starting count to compare with, as _LiveAtStart
    // is still 0.
    if (_Installed) {
      EXPECT_EQ(ZEQBaseUnknown::LiveObjectCount(), _LiveAtStart);
    }
    ZEQStandIn::Reset();
  }

  // Call it once per test, before TypeNames(): a second call would overwrite _pEnv without
  // releasing the first object. The count is taken after Install, so objects made by the
  // installation are not taken for leaks, and before the environment exists, so its own objects
  // must all be gone at the end.
  ZEQImmMetadataEnv& Screen() {
    ZEQStandIn::Install(_Model);
    _Installed = true;
    _LiveAtStart = ZEQBaseUnknown::LiveObjectCount();
    _pEnv = new ZEQImmMetadataEnv(ZEQString("Screen"));
    return *_pEnv;
  }

  // A zero or negative count gives an empty vector, so a failed listing and an empty one look
  // alike here.
  std::vector<std::string> TypeNames() {
    ZEQListValZEQString* names = nullptr;
    if (_pEnv->GetTypes(names) <= 0) return {};
    return Names(names);
  }

  // Lists Part (with its sub-type PartCusto), Wire, PartCusto again and
  // Odd%s%n, with Wire hidden, and gives the visibility trace's lines.
  std::vector<std::string> TraceOfAListing() {
    std::vector<std::string> lines;
    // Set before Screen(), so that lines written during construction would be caught too. Lines of
    // other traces are dropped.
    ZEQTraceSink::Set([&lines](std::string_view iTrace, std::string_view iText) {
      if (iTrace == "ZEQPLMVisibilityTrace") lines.emplace_back(iText);
    });
    ZEQImmMetadataEnv& screen = Screen();
    ZEQRawCollint references;
    // Core type 0 is the only default one: Part, PartCusto and Odd%s%n have it and are shown, Wire
    // has 4 and is hidden.
    references.Append(0);
    screen.SetDefaultCoreTypesForCusto(&references);
    ZEQListValZEQIType_var types;
    for (const char* name : {"Part", "Wire", "PartCusto", "Odd%s%n"}) {
      ZEQIType_var type;
      // The lookup needs the installed model, so it has to follow Screen().
      ZEQLRXNavMetadataServices::GetDctTypeFromType(name, type);
      types.Append(type);
    }
    screen.SetTypes(types);
    // PartCusto is reached twice, as Part's sub-type and under its own name, but is listed once,
    // at the first place.
    EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Part", "PartCusto", "Odd%s%n"}));
    // The sink holds a reference to lines, which must not be written to once this method returns.
    ZEQTraceSink::Set({});
    return lines;
  }

  ZEQModel _Model = ScreenModel();
  ZEQImmMetadataEnv* _pEnv = nullptr;
  long _LiveAtStart = 0;
  bool _Installed = false;
};

// The argument type selects the key: ZEQString is an internal name, ZEQUnicodeString a display
// name and an integer a position counted from 1. Each choice is read back in another form, so
// choosing "Manufacturing" must answer 2.
TEST_F(TypeListingTest, SelectsEnvironmentTypeAndAttributeByNameDisplayNameAndIndex) {
  ZEQImmMetadataEnv& screen = Screen();
  EXPECT_EQ(screen.GetEnvironmentsCount(), 2);

  EXPECT_EQ(screen.SetEnvironment(ZEQUnicodeString(u"Manufacturing")), S_OK);
  EXPECT_EQ(screen.GetEnvironment(), 2);
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Board"}));

  EXPECT_EQ(screen.SetEnvironment(ZEQString("E1")), S_OK);
  ZEQString* name = nullptr;
  ASSERT_EQ(screen.GetEnvironment(name), S_OK);
  EXPECT_EQ(*name, "E1");
  // The design environment's modelers, reversed, come first: Electrical's
  // reference then connection types, then Mechanical's.
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Board", "Wire", "Part"}));
  ZEQListValZEQUnicodeString* displayNames = nullptr;
  EXPECT_EQ(screen.GetTypes(displayNames), 3);
  EXPECT_EQ(Names(displayNames),
            (std::vector<std::string>{"Circuit board", "Wire", "Mechanical part"}));
  EXPECT_EQ(screen.GetTypesCount(), 3);

  EXPECT_EQ(screen.SetType(ZEQString("Part")), S_OK);
  // Part is third in Board, Wire, Part.
  EXPECT_EQ(screen.GetType(), 3);
  EXPECT_EQ(screen.SetType(ZEQUnicodeString(u"Circuit board")), S_OK);
  EXPECT_EQ(screen.GetType(), 1);
  ASSERT_EQ(screen.GetType(name), S_OK);
  EXPECT_EQ(*name, "Board");
  EXPECT_EQ(screen.SetType(ZEQString("Nowhere")), E_FAIL);
  EXPECT_EQ(screen.SetType(3), S_OK);
  ZEQUnicodeString* displayName = nullptr;
  ASSERT_EQ(screen.GetType(displayName), S_OK);
  EXPECT_EQ(displayName->ConvertToChar(), "Mechanical part");
  ZEQBaseUnknown* object = nullptr;
  ASSERT_EQ(screen.GetType(object), S_OK);
  ZEQString id;
  ASSERT_NE(dynamic_cast<ZEQPLMBaseObject*>(object), nullptr);
  dynamic_cast<ZEQPLMBaseObject*>(object)->GetId(id);
  EXPECT_EQ(id, "Part");
  // Unlike the name pointers, the object comes with a reference that the caller has to give back;
  // otherwise TearDown's count would not match.
  object->Release();

  EXPECT_EQ(screen.GetAttributesCount(), 2);
  EXPECT_EQ(screen.SetAttribute(ZEQString("V_Mass")), S_OK);
  EXPECT_EQ(screen.GetAttribute(), 2);
  EXPECT_EQ(screen.SetAttribute(ZEQUnicodeString(u"Name")), S_OK);
  EXPECT_EQ(screen.GetAttribute(), 1);
  EXPECT_EQ(screen.SetAttribute(2), S_OK);
  ASSERT_EQ(screen.GetAttribute(name), S_OK);
  EXPECT_EQ(*name, "V_Mass");
  ASSERT_EQ(screen.GetAttribute(displayName), S_OK);
  EXPECT_EQ(displayName->ConvertToChar(), "Mass");

  // Each environment keeps its own type cursor.
  EXPECT_EQ(screen.SetEnvironment(2), S_OK);
  // E2 was listed earlier but no type was selected in it, hence -1, while E1 still stands on Part
  // at 3.
  EXPECT_EQ(screen.GetType(), -1);
  EXPECT_EQ(screen.SetEnvironment(1), S_OK);
  EXPECT_EQ(screen.GetType(), 3);
}

TEST_F(TypeListingTest, ExplicitTypesAreListedWithTheirSubTypesWhateverTheSettings) {
  ZEQImmMetadataEnv& screen = Screen();
  // Both settings would rule Part out, since it belongs to Mechanical and PLMCoreReference;
  // explicit types are listed regardless.
  ZEQListValZEQString modelers;
  modelers.Append("Electrical");
  screen.SetModelers(modelers);
  ZEQListValZEQString coreTypes;
  coreTypes.Append("PLMConnection");
  screen.SetCoreTypes(coreTypes);

  ZEQString part("Part");
  EXPECT_EQ(screen.SetDctType(part), S_OK);
  EXPECT_EQ(screen.GetEnvironment(), 1);
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Part", "PartCusto"}));
  EXPECT_EQ(screen.GetType(), 1);
  ZEQString current;
  EXPECT_EQ(screen.GetDctType(current), S_OK);
  EXPECT_EQ(current, "Part");

  // A type that is a sort of no core type is listed all the same.
  ZEQString note("Note");
  // A second explicit type joins the first instead of replacing it, so Note follows Part and
  // PartCusto at position 3.
  EXPECT_EQ(screen.SetDctType(note), S_OK);
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Part", "PartCusto", "Note"}));
  EXPECT_EQ(screen.GetType(), 3);

  // Every environment lists the same types.
  EXPECT_EQ(screen.SetEnvironment(2), S_OK);
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Part", "PartCusto", "Note"}));
}

TEST_F(TypeListingTest, NewTypingModeListsSortsOfCoreTypesInPreferredOrder) {
  zeqtest::TempDir directory;
  // Mode and catalog directory are set before Screen() installs the model.
  _Model.zorbel = true;
  _Model.visibilityDirectories = {directory.Path()};
  ZEQImmMetadataEnv& screen = Screen();
  // The first environment is current at once, and listed on first use.
  EXPECT_EQ(screen.GetEnvironment(), 1);
  // Note is a sort of no core type; PartCusto is in no package.
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Part", "Board", "Wire"}));

  // Preferred Wire then Part: they come first, in that order.
  zeqtest::WriteCatalog(directory.Path(), "PreferredTypes", {{"1", "Wire"}, {"2", "Part"}});
  // E1 was listed before the catalog existed, so the test moves to E2, whose first listing finds
  // it. E2's usable types name only Board, yet three types appear, because this mode lists from
  // the dictionary. Board has no rank and comes last.
  EXPECT_EQ(screen.SetEnvironment(2), S_OK);
  EXPECT_EQ(TypeNames(), (std::vector<std::string>{"Wire", "Part", "Board"}));
}

TEST_F(TypeListingTest, WithEnv_VisibilityTraceTellsEachTypeOnce) {
  if (!zeqtest::InChildWithEnv({{"ZEQPLMVisibilityTrace", "1"}})) return;
  // The type name travels as an argument: "%s%n" stays as it is.
  EXPECT_EQ(TraceOfAListing(), (std::vector<std::string>{
                                   " Checking visibility of type : Part",
                                   " : Visible\n",
                                   " Checking visibility of type : PartCusto",
                                   " : Visible\n",
                                   " Checking visibility of type : Wire",
                                   " : Hidden\n",
                                   " Checking visibility of type : Odd%s%n",
                                   " : Visible\n",
                               }));
}

TEST_F(TypeListingTest, WithEnv_VisibilityTraceOffWritesNothing) {
  if (!zeqtest::InChildWithEnv({}, {"ZEQPLMVisibilityTrace"})) return;
  // The helper still checks the listing itself, so Wire must be hidden with the trace off as well.
  EXPECT_TRUE(TraceOfAListing().empty());
}

}  // namespace
