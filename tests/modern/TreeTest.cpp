// The members of zeqimm::Tree against the raw interface's answers on the
// stand-in: the same values, the same codes folded as documented, and the
// same platform calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZEQImmMetadataEnv.h"
#include "ZEQLists.h"
#include "ZEQPLMAttribute.h"
#include "ZEQPLMType.h"
#include "modern/ModernFixture.h"
#include "modern/Tree.h"

namespace {

using moderntest::IdOf;
using moderntest::ModernTest;
using zeqimm::Entry;
using zeqimm::Level;
using zeqimm::Selection;
using zeqimm::Tree;

// The raw members of each level, for the comparisons below.
struct RawLevel {
  // Each row holds pointers to the interface's members for one level, which lets one loop run the
  // same checks on all five levels.
  Level level;
  int (ZEQImmMetadataEnv::*count)();
  int (ZEQImmMetadataEnv::*names)(ZEQListValZEQString*&);
  int (ZEQImmMetadataEnv::*labels)(ZEQListValZEQUnicodeString*&);
  int (ZEQImmMetadataEnv::*index)();
  HRESULT (ZEQImmMetadataEnv::*name)(ZEQString*&);
  // Null where the interface has no object to give, which is the environment level; the loop then
  // expects the layer to refuse the request.
  HRESULT (ZEQImmMetadataEnv::*object)(ZEQBaseUnknown*&);
};

using Env = ZEQImmMetadataEnv;
// The same expression, such as &Env::GetType, appears up to three times in a row and means a
// different overload each time: the type of the field it initializes selects it. Reordering the
// fields of RawLevel therefore changes which overload is taken, or stops the code from compiling.
const RawLevel kLevels[] = {
    {Level::Environment, &Env::GetEnvironmentsCount, &Env::GetEnvironments, &Env::GetEnvironments,
     &Env::GetEnvironment, &Env::GetEnvironment, nullptr},
    {Level::Type, &Env::GetTypesCount, &Env::GetTypes, &Env::GetTypes, &Env::GetType, &Env::GetType,
     &Env::GetType},
    {Level::Attribute, &Env::GetAttributesCount, &Env::GetAttributes, &Env::GetAttributes,
     &Env::GetAttribute, &Env::GetAttribute, &Env::GetAttribute},
    {Level::Extension, &Env::GetExtensionsCount, &Env::GetExtensions, &Env::GetExtensions,
     &Env::GetExtension, &Env::GetExtension, &Env::GetExtension},
    {Level::ExtensionAttribute, &Env::GetExtensionAttributesCount, &Env::GetExtensionAttributes,
     &Env::GetExtensionAttributes, &Env::GetExtensionAttribute, &Env::GetExtensionAttribute,
     &Env::GetExtensionAttribute},
};

// What the raw interface lists at a level, as the layer's entries would be.
std::vector<Entry> RawEntries(Env& iEnv, const RawLevel& iLevel) {
  // Returns an empty vector for "none", for a failure and for names and labels of different counts
  // alike, so a caller that expects entries must check for empty itself.
  std::vector<Entry> entries;
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  int count = (iEnv.*iLevel.names)(names);
  if (count <= 0 || (iEnv.*iLevel.labels)(labels) != count) return entries;
  // The platform lists are read from 1 to count, and the entry keeps that same 1-based position as
  // its index.
  for (int i = 1; i <= count; ++i) entries.push_back({(*names)[i].Std(), (*labels)[i].Std(), i});
  return entries;
}

// Both sides select environment 1, type T and extension X the same way.
void SelectPath(Env& iEnv) {
  // The order runs from the root down, because a level can only be selected once the ones above it
  // are. Return codes are not checked here; the test that uses this path later requires S_OK when
  // it reads each level's name.
  iEnv.SetEnvironment(1);
  iEnv.SetType(ZEQString("T"));
  iEnv.SetAttribute(1);
  iEnv.SetExtension(ZEQString("X"));
  iEnv.SetExtensionAttribute(2);
}
void SelectPath(Tree& iTree) {
  // An ASSERT in a helper returns from the helper only, not from the test, and requires it to
  // return void. After a failure here the calling test goes on, so it checks each selection again.
  ASSERT_TRUE(iTree.SelectIndex(Level::Environment, 1).ok());
  ASSERT_TRUE(iTree.Select(Level::Type, "T").ok());
  ASSERT_TRUE(iTree.SelectIndex(Level::Attribute, 1).ok());
  ASSERT_TRUE(iTree.Select(Level::Extension, "X").ok());
  ASSERT_TRUE(iTree.SelectIndex(Level::ExtensionAttribute, 2).ok());
}

// Selects the full path on both sides, then compares at each level the listing, the count, the
// current entry and the object. The selection mixes names and indexes, so both ways of selecting
// are followed by a read.
TEST_F(ModernTest, EveryLevelListsCountsAndReadsItsSelectionAsTheInterface) {
  Open();
  Same(
      "path", [](Env& iEnv) { SelectPath(iEnv); }, [](Tree& iTree) { SelectPath(iTree); });
  Env& rawEnv = *_pRaw;
  for (const RawLevel& level : kLevels) {
    SCOPED_TRACE(zeqimm::LevelName(level.level));
    std::vector<Entry> raw = RawEntries(rawEnv, level);
    // Without this, two empty listings would compare equal and the level would pass untested.
    ASSERT_FALSE(raw.empty());
    auto listed = _Tree->List(level.level);
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value(), raw);
    auto count = _Tree->Count(level.level);
    ASSERT_TRUE(count.ok());
    const int rawCount = (rawEnv.*level.count)();
    EXPECT_EQ(count.value(), rawCount);

    ZEQString* name = nullptr;
    ASSERT_EQ((rawEnv.*level.name)(name), S_OK);
    auto current = _Tree->Current(level.level);
    ASSERT_TRUE(current.ok() && current.value().has_value());
    EXPECT_EQ(current.value()->name, name->Std());
    const int rawIndex = (rawEnv.*level.index)();
    EXPECT_EQ(current.value()->index, rawIndex);
    // The entry's index starts at 1 and the vector at 0: the extension attribute selected with
    // index 2 is looked up in raw[1].
    EXPECT_EQ(current.value()->displayName, raw[current.value()->index - 1].displayName);

    // Only the environment row has no object member. The layer must answer E_INVALIDARG there, and
    // the rest of the loop body does not apply.
    if (!level.object) {
      EXPECT_EQ(_Tree->Object(level.level).error().hr, E_INVALIDARG);
      continue;
    }
    ZEQBaseUnknown* object = nullptr;
    ASSERT_EQ((rawEnv.*level.object)(object), S_OK);
    auto owned = _Tree->Object(level.level);
    ASSERT_TRUE(owned.ok());
    EXPECT_EQ(IdOf(owned.value().Get()), IdOf(object));
    // The raw call handed out a reference that belongs to this test, while the layer's owner
    // releases its own at the end of the iteration.
    object->Release();
  }
}

