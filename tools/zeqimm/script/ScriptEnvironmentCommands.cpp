// Commands for the members of ZEQImmMetadataEnv. The five navigation levels
// share one pattern each for select, read, list, count and remove; a form
// word picks the overload (name, nls, index, object, names, objects, ...).
#include <cstdio>
#include <type_traits>
#include <utility>

#include "ZEQIAdpExtType.h"
#include "ZEQIAdpType.h"
#include "ZEQImmMetadataEnv.h"
#include "ZEQMetaClass.h"
#include "output/Text.h"
#include "reading/PlatformLookup.h"
#include "script/ScriptCall.h"
#include "script/ScriptCommandTable.h"
#include "script/ScriptCommands.h"
#include "script/ScriptObjects.h"
#include "script/ScriptSession.h"

namespace zeqimm {

namespace {

using Env = ZEQImmMetadataEnv;

// A member of ZEQImmMetadataEnv as a callable that resolves its overloads at
// the call, and that drops out of overload sets (SFINAE) for argument lists
// the member does not take.
#define ZEQIMM_MEMBER(NAME)                                                                        \
  [](Env& iEnv, auto&&... iArgs) -> decltype(iEnv.NAME(std::forward<decltype(iArgs)>(iArgs)...)) { \
    return iEnv.NAME(std::forward<decltype(iArgs)>(iArgs)...);                                     \
  }

constexpr const char* kGroup = "ZEQImmMetadataEnv";

// A null pointer prints as the bare word null and any other text goes through Quote, so an empty
// name does not look like a missing one.
std::string QuoteOrNull(const ZEQString* iText) { return iText ? Quote(iText->Std()) : "null"; }
std::string QuoteOrNull(const ZEQUnicodeString* iText) {
  return iText ? Quote(Utf8(*iText)) : "null";
}

std::string GuidText(const GUID& iGuid) {
  // The text takes 38 characters, braces and dashes included, and the terminator makes 39, so the
  // buffer must not shrink below that. The first two bytes of Data4 form the fourth group and the
  // other six the last one. Leading zeros are kept: a Data1 of 0x1A prints as 0000001A.
  char text[40];
  std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(iGuid.Data1), static_cast<unsigned>(iGuid.Data2),
                static_cast<unsigned>(iGuid.Data3), iGuid.Data4[0], iGuid.Data4[1], iGuid.Data4[2],
                iGuid.Data4[3], iGuid.Data4[4], iGuid.Data4[5], iGuid.Data4[6], iGuid.Data4[7]);
  return text;
}

std::string MetaClassText(const ZEQMetaClass* iMeta) {
  if (iMeta == nullptr) return "null";
  // A missing class name prints as quoted empty text, while a base that is missing or has no name
  // is left out altogether. Only the direct base is shown, not the whole chain.
  std::string text = "<ZEQMetaClass " + Quote(iMeta->IsA() ? iMeta->IsA() : "");
  if (iMeta->GetBase() && iMeta->GetBase()->IsA()) {
    text += std::string(" base ") + Quote(iMeta->GetBase()->IsA());
  }
  return text + ">";
}

// Set<Level> name NAME | nls TEXT | index N
template <class Set>
ScriptCommandEntry SelectCommand(const std::string& iName, const std::string& iWhat, Set iSet) {
  // The entry outlives this function, so the callable is captured by copy. It is called with a
  // ZEQString, a ZEQUnicodeString and an int, and the argument's type picks the overload at
  // compile time. A member that lacks one of the three cannot be used with this pattern.
  return {iName, iName + " name NAME | nls TEXT | index N",
          "select the " + iWhat + " by internal name, display name or 1-based index", kGroup,
          [iSet](ScriptCall& ioCall) {
            std::size_t form = 0;
            // The count is checked first because word 1 is read further on without another look at
            // its bounds.
            if (!ioCall.Arguments(2) || !ioCall.Form(0, {"name", "nls", "index"}, form)) {
              return false;
            }
            // The words are checked before the object is asked for, so a misspelled form is
            // reported even when nothing has been constructed. Only the index is parsed later, so
            // "index x" without an object reports the missing object.
            Env* env = ioCall.Env();
            if (env == nullptr) return false;
            if (form == 0) {
              ioCall.Result(iSet(*env, ioCall.String(1)));
            } else if (form == 1) {
              ioCall.Result(iSet(*env, ioCall.Unicode(1)));
            } else {
              // This only turns the word into a number. No range is checked here, so 0 or a number
              // past the end reaches the member, and the code it returns becomes the result line.
              std::optional<int> index = ioCall.Int(1);
              if (!index) return false;
              ioCall.Result(iSet(*env, *index));
            }
            return true;
          }};
}

// Get<Level> index | name | nls [| object]
template <class Get>
ScriptCommandEntry ReadCommand(const std::string& iName, const std::string& iWhat, Get iGet) {
  // The question is whether the member has an overload that fills in an object pointer. The same
  // answer decides the usage text, the accepted form words and the code compiled below, so help
  // and behaviour cannot drift apart.
  constexpr bool kObject = std::is_invocable_v<Get, Env&, ZEQBaseUnknown*&>;
  std::string usage = iName + " index | name | nls" + (kObject ? " | object" : "");
  return {iName, usage,
          "read the current " + iWhat + ": index, internal name, display name" +
              (kObject ? ", platform object" : ""),
          kGroup, [iGet](ScriptCall& ioCall) {
            std::size_t form = 0;
            if (!ioCall.Arguments(1)) return false;
            // Each list keeps its words in the order of the form numbers tested below. When there
            // is no object overload the word object is not in the list, so Form itself rejects it.
            if constexpr (kObject) {
              if (!ioCall.Form(0, {"index", "name", "nls", "object"}, form)) return false;
            } else {
              if (!ioCall.Form(0, {"index", "name", "nls"}, form)) return false;
            }
            Env* env = ioCall.Env();
            if (env == nullptr) return false;
            if (form == 0) {
              // The overload without further arguments gives the index directly, so it is printed
              // as a number. The other forms give a return code and deliver their value through an
              // argument.
              ioCall.Number(iGet(*env));
            } else if (form == 1) {
              // The pointer starts as null, so a member that fails without touching it prints null
              // after its code. The result is printed either way: a failing code is an outcome to
              // show, not a command that could not be carried out.
              ZEQString* name = nullptr;
              HRESULT hr = iGet(*env, name);
              ioCall.Result(hr, QuoteOrNull(name));
            } else if (form == 2) {
              ZEQUnicodeString* name = nullptr;
              HRESULT hr = iGet(*env, name);
              ioCall.Result(hr, QuoteOrNull(name));
            } else if constexpr (kObject) {
              // The object is described before its reference is given back, since Release may
              // destroy it. The test is needed because the member may hand out nothing.
              ZEQBaseUnknown* object = nullptr;
              HRESULT hr = iGet(*env, object);
              ioCall.Result(hr, ScriptObjects::Describe(object));
              if (object) object->Release();
            }
            return true;
          }};
}

// Get<Level>s names | nls [| objects [null]] [| types]
template <class List>
ScriptCommandEntry ListCommand(const std::string& iName, const std::string& iWhat, List iList) {
  // Two optional forms are probed separately, so a level may offer platform objects, dictionary
  // types, both or neither. The probes must name the exact argument types used in the branches
  // below, or a form would vanish from a command without a compile error.
  constexpr bool kObjects = std::is_invocable_v<List, Env&, ZEQListPtrZEQBaseUnknown*&>;
  constexpr bool kTypes = std::is_invocable_v<List, Env&, ZEQListValZEQIType_var&>;
  std::string usage =
      iName + " names | nls" + (kObjects ? " | objects [null]" : "") + (kTypes ? " | types" : "");
  std::string summary = "list the " + iWhat + ": internal names, display names" +
                        (kObjects ? ", platform objects" : "") +
                        (kTypes ? ", dictionary types of the explicit types" : "");
  return {iName, usage, summary, kGroup, [iList](ScriptCall& ioCall) {
            std::size_t form = 0;
            if (!ioCall.Arguments(1, 2)) return false;
            if (!ioCall.Form(0, {"names", "nls", "objects", "types"}, form)) return false;
            // Form accepts all four words for every level, which keeps the form numbers fixed. A
            // form this level lacks is refused here under its own name, so the branches below meet
            // only forms that were compiled in.
            if ((form == 2 && !kObjects) || (form == 3 && !kTypes)) {
              return ioCall.Usage("no form '" + ioCall.Text(0) + "'");
            }
            // The one permitted second word is a bare null after objects. "names null" is refused
            // with "unexpected 'null'", and so is a quoted "null" after objects.
            if (ioCall.Count() == 2 && !(form == 2 && ioCall.IsNull(1))) {
              return ioCall.Usage("unexpected '" + ioCall.Text(1) + "'");
            }
            Env* env = ioCall.Env();
            if (env == nullptr) return false;
            if (form == 0) {
              // The member points names at its list and returns the count separately. Both are
              // printed, so a script can show a count that disagrees with the list.
              ZEQListValZEQString* names = nullptr;
              int count = iList(*env, names);
              ioCall.Number(count, ScriptObjects::List(names));
            } else if (form == 1) {
              ZEQListValZEQUnicodeString* names = nullptr;
              int count = iList(*env, names);
              ioCall.Number(count, ScriptObjects::List(names));
            } else if (form == 2) {
              // The run-time test alone would not do, because the call has to compile for every
              // level. Where the overload is missing, this body is dropped at compile time.
              if constexpr (kObjects) {
                ZEQListPtrZEQBaseUnknown objects;
                // With the word null the member gets a null list pointer, which lets a script
                // exercise that case. The count is still printed, followed by null in place of the
                // list.
                ZEQListPtrZEQBaseUnknown* list = ioCall.Count() == 2 ? nullptr : &objects;
                int count = iList(*env, list);
                ioCall.Number(count, list ? ScriptObjects::ListAndRelease(objects) : "null");
              }
            } else if constexpr (kTypes) {
              // This form fills a list passed by reference and returns a code, so the line starts
              // with that code rather than a count as in the other three.
              ZEQListValZEQIType_var types;
              HRESULT hr = iList(*env, types);
              ioCall.Result(hr, ScriptObjects::List(types));
            }
            return true;
          }};
}

template <class Count>
ScriptCommandEntry CountCommand(const std::string& iName, const std::string& iWhat, Count iCount) {
  // The name doubles as the usage text, as there are no arguments to describe.
  return {iName, iName, "count the " + iWhat, kGroup, [iCount](ScriptCall& ioCall) {
            if (!ioCall.Arguments(0)) return false;
            Env* env = ioCall.Env();
            if (env == nullptr) return false;
            ioCall.Number(iCount(*env));
            return true;
          }};
}

template <class Remove>
ScriptCommandEntry RemoveCommand(const std::string& iName, const std::string& iWhat,
                                 Remove iRemove) {
  return {iName, iName + " NAME", "remove the " + iWhat + " of that internal name", kGroup,
          [iRemove](ScriptCall& ioCall) {
            if (!ioCall.Arguments(1)) return false;
            Env* env = ioCall.Env();
            if (env == nullptr) return false;
            // The name is passed as a temporary, so the member must take it by value or by const
            // reference. One with a non-const reference would not compile here.
            ioCall.Result(iRemove(*env, ioCall.String(0)));
            return true;
          }};
}

// A command without argument whose result is printed by iPrint.
ScriptCommandEntry Simple(const std::string& iName, const std::string& iSummary,
                          std::function<void(ScriptCall&, Env&)> iRun) {
  // iRun receives the object by reference and runs only when there is one, so it needs no null
  // test. It returns nothing, and the command then counts as carried out: iRun has to set the
  // result itself, including any failing code.
  return {iName, iName, iSummary, kGroup, [iRun](ScriptCall& ioCall) {
            if (!ioCall.Arguments(0)) return false;
            Env* env = ioCall.Env();
            if (env == nullptr) return false;
            iRun(ioCall, *env);
            return true;
          }};
}

// Every use of ZEQIMM_MEMBER makes a callable of its own type, so each line below gets its own
// instance of the template and its own probes for optional forms. The order of the lines is the
// order in which help prints the commands.
void AddNavigation(ScriptCommandTable& ioTable) {
  ioTable.Add(SelectCommand("SetEnvironment", "environment", ZEQIMM_MEMBER(SetEnvironment)));
  ioTable.Add(ReadCommand("GetEnvironment", "environment", ZEQIMM_MEMBER(GetEnvironment)));
  ioTable.Add(ListCommand("GetEnvironments", "environments", ZEQIMM_MEMBER(GetEnvironments)));
  ioTable.Add(
      CountCommand("GetEnvironmentsCount", "environments", ZEQIMM_MEMBER(GetEnvironmentsCount)));
  ioTable.Add(RemoveCommand("RemoveEnvironment", "environment", ZEQIMM_MEMBER(RemoveEnvironment)));

  ioTable.Add(SelectCommand("SetType", "type", ZEQIMM_MEMBER(SetType)));
  ioTable.Add(ReadCommand("GetType", "type", ZEQIMM_MEMBER(GetType)));
  ioTable.Add(ListCommand("GetTypes", "types of the current environment", ZEQIMM_MEMBER(GetTypes)));
  ioTable.Add(CountCommand("GetTypesCount", "types", ZEQIMM_MEMBER(GetTypesCount)));
  ioTable.Add(RemoveCommand("RemoveType", "type", ZEQIMM_MEMBER(RemoveType)));

  ioTable.Add(SelectCommand("SetAttribute", "attribute", ZEQIMM_MEMBER(SetAttribute)));
  ioTable.Add(ReadCommand("GetAttribute", "attribute", ZEQIMM_MEMBER(GetAttribute)));
  ioTable.Add(
      ListCommand("GetAttributes", "attributes of the current type", ZEQIMM_MEMBER(GetAttributes)));
  ioTable.Add(CountCommand("GetAttributesCount", "attributes", ZEQIMM_MEMBER(GetAttributesCount)));
  ioTable.Add(RemoveCommand("RemoveAttribute", "attribute", ZEQIMM_MEMBER(RemoveAttribute)));

  ioTable.Add(SelectCommand("SetExtension", "extension", ZEQIMM_MEMBER(SetExtension)));
  ioTable.Add(ReadCommand("GetExtension", "extension", ZEQIMM_MEMBER(GetExtension)));
  ioTable.Add(
      ListCommand("GetExtensions", "extensions of the current type", ZEQIMM_MEMBER(GetExtensions)));
  ioTable.Add(CountCommand("GetExtensionsCount", "extensions", ZEQIMM_MEMBER(GetExtensionsCount)));
  ioTable.Add(RemoveCommand("RemoveExtension", "extension", ZEQIMM_MEMBER(RemoveExtension)));
  // This is the one level with a command that removes everything at once. It takes no name, so it
  // is built with Simple rather than RemoveCommand.
  ioTable.Add(
      Simple("RemoveExtensions", "remove every extension of the current type",
             [](ScriptCall& ioCall, Env& iEnv) { ioCall.Result(iEnv.RemoveExtensions()); }));

  ioTable.Add(SelectCommand("SetExtensionAttribute", "extension attribute",
                            ZEQIMM_MEMBER(SetExtensionAttribute)));
  ioTable.Add(ReadCommand("GetExtensionAttribute", "extension attribute",
                          ZEQIMM_MEMBER(GetExtensionAttribute)));
  ioTable.Add(ListCommand("GetExtensionAttributes", "attributes of the current extension",
                          ZEQIMM_MEMBER(GetExtensionAttributes)));
  ioTable.Add(CountCommand("GetExtensionAttributesCount", "extension attributes",
                           ZEQIMM_MEMBER(GetExtensionAttributesCount)));
  ioTable.Add(RemoveCommand("RemoveExtensionAttribute", "extension attribute",
                            ZEQIMM_MEMBER(RemoveExtensionAttribute)));
}

// Reads a list of names (zero or more words).
ZEQListValZEQString NameList(const ScriptCall& iCall, std::size_t iFrom = 0) {
  // Order and duplicates are kept, and no words give an empty list. A bare null is not special
  // here and becomes the text null, unlike in DctTypeArgument.
  ZEQListValZEQString names;
  for (std::size_t i = iFrom; i < iCall.Count(); ++i) names.Append(iCall.String(i));
  return names;
}

// A dictionary type handle from a word: null, or a dictionary type name.
bool DctTypeArgument(ScriptCall& ioCall, std::size_t iIndex, ZEQIType_var& oType) {
  // For null the handle is left untouched and true is returned, so callers must pass a fresh,
  // empty one. A handle that already held a type would keep it.
  if (ioCall.IsNull(iIndex)) return true;
  oType = PlatformLookup::FindDctType(ioCall.Text(iIndex));
  // An unknown name is reported with Fail and not Usage: the command was written correctly, but
  // the lookup found nothing.
  if (!oType) return ioCall.Fail("no dictionary type named '" + ioCall.Text(iIndex) + "'");
  return true;
}

void AddTypeSets(ScriptCommandTable& ioTable) {
  ioTable.Add({"SetDctType", "SetDctType name NAME | type NAME|null",
               "restrict the tree to one more explicit type, by name or by dictionary type", kGroup,
               [](ScriptCall& ioCall) {
                 std::size_t form = 0;
                 if (!ioCall.Arguments(2) || !ioCall.Form(0, {"name", "type"}, form)) return false;
                 ZEQIType_var type;
                 // The name form skips this lookup and leaves type empty and unused. In the type
                 // form an unknown name is reported before a missing environment object.
                 if (form == 1 && !DctTypeArgument(ioCall, 1, type)) return false;
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 if (form == 0) {
                   ZEQString name = ioCall.String(1);
                   ioCall.Result(env->SetDctType(name));
                 } else {
                   ioCall.Result(env->SetDctType(type));
                 }
                 return true;
               }});
  ioTable.Add({"SetTypes", "SetTypes [NAME|null ...]",
               "restrict the tree to explicit types given as dictionary types (none: an empty "
               "list)",
               kGroup, [](ScriptCall& ioCall) {
                 // There is no count check because any number of words is valid. All of them are
                 // resolved before the member is called, so one unknown name stops the command
                 // with the tree unchanged.
                 ZEQListValZEQIType_var types;
                 for (std::size_t i = 0; i < ioCall.Count(); ++i) {
                   // The handle must be declared inside the loop. For "SetTypes A null" a shared
                   // one would still hold A in the second round, since null leaves it alone, and A
                   // would be appended twice.
                   ZEQIType_var type;
                   if (!DctTypeArgument(ioCall, i, type)) return false;
                   types.Append(type);
                 }
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 ioCall.Result(env->SetTypes(types));
                 return true;
               }});
  ioTable.Add({"GetDctType", "GetDctType name | type",
               "the current type when it is an explicit type: its name or its dictionary type",
               kGroup, [](ScriptCall& ioCall) {
                 std::size_t form = 0;
                 if (!ioCall.Arguments(1) || !ioCall.Form(0, {"name", "type"}, form)) return false;
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 if (form == 0) {
                   // The name is an object filled by reference and cannot be null, so Quote is
                   // enough. If the member fails without setting it, the line shows the code and
                   // an empty text.
                   ZEQString name;
                   HRESULT hr = env->GetDctType(name);
                   ioCall.Result(hr, Quote(name.Std()));
                 } else {
                   ZEQIType_var type;
                   HRESULT hr = env->GetDctType(type);
                   ioCall.Result(hr, ScriptObjects::Describe(type));
                 }
                 return true;
               }});

  // The list commands take a pointer to member in place of ZEQIMM_MEMBER, since all of them share
  // one signature and no overload has to be chosen by argument. A member with another signature is
  // refused by the compiler where it is registered.
  auto setList = [](const char* iName, const char* iWhat,
                    HRESULT (Env::*iSet)(ZEQListValZEQString&)) -> ScriptCommandEntry {
    return {iName, std::string(iName) + " [NAME ...]",
            std::string("replace the ") + iWhat + " (none: an empty list)", kGroup,
            [iSet](ScriptCall& ioCall) {
              Env* env = ioCall.Env();
              if (env == nullptr) return false;
              // The list needs a name because the member takes it by non-const reference. Only the
              // return code is printed, so any change the member makes to the list stays unseen.
              ZEQListValZEQString list = NameList(ioCall);
              ioCall.Result((env->*iSet)(list));
              return true;
            }};
  };
  auto getList = [](const char* iName, const char* iWhat,
                    HRESULT (Env::*iGet)(ZEQListValZEQString&)) -> ScriptCommandEntry {
    return {iName, iName, std::string("read the ") + iWhat, kGroup, [iGet](ScriptCall& ioCall) {
              if (!ioCall.Arguments(0)) return false;
              Env* env = ioCall.Env();
              if (env == nullptr) return false;
              // The list is printed even after a failing code, so the line shows whatever the
              // member left in it.
              ZEQListValZEQString list;
              HRESULT hr = (env->*iGet)(list);
              ioCall.Result(hr, ScriptObjects::List(list));
              return true;
            }};
  };
  ioTable.Add(setList("SetCoreTypes", "core types", &Env::SetCoreTypes));
  ioTable.Add(getList("GetCoreTypes", "core types", &Env::GetCoreTypes));
  ioTable.Add(setList("SetModelers", "modelers", &Env::SetModelers));
  ioTable.Add(
      getList("GetModelers", "modelers (asking the platform when none is set)", &Env::GetModelers));

  ioTable.Add({"SetDefaultCoreTypesForCusto", "SetDefaultCoreTypesForCusto null | [CORE ...]",
               "replace the default core types for customized types (names or numbers; none: "
               "an empty list)",
               kGroup, [](ScriptCall& ioCall) {
                 // Only a lone bare null stands for the null pointer. In "null 3" the first word
                 // is treated as a core type name or number like the rest, and is refused if it is
                 // neither.
                 bool null = ioCall.Count() == 1 && ioCall.IsNull(0);
                 ZEQRawCollint values;
                 for (std::size_t i = 0; !null && i < ioCall.Count(); ++i) {
                   // A core type name is tried first and a plain number second, so a number needs
                   // no name of its own. Text that is neither stops the command before the
                   // environment object is asked for.
                   std::optional<int> value = ParseCoreType(ioCall.Text(i));
                   if (!value) {
                     if (std::optional<long> number = ParseInteger(ioCall.Text(i))) {
                       value = static_cast<int>(*number);
                     }
                   }
                   if (!value) {
                     return ioCall.Usage("'" + ioCall.Text(i) + "' is no core type or number");
                   }
                   values.Append(*value);
                 }
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 // Null and an empty list are different arguments: the word null passes no
                 // collection at all, while a command without words passes a collection with
                 // nothing in it.
                 ioCall.Result(env->SetDefaultCoreTypesForCusto(null ? nullptr : &values));
                 return true;
               }});
  ioTable.Add({"SetTypeMask", "SetTypeMask N", "set the attribute mask of the current type", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 std::optional<long> mask = ioCall.Long(0);
                 if (!mask) return false;
                 // The word is read as a long so that a value too large for a short is refused
                 // instead of wrapped: 40000 would become -25536 in the cast. A mask with its top
                 // bit set is therefore written as a negative number, with -1 for all sixteen
                 // bits.
                 if (*mask < -32768 || *mask > 32767) return ioCall.Usage("the mask is 16 bits");
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 ioCall.Result(env->SetTypeMask(static_cast<short>(*mask)));
                 return true;
               }});
  ioTable.Add(Simple("GetTypeMask", "read the attribute mask of the current type",
                     [](ScriptCall& ioCall, Env& iEnv) {
                       // The mask starts at 0, so a member that fails without setting it prints 0
                       // after its code.
                       short mask = 0;
                       HRESULT hr = iEnv.GetTypeMask(mask);
                       ioCall.Result(hr, std::to_string(mask));
                     }));
}

