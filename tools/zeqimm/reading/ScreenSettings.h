// ScreenSettings holds the settings that a search screen gives the library
// (provider in context, explicit types, modelers, core types, default core
// types for customized types, attribute mask), registers them as command
// options, checks them against the model and applies them to a new
// ZEQImmMetadataEnv. browse and explain share it, so both see the tree the
// same screen would see.
#ifndef ZEQIMM_TOOL_SCREEN_SETTINGS_H
#define ZEQIMM_TOOL_SCREEN_SETTINGS_H

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ZEQModel.h"

namespace CLI {
class App;
}
class ZEQImmMetadataEnv;

namespace zeqimm {

class ScreenSettings {
 public:
  // Options common to browse and explain; iFull adds those that only change
  // the listing (types, modelers, core types, mask).
  void AddOptions(CLI::App& ioCommand, bool iFull);

  // Parses the option texts and checks every name against the model and the
  // platform. oError names the first problem.
  bool Resolve(const ZEQModel& iModel, std::string& oError);
  // A provider that the model does not know passes Resolve (a state
  // compared with another that knows it); ProviderKnown then tells.
  void AcceptUnknownProvider() { _AcceptUnknownProvider = true; }
  bool ProviderKnown() const { return _ProviderKnown; }

  // A new environment object (one reference for the caller) whose root is
  // named iRootName, with every setting applied; null when it cannot be
  // created. iChecked false leaves the default core types unset, so that
  // the listing shows every candidate type unchecked.
  ZEQImmMetadataEnv* CreateEnvironment(const char* iRootName, bool iChecked = true) const;

  const std::string& Provider() const { return _Provider; }
  bool FilterOnly() const { return _FilterOnly; }
  bool Checked() const { return !_NoCheck; }
  const std::vector<int>& DefaultCoreTypes() const { return _DefaultCoreTypes; }
  std::optional<short> Mask() const { return _Mask; }
  bool Zorbel() const { return _Zorbel; }

  // One line describing the settings in force, for the human output.
  std::string Describe() const;
  // The same as JSON fields (documented in docs/schemas/settings.md); the
  // commands add their own (model, environment) in front.
  nlohmann::ordered_json Json() const;

 private:
  std::string _Provider;
  bool _FilterOnly = false;
  std::string _TypesText, _ModelersText, _CoreTypesText, _DefaultCoreTypesText;
  bool _NoCheck = false;
  std::optional<long> _MaskValue;
  bool _Zorbel = false;
  bool _AcceptUnknownProvider = false;
  bool _ProviderKnown = true;

  std::vector<std::string> _Types, _Modelers, _CoreTypes;
  std::vector<int> _DefaultCoreTypes;
  std::optional<short> _Mask;
};

}  // namespace zeqimm

#endif
