#include "TypePicker.h"

#include <new>

#include "ZEQImmMetadataEnv.h"

namespace {

// A new environment object, set up as a screen sets one up: settings first,
// since a setting given after a listing is stored (S_OK) but the types
// already listed are not checked again.
ZEQImmMetadataEnv* NewEnv(const std::string& iRoot) {
  auto* env = new (std::nothrow) ZEQImmMetadataEnv(ZEQString(iRoot.c_str()));
  if (env == nullptr) return nullptr;
  // Types are checked against their visibility catalogs only once default
  // core types for customized types are set. A type whose catalogs give no
  // answer is then shown when its core type is in this list: here, all six.
  ZEQRawCollint defaults;
  for (int core = 0; core < 6; ++core) defaults.Append(core);
  env->SetDefaultCoreTypesForCusto(&defaults);
  return env;
}

std::string Utf8(const ZEQUnicodeString& iText) { return iText.ConvertToChar().Std(); }

}  // namespace

std::vector<std::string> TypePicker::Environments() const {
  std::vector<std::string> labels;
  ZEQImmMetadataEnv* env = NewEnv(_Root);
  if (env == nullptr) return labels;
  // The list belongs to the tree: copy it before releasing the object.
  ZEQListValZEQUnicodeString* names = nullptr;
  if (env->GetEnvironments(names) > 0) {
    for (const ZEQUnicodeString& name : *names) labels.push_back(Utf8(name));
  }
  env->Release();
  return labels;
}

HRESULT TypePicker::Types(const std::string& iEnvironment,
                          std::vector<TypeChoice>& oChoices) const {
  oChoices.clear();
  ZEQImmMetadataEnv* env = NewEnv(_Root);
  if (env == nullptr) return E_OUTOFMEMORY;
  // By display name: case-sensitive, the first environment of that name.
  HRESULT hr = env->SetEnvironment(ZEQUnicodeString(ZEQString(iEnvironment.c_str())));
  if (FAILED(hr)) {
    env->Release();
    return hr;
  }
  // An empty type list counts -1, like a failed one; both mean "nothing to
  // offer" to a picker.
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* labels = nullptr;
  int count = env->GetTypes(names);
  if (count > 0 && env->GetTypes(labels) == count) {
    for (int i = 1; i <= count; ++i) {
      oChoices.push_back({(*names)[i].Std(), Utf8((*labels)[i])});
    }
  }
  env->Release();
  return S_OK;
}
