/*
 * Commands stand in a vector in the order they were added, while a map takes a name to its
 * position for exact, case-sensitive lookup. Suggest instead scans the vector for a near miss by
 * edit distance. Adding may move the vector's storage, so a pointer from Find holds only until the
 * next Add.
 */
#include "script/ScriptCommandTable.h"

#include <algorithm>

#include "output/Text.h"

namespace zeqimm {

namespace {

// Edit distance, for suggestions; names are short.
std::size_t Distance(const std::string& iA, const std::string& iB) {
  std::vector<std::size_t> row(iB.size() + 1);
  for (std::size_t j = 0; j <= iB.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= iA.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= iB.size(); ++j) {
      std::size_t above = row[j];
      std::size_t cost = iA[i - 1] == iB[j - 1] ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
      diagonal = above;
    }
  }
  return row[iB.size()];
}

}  // namespace

void ScriptCommandTable::Add(ScriptCommandEntry iEntry) {
  _Index[iEntry.name] = _Entries.size();
  _Entries.push_back(std::move(iEntry));
}

const ScriptCommandEntry* ScriptCommandTable::Find(const std::string& iName) const {
  auto found = _Index.find(iName);
  return found == _Index.end() ? nullptr : &_Entries[found->second];
}

std::vector<std::string> ScriptCommandTable::Names() const {
  std::vector<std::string> names;
  for (const ScriptCommandEntry& entry : _Entries) names.push_back(entry.name);
  return names;
}

std::string ScriptCommandTable::Suggest(const std::string& iName) const {
  std::string best;
  // Apart from a match in another letter case, only a distance below 3 is accepted, and a tie
  // keeps the earlier entry: hepl is two edits from help.
  std::size_t bestDistance = 3;
  for (const ScriptCommandEntry& entry : _Entries) {
    if (EqualsIgnoringCase(entry.name, iName)) return entry.name;
    std::size_t distance = Distance(entry.name, iName);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = entry.name;
    }
  }
  return best;
}

}  // namespace zeqimm