void AddExtensionsAndViews(ScriptCommandTable& ioTable) {
  ioTable.Add({"AddDynamicExtension", "AddDynamicExtension NAME|null MERGE NLS",
               "add a dynamic extension (a dictionary type) to the current type", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(3)) return false;
                 ZEQIType_var type;
                 // A null type is let through as an empty handle, so a script can see how the
                 // member answers it. An unknown type name, by contrast, ends the command here,
                 // before the merge value is parsed.
                 if (!DctTypeArgument(ioCall, 0, type)) return false;
                 std::optional<int> merge = ioCall.Int(1);
                 if (!merge) return false;
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 ZEQUnicodeString nls = ioCall.Unicode(2);
                 ioCall.Result(env->AddDynamicExtension(type, *merge, nls));
                 return true;
               }});
  ioTable.Add(Simple(
      "GetDeploymentAttributes", "the attributes of the current type's deployment extensions",
      [](ScriptCall& ioCall, Env& iEnv) {
        ZEQListValZEQString names;
        ZEQListValZEQUnicodeString nlsNames;
        ZEQListPtrZEQBaseUnknown attributes, types;
        // One call fills four lists, two with texts and two with platform objects. The object
        // lists go through ListAndRelease, the text lists through List. The returned count is
        // printed in front, so it can be compared with the lists.
        int count = iEnv.GetDeploymentAttributes(names, nlsNames, attributes, types);
        ioCall.Number(count, "names=" + ScriptObjects::List(names) +
                                 " nls=" + ScriptObjects::List(nlsNames) +
                                 " attributes=" + ScriptObjects::ListAndRelease(attributes) +
                                 " types=" + ScriptObjects::ListAndRelease(types));
      }));
  ioTable.Add(Simple("GetAdpType", "the adapter view of the current type",
                     [](ScriptCall& ioCall, Env& iEnv) {
                       ZEQIAdpType* type = nullptr;
                       HRESULT hr = iEnv.GetAdpType(type);
                       ioCall.Result(hr, ScriptObjects::Describe(type));
                       // The reference obtained from GetAdpType is given back only after the text
                       // has been made, as the object may end with it. GetAdpExtType below follows
                       // the same order.
                       if (type) type->Release();
                     }));
  ioTable.Add(Simple("GetAdpExtType", "the adapter view of the current extension",
                     [](ScriptCall& ioCall, Env& iEnv) {
                       ZEQIAdpExtType* type = nullptr;
                       HRESULT hr = iEnv.GetAdpExtType(type);
                       ioCall.Result(hr, ScriptObjects::Describe(type));
                       if (type) type->Release();
                     }));
  ioTable.Add(Simple(
      "IsDeploymentExtSupported", "whether types list deployment extensions",
      [](ScriptCall& ioCall, Env& iEnv) { ioCall.Number(iEnv.IsDeploymentExtSupported()); }));
  ioTable.Add(Simple("GetZorbelStage", "the typing stage of the tree",
                     [](ScriptCall& ioCall, Env& iEnv) { ioCall.Number(iEnv.GetZorbelStage()); }));
  ioTable.Add(Simple("GetProviderInContextName", "the provider in context",
                     [](ScriptCall& ioCall, Env& iEnv) {
                       // The name is quoted within the same expression, so a temporary returned by
                       // the member lives until its text has been read.
                       ioCall.Result(Quote(iEnv.GetProviderInContextName().Std()));
                     }));
  ioTable.Add({"Dump", "Dump LEVEL", "does nothing; prints the level as it comes back", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 std::optional<int> level = ioCall.Int(0);
                 if (!level) return false;
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 // The level is copied into a plain variable and read again after the call, so
                 // that a change Dump made through a reference would show in the result.
                 int value = *level;
                 env->Dump(value);
                 ioCall.Result("level " + std::to_string(value));
                 return true;
               }});
}