// Guards the layer's promise that a listing is a copy. The raw interface hands out pointers to its
// lists, and entries that still referred to those would be read here after the tree was cleared.
TEST_F(ModernTest, ListingsCopyEntriesOutSoThatASettingThatClearsTheTreeLeavesThemIntact) {
  Open();
  ASSERT_TRUE(_Tree->SelectIndex(Level::Environment, 1).ok());
  auto types = _Tree->List(Level::Type);
  ASSERT_TRUE(types.ok());
  // A different core type list clears the tree below the root.
  ZEQListValZEQString other;
  other.Append(ZEQString("PLMCoreRepReference"));
  // The call returns E_FAIL and clears nevertheless: the last check of this test finds no
  // environment selected any more.
  ASSERT_EQ(_Tree->Raw()->SetCoreTypes(other), E_FAIL);
  ASSERT_EQ(types.value().size(), 2u);
  EXPECT_EQ(types.value()[0].name, "T");
  EXPECT_EQ(types.value()[1].Label(), "Type N");
  EXPECT_EQ(_Tree->Current(Level::Environment).value(), std::nullopt);
}

// One selection call on both sides: the interface's code, and the layer's
// Selection or Error with the level and call.
struct SelectCase {
  // text serves both ByName and ByDisplayName, and index serves ByIndex only; the field that a row
  // does not use is left at "" or 0.
  const char* what;
  Level level;
  enum { ByName, ByDisplayName, ByIndex } how;
  const char* text;
  int index;
  // The interface method that the layer's error must name. It is read only when the raw call
  // fails, so rows expected to succeed leave it empty.
  const char* call;
};

