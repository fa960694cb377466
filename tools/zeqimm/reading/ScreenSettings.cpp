/*
 * Turns the options of a search screen into checked settings and applies them to new metadata
 * environments. AddOptions binds the options to raw text fields and flags. After the command line
 * is parsed, Resolve splits and checks those texts and fills the typed lists that
 * CreateEnvironment, Describe and Json then read. Resolve asks the platform about type names and
 * may switch its typing mode, so the model must be installed before it runs. It appends to its
 * lists, which suits one call per object.
 */
#include "reading/ScreenSettings.h"

#include <CLI/CLI.hpp>
#include <limits>
#include <new>
#include <set>

#include "ZEQImmMetadataEnv.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQStandIn.h"
#include "output/Text.h"

namespace zeqimm {

namespace {

// Asks the platform instead of the model data, so the answer follows the installed model. Success
// alone is not enough: the handle must also be set.
bool IsDictionaryType(const std::string& iName) {
  ZEQIType_var type;
  HRESULT hr = ZEQLRXNavMetadataServices::GetDctTypeFromType(ZEQString(iName), type);
  return SUCCEEDED(hr) && type;
}

// A modeler counts as known when it is declared, used by a type or usable in an environment. The
// set drops repeats and sorts the names offered as suggestions.
std::set<std::string> KnownModelers(const ZEQModel& iModel) {
  std::set<std::string> modelers;
  for (const ZEQModelModeler& modeler : iModel.modelers) modelers.insert(modeler.id);
  for (const ZEQModelType& type : iModel.types) {
    // Types without modeler are left out, or the empty name would count as a known modeler.
    if (!type.modeler.empty()) modelers.insert(type.modeler);
  }
  for (const ZEQModelEnvironment& environment : iModel.environments) {
    modelers.insert(environment.usableModelers.begin(), environment.usableModelers.end());
  }
  return modelers;
}

// Feeds the suggestions only. The connected provider comes first and appears twice if the list of
// providers names it too.
std::vector<std::string> ProviderNames(const ZEQModel& iModel) {
  std::vector<std::string> names;
  if (!iModel.connectedProvider.empty()) names.push_back(iModel.connectedProvider);
  for (const ZEQModelProvider& provider : iModel.providers) names.push_back(provider.name);
  return names;
}

// Also for suggestions only: whether a name is accepted is decided by IsDictionaryType.
std::vector<std::string> DictionaryTypeNames(const ZEQModel& iModel) {
  std::vector<std::string> names;
  for (const ZEQModelDictType& type : iModel.dictTypes) names.push_back(type.name);
  return names;
}

// The comparison is exact, letter case included.
bool KnownProvider(const ZEQModel& iModel, const std::string& iName) {
  if (iName == iModel.connectedProvider) return true;
  for (const ZEQModelProvider& provider : iModel.providers) {
    if (provider.name == iName) return true;
  }
  return false;
}

}  // namespace

// CLI11 keeps references to the bound members, so this object must stay alive and in place until
// ioCommand has been parsed. Without iFull the remaining fields keep their empty defaults, which
// the other methods take as "not set".
void ScreenSettings::AddOptions(CLI::App& ioCommand, bool iFull) {
  ioCommand.add_option("--provider", _Provider, "Repository provider in context")
      ->type_name("NAME");
  ioCommand.add_flag("--filter", _FilterOnly,
                     "Only the filter listing (root \"FILTER\"); default: query and filter");
  ioCommand
      .add_option("--default-core-types", _DefaultCoreTypesText,
                  "Core types shown for customized types that no catalog decides (names or "
                  "numbers 0-5, comma-separated); default: none")
      ->type_name("LIST");
  ioCommand.add_flag("--no-check", _NoCheck,
                     "Set no default core types: the library then shows every type unchecked");
  ioCommand.add_flag("--zorbel", _Zorbel, "Switch the platform's new typing mode on");
  if (!iFull) return;
  ioCommand
      .add_option("--types", _TypesText,
                  "Explicit types (dictionary type names, comma-separated), given through "
                  "SetDctType")
      ->type_name("LIST");
  ioCommand.add_option("--modelers", _ModelersText, "Modelers (comma-separated)")
      ->type_name("LIST");
  ioCommand.add_option("--core-types", _CoreTypesText, "Core types (comma-separated)")
      ->type_name("LIST");
  // Read as a long, so that Resolve can refuse a number too large for the mask with its own
  // message. The optional tells a missing mask from a mask of 0.
  ioCommand.add_option("--mask", _MaskValue, "Attribute mask set on each type")->type_name("N");
}

bool ScreenSettings::Resolve(const ZEQModel& iModel, std::string& oError) {
  // An empty name means the connected provider and counts as known. The result is stored before
  // the test, so that ProviderKnown can still tell when an unknown name has been accepted.
  _ProviderKnown = _Provider.empty() || KnownProvider(iModel, _Provider);
  if (!_ProviderKnown && !_AcceptUnknownProvider) {
    oError = "unknown provider '" + ShownInput(_Provider) + "'" +
             DidYouMean(_Provider, ProviderNames(iModel));
    return false;
  }
  // Under --no-check the list would never reach an environment, so giving both is refused instead
  // of dropping one silently.
  if (_NoCheck && !_DefaultCoreTypesText.empty()) {
    oError = "--no-check and --default-core-types exclude each other";
    return false;
  }
  for (const std::string& item : SplitList(_DefaultCoreTypesText)) {
    std::optional<int> value = ParseCoreType(item);
    if (!value) {
      oError = "unknown core type '" + ShownInput(item) +
               "' (expected a core type name or a number 0-5)";
      return false;
    }
    _DefaultCoreTypes.push_back(*value);
  }
  if (_MaskValue) {
    // 32767 passes and 32768 is refused. Unchecked, the cast below would quietly change the value:
    // 65537 would become 1.
    if (*_MaskValue < std::numeric_limits<short>::min() ||
        *_MaskValue > std::numeric_limits<short>::max()) {
      oError = "--mask " + std::to_string(*_MaskValue) + " does not fit in 16 bits";
      return false;
    }
    _Mask = static_cast<short>(*_MaskValue);
  }

  // Names are checked after the model is installed, through the platform.
  if (_Zorbel) ZEQStandIn::SetZorbelActivated(true);
  // From here on look-ups go through the platform, with the new typing mode already on if it was
  // asked for.
  for (const std::string& name : SplitList(_TypesText)) {
    if (!IsDictionaryType(name)) {
      oError = "unknown type '" + ShownInput(name) + "' (no dictionary type of that name)" +
               DidYouMean(name, DictionaryTypeNames(iModel));
      return false;
    }
    _Types.push_back(name);
  }
  std::set<std::string> modelers = KnownModelers(iModel);
  for (const std::string& name : SplitList(_ModelersText)) {
    if (modelers.count(name) == 0) {
      oError = "unknown modeler '" + ShownInput(name) + "'" +
               DidYouMean(name, std::vector<std::string>(modelers.begin(), modelers.end()));
      return false;
    }
    _Modelers.push_back(name);
  }
  for (const std::string& name : SplitList(_CoreTypesText)) {
    // A core type is tried first, so a number or a name ends up as the same identifier. Other
    // dictionary type names are kept as typed.
    if (std::optional<int> core = ParseCoreType(name)) {
      _CoreTypes.push_back(CoreTypeIdentifier(*core));
    } else if (IsDictionaryType(name)) {
      _CoreTypes.push_back(name);
    } else {
      oError = "unknown core type '" + ShownInput(name) + "'";
      return false;
    }
  }
  return true;
}

// Expects Resolve to have succeeded. It changes nothing in this object, so it can be called again
// for another root name. The mask is not set here: callers get it from Mask().
ZEQImmMetadataEnv* ScreenSettings::CreateEnvironment(const char* iRootName, bool iChecked) const {
  ZEQString root(iRootName);
  // The nothrow form makes a failed allocation give null, which the caller must test for.
  ZEQImmMetadataEnv* environment =
      _Provider.empty() ? new (std::nothrow) ZEQImmMetadataEnv(root)
                        : new (std::nothrow) ZEQImmMetadataEnv(root, ZEQString(_Provider));
  if (environment == nullptr) return nullptr;

  // Results are not looked at: on a fresh object every setter stores its list.
  if (!_Modelers.empty()) {
    ZEQListValZEQString modelers;
    for (const std::string& name : _Modelers) modelers.Append(ZEQString(name));
    environment->SetModelers(modelers);
  }
  if (!_CoreTypes.empty()) {
    ZEQListValZEQString coreTypes;
    for (const std::string& name : _CoreTypes) coreTypes.Append(ZEQString(name));
    environment->SetCoreTypes(coreTypes);
  }
  // An empty list is still handed over, because it differs from no call at all: the empty list
  // turns the checks on, while no call leaves every type shown unchecked.
  if (!_NoCheck && iChecked) {
    ZEQRawCollint defaults;
    for (int value : _DefaultCoreTypes) defaults.Append(value);
    environment->SetDefaultCoreTypesForCusto(&defaults);
  }
  for (const std::string& name : _Types) {
    ZEQString typeName(name);
    environment->SetDctType(typeName);
  }
  return environment;
}

// Without any option the line reads "connected provider; default core types for customized types:
// checks on (an empty list)". The optional parts appear only when set.
std::string ScreenSettings::Describe() const {
  std::vector<std::string> parts;
  parts.push_back(_Provider.empty() ? "connected provider" : "provider " + _Provider);
  // "none" would read as "not set": say which of the two it is.
  std::string defaults = "default core types for customized types: ";
  if (_NoCheck) {
    defaults += "not set (no checks)";
  } else if (_DefaultCoreTypes.empty()) {
    defaults += "checks on (an empty list)";
  } else {
    std::vector<std::string> names;
    for (int value : _DefaultCoreTypes) names.push_back(CoreTypeIdentifier(value));
    defaults += Join(names, ", ") + " (checks on)";
  }
  parts.push_back(defaults);
  if (!_Types.empty()) parts.push_back("explicit types: " + Join(_Types, ", "));
  if (!_Modelers.empty()) parts.push_back("modelers: " + Join(_Modelers, ", "));
  if (!_CoreTypes.empty()) parts.push_back("core types: " + Join(_CoreTypes, ", "));
  // Tests whether a mask was given, not its value, so a mask of 0 is shown too.
  if (_Mask) parts.push_back("mask " + std::to_string(*_Mask));
  if (_Zorbel) parts.push_back("new typing mode");
  return Join(parts, "; ");
}

// The keys keep the order in which they are written here, and all are present whatever the
// options: an unset provider or mask is null, an unset list is an empty array.
nlohmann::ordered_json ScreenSettings::Json() const {
  nlohmann::ordered_json settings;
  settings["provider"] =
      _Provider.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(_Provider);
  nlohmann::ordered_json listings = nlohmann::ordered_json::array();
  if (!_FilterOnly) listings.push_back("query");
  listings.push_back("filter");
  settings["listings"] = listings;
  // Null stands for "not set" and an empty array for "checks on with no default type", the same
  // distinction that Describe puts into words.
  if (_NoCheck) {
    settings["defaultCoreTypesForCusto"] = nullptr;
  } else {
    nlohmann::ordered_json defaults = nlohmann::ordered_json::array();
    for (int value : _DefaultCoreTypes) defaults.push_back(CoreTypeIdentifier(value));
    settings["defaultCoreTypesForCusto"] = defaults;
  }
  settings["explicitTypes"] = _Types;
  settings["modelers"] = _Modelers;
  settings["coreTypes"] = _CoreTypes;
  settings["mask"] = _Mask ? nlohmann::ordered_json(*_Mask) : nlohmann::ordered_json();
  settings["newTyping"] = _Zorbel;
  return settings;
}

}  // namespace zeqimm