void AddClassDescription(ScriptCommandTable& ioTable) {
  // The static members are called on the class and do not ask for Env, so these commands work
  // before new and after release. IsA, GetMetaObject and IsAKindOf further down do need an object.
  ioTable.Add({"ClassName", "ClassName", "the class name (static)", kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(0)) return false;
                 ioCall.Result(Quote(Env::ClassName()));
                 return true;
               }});
  ioTable.Add({"MetaObject", "MetaObject", "the class description (static)", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(0)) return false;
                 ioCall.Result(MetaClassText(Env::MetaObject()));
                 return true;
               }});
  ioTable.Add(
      {"ClassId", "ClassId", "the class identifier (static)", kGroup, [](ScriptCall& ioCall) {
         if (!ioCall.Arguments(0)) return false;
         ioCall.Result(GuidText(Env::ClassId()));
         return true;
       }});
  ioTable.Add({"CreateItself", "CreateItself", "the class factory (static)", kGroup,
               [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(0)) return false;
                 // The factory's object never enters the session: it is described, released and
                 // gone from the script's view, while the session's own object stays as it was. A
                 // null from the factory is possible and skips the release.
                 ZEQBaseUnknown* object = Env::CreateItself();
                 ioCall.Result(ScriptObjects::Describe(object));
                 if (object) object->Release();
                 return true;
               }});
  ioTable.Add(Simple("IsA", "the object's class name",
                     [](ScriptCall& ioCall, Env& iEnv) { ioCall.Result(Quote(iEnv.IsA())); }));
  ioTable.Add(Simple(
      "GetMetaObject", "the object's class description",
      [](ScriptCall& ioCall, Env& iEnv) { ioCall.Result(MetaClassText(iEnv.GetMetaObject())); }));
  ioTable.Add({"IsAKindOf", "IsAKindOf CLASS", "whether the object is of that class or a base",
               kGroup, [](ScriptCall& ioCall) {
                 if (!ioCall.Arguments(1)) return false;
                 Env* env = ioCall.Env();
                 if (env == nullptr) return false;
                 // The C string points into the word held by the call, which outlasts the member
                 // call. The answer is printed as a number, so a no is a normal result and not a
                 // failed command.
                 ioCall.Number(env->IsAKindOf(ioCall.Text(0).c_str()));
                 return true;
               }});
}

}  // namespace

// These four run back to back and share one group name, so help prints a single heading above all
// their commands.
void AddEnvironmentCommands(ScriptCommandTable& ioTable) {
  AddNavigation(ioTable);
  AddTypeSets(ioTable);
  AddExtensionsAndViews(ioTable);
  AddClassDescription(ioTable);
}

}  // namespace zeqimm
