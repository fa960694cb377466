#include "TypePicker.h"

#include "modern/Tree.h"

using namespace zeqimm;

// Visibility checks on; a type whose catalogs give no answer is shown.
static const Options kOptions{.defaultCoreTypesForCusto = Options::EveryCoreType()};

std::vector<std::string> TypePicker::Environments() const {
  std::vector<std::string> labels;
  auto tree = Tree::Open(_Root, kOptions);
  if (!tree) return labels;
  for (auto& e : tree->List(Level::Environment).value_or({})) labels.push_back(e.Label());
  return labels;
}

HRESULT TypePicker::Types(const std::string& iEnvironment,
                          std::vector<TypeChoice>& oChoices) const {
  oChoices.clear();
  auto tree = Tree::Open(_Root, kOptions);
  if (!tree) return tree.error().hr;
  auto selected = tree->SelectByDisplayName(Level::Environment, iEnvironment);
  if (!selected) return selected.error().hr;
  // "None" and "failed" both mean nothing to offer to a picker.
  for (auto& e : tree->List(Level::Type).value_or({}))
    oChoices.push_back({std::move(e.name), e.Label()});
  return S_OK;
}