TEST_F(ModernTest, SelectionsFoldSFalseAndReportFailuresWithTheirLevelAndCall) {
  // The rows form one walk on the same two objects and cannot be reordered freely. "type before an
  // environment" has to come before the first successful environment row, and "extension
  // attribute, cleared" fails because the row before it cleared the extension.
  const SelectCase cases[] = {
      {"environment, index 0", Level::Environment, SelectCase::ByIndex, "", 0, "SetEnvironment"},
      {"environment, beyond", Level::Environment, SelectCase::ByIndex, "", 4, "SetEnvironment"},
      {"environment, empty", Level::Environment, SelectCase::ByName, "", 0, "SetEnvironment"},
      {"environment, case", Level::Environment, SelectCase::ByDisplayName, "env one", 0,
       "SetEnvironment"},
      {"type before an environment", Level::Type, SelectCase::ByName, "T", 0, "SetType"},
      {"environment", Level::Environment, SelectCase::ByDisplayName, "Env one", 0, ""},
      {"environment again", Level::Environment, SelectCase::ByName, "E1", 0, ""},
      {"attribute before a type", Level::Attribute, SelectCase::ByIndex, "", 1, "SetAttribute"},
      {"type not listed", Level::Type, SelectCase::ByName, "V", 0, "SetType"},
      {"type", Level::Type, SelectCase::ByDisplayName, "Type T", 0, ""},
      {"attribute, empty", Level::Attribute, SelectCase::ByDisplayName, "", 0, "SetAttribute"},
      {"attribute", Level::Attribute, SelectCase::ByName, "t2", 0, ""},
      {"attribute again", Level::Attribute, SelectCase::ByIndex, "", 2, ""},
      {"extension", Level::Extension, SelectCase::ByDisplayName, "Ext X", 0, ""},
      {"extension attribute", Level::ExtensionAttribute, SelectCase::ByName, "x2", 0, ""},
      {"extension cleared", Level::Extension, SelectCase::ByIndex, "", 0, ""},
      {"extension attribute, cleared", Level::ExtensionAttribute, SelectCase::ByIndex, "", 1,
       "SetExtensionAttribute"},
      {"extension, index 4", Level::Extension, SelectCase::ByIndex, "", 4, "SetExtension"},
      {"type N", Level::Type, SelectCase::ByName, "N", 0, ""},
      {"extension of N, 0", Level::Extension, SelectCase::ByIndex, "", 0, "SetExtension"},
  };
  Open();
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.what);
    HRESULT raw = S_OK;
    zeqimm::Result<Selection> layer = zeqimm::Error{};
    // One text is prepared in both string types, since the type of the argument decides whether
    // the interface looks for an internal or a display name.
    const ZEQString name(c.text);
    const ZEQUnicodeString label(name);
    Same(
        c.what,
        [&](Env& iEnv) {
          switch (c.level) {
            case Level::Environment:
              raw = c.how == SelectCase::ByName          ? iEnv.SetEnvironment(name)
                    : c.how == SelectCase::ByDisplayName ? iEnv.SetEnvironment(label)
                                                         : iEnv.SetEnvironment(c.index);
              break;
            case Level::Type:
              raw = c.how == SelectCase::ByName          ? iEnv.SetType(name)
                    : c.how == SelectCase::ByDisplayName ? iEnv.SetType(label)
                                                         : iEnv.SetType(c.index);
              break;
            case Level::Attribute:
              raw = c.how == SelectCase::ByName          ? iEnv.SetAttribute(name)
                    : c.how == SelectCase::ByDisplayName ? iEnv.SetAttribute(label)
                                                         : iEnv.SetAttribute(c.index);
              break;
            case Level::Extension:
              raw = c.how == SelectCase::ByName          ? iEnv.SetExtension(name)
                    : c.how == SelectCase::ByDisplayName ? iEnv.SetExtension(label)
                                                         : iEnv.SetExtension(c.index);
              break;
            default:
              raw = c.how == SelectCase::ByName          ? iEnv.SetExtensionAttribute(name)
                    : c.how == SelectCase::ByDisplayName ? iEnv.SetExtensionAttribute(label)
                                                         : iEnv.SetExtensionAttribute(c.index);
          }
        },
        [&](Tree& iTree) {
          // The explicit string_view chooses the overload for char text; a char16_t literal goes
          // to the other one, as the next test shows.
          layer = c.how == SelectCase::ByName ? iTree.Select(c.level, c.text)
                  : c.how == SelectCase::ByDisplayName
                      ? iTree.SelectByDisplayName(c.level, std::string_view(c.text))
                      : iTree.SelectIndex(c.level, c.index);
        });
    // The raw code decides which checks apply, so the table holds no expected codes. When both
    // sides fail, the layer must keep the code and add the level and the call.
    if (FAILED(raw)) {
      ASSERT_FALSE(layer.ok());
      EXPECT_EQ(layer.error().hr, raw);
      EXPECT_EQ(layer.error().level, c.level);
      EXPECT_STREQ(layer.error().call, c.call);
      // A failed selection is a plain failure: "maybe none" belongs to counts and listings, where
      // -1 has two meanings.
      EXPECT_FALSE(layer.error().maybeNone);
      continue;
    }
    ASSERT_TRUE(layer.ok()) << std::hex << layer.error().hr;
    // S_FALSE means that the cursor was already there. It is a success code, so testing ok() alone
    // would not tell the two apart.
    EXPECT_EQ(layer.value(), raw == S_FALSE ? Selection::Unchanged : Selection::Changed);
  }
  // Both sides ended at the same cursors.
  EXPECT_EQ(_Tree->Current(Level::Type).value()->name, "N");
  // Index 0 clears the extension under T but is refused under N, the last row; in both cases no
  // extension is selected afterwards.
  EXPECT_EQ(_Tree->Current(Level::Extension).value(), std::nullopt);
}

