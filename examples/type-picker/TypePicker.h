// TypePicker is the model of a search screen's type picker: the environments
// a user chooses from, then the types of the chosen one that a query may
// offer, each with its display name. It reads everything through
// ZEQImmMetadataEnv, which it creates and releases itself.
#ifndef TYPE_PICKER_H
#define TYPE_PICKER_H

#include <string>
#include <vector>

#include "ZEQTypes.h"

struct TypeChoice {
  std::string name;   // internal name, what the screen passes on
  std::string label;  // display name, what the user reads
};

class TypePicker {
 public:
  // iRoot names the listing: "FILTER" gives the filter listing, any other
  // name the query listing.
  explicit TypePicker(std::string iRoot = "BROWSE") : _Root(std::move(iRoot)) {}

  // The environments' display names, in the repository's order; an empty
  // list when there are none or the listing failed.
  std::vector<std::string> Environments() const;

  // The types of the environment whose display name is iEnvironment. S_OK
  // (possibly with no type), or the failure of the selection.
  HRESULT Types(const std::string& iEnvironment, std::vector<TypeChoice>& oChoices) const;

 private:
  std::string _Root;
};

#endif