TEST_F(ModernTest, DisplayNamesSelectInUtf16AndUtf8AndAnEntryWithoutOneShowsItsName) {
  Open();
  ASSERT_EQ(_Tree->SelectByDisplayName(Level::Environment, u"Env two").value(), Selection::Changed);
  auto types = _Tree->List(Level::Type);
  ASSERT_TRUE(types.ok());
  ASSERT_EQ(types.value().size(), 2u);
  EXPECT_EQ(types.value()[0].Label(), "V");  // no display name: the internal name
  // The label shown for an entry without a display name must also work as input, so that a user
  // interface can select by whatever it displayed.
  EXPECT_EQ(_Tree->SelectByDisplayName(Level::Type, std::string_view("V")).value(),
            Selection::Changed);
  EXPECT_EQ(_Tree->Current(Level::Type).value()->index, 1);
}

TEST_F(ModernTest, NothingSelectedIsNoValueAndAWalkThatFailsIsAnError) {
  Open();
  // The interface answers -1 for "nothing selected". The layer turns this into a successful result
  // holding no value; value() on an error would stop the process.
  Same(
      "current environment", [](Env& iEnv) { EXPECT_EQ(iEnv.GetEnvironment(), -1); },
      [](Tree& iTree) { EXPECT_EQ(iTree.Current(Level::Environment).value(), std::nullopt); });
  // No environment: the type level cannot be reached.
  auto types = _Tree->List(Level::Type);
  ASSERT_FALSE(types.ok());
  EXPECT_EQ(types.error().hr, E_FAIL);
  EXPECT_STREQ(types.error().call, "GetTypesCount");
  EXPECT_TRUE(types.error().maybeNone);
  // call is a C string, so one side is made a std::string to compare the texts and not the
  // pointers.
  EXPECT_EQ(_Tree->Object(Level::Type).error().call, std::string("GetType"));
  // Level::Tree is a place for errors and not a level that can be listed, hence E_INVALIDARG and
  // not the E_FAIL of a walk that could not get there.
  EXPECT_EQ(_Tree->List(Level::Tree).error().hr, E_INVALIDARG);
  // The extension cursor cleared to 0 is no selection either.
  ASSERT_TRUE(_Tree->SelectIndex(Level::Environment, 1).ok());
  ASSERT_TRUE(_Tree->Select(Level::Type, "T").ok());
  ASSERT_TRUE(_Tree->SelectIndex(Level::Extension, 0).ok());
  // The cursor is 0 here and not -1 as in the unselected case above; the layer must fold both to
  // no value.
  EXPECT_EQ(_Tree->Current(Level::Extension).value(), std::nullopt);
  EXPECT_EQ(_Tree->Raw()->GetExtension(), 0);
  auto attributes = _Tree->Count(Level::ExtensionAttribute);
  ASSERT_FALSE(attributes.ok());
  EXPECT_EQ(attributes.error().level, Level::ExtensionAttribute);
  // Extension attributes have their own count for "none", so a negative answer at this level can
  // only mean failure. For types and extensions the same answer stays ambiguous.
  EXPECT_FALSE(attributes.error().maybeNone);
}

// Shows the two ways in which the interface says "none". A count of 0 is a successful empty
// listing, while -1 also stands for failure; the layer reports that as an error with maybeNone set
// and leaves the decision to the caller.
TEST_F(ModernTest, NoneIsAnEmptyRangeWhereTheInterfaceCountsIt) {
  Open();
  ASSERT_TRUE(_Tree->Select(Level::Environment, "E1").ok());
  ASSERT_TRUE(_Tree->Select(Level::Type, "N").ok());
  // N has no attribute: count 0, an empty range.
  auto attributes = _Tree->List(Level::Attribute);
  ASSERT_TRUE(attributes.ok());
  EXPECT_TRUE(attributes.value().empty());
  // N has no extension: -1, which also means "failed".
  auto extensions = _Tree->List(Level::Extension);
  ASSERT_FALSE(extensions.ok());
  EXPECT_TRUE(extensions.error().maybeNone);
  // An environment without types: -1 as well, "none or failed".
  ASSERT_TRUE(_Tree->Select(Level::Environment, "E3").ok());
  // Count reports the ambiguity in the same way as List did for the extensions above, and names
  // the count method as the failing call.
  auto types = _Tree->Count(Level::Type);
  ASSERT_FALSE(types.ok());
  EXPECT_TRUE(types.error().maybeNone);
  EXPECT_STREQ(types.error().call, "GetTypesCount");
}

}  // namespace
