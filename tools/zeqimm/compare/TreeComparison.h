// TreeComparison compares the trees that a search screen gets in two
// repository states (each read by a StateProcess): per environment, the
// types that appear, vanish or change marks (which listings offer them),
// the types that move in the presentation order, and the attributes and
// extensions added or removed under a type offered in both; environments
// that appear or vanish. It also names the types whose visibility changed,
// so that their reasons can be read in each state and attached. Plain data;
// linear in the size of the trees.
#ifndef ZEQIMM_TOOL_TREE_COMPARISON_H
#define ZEQIMM_TOOL_TREE_COMPARISON_H

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "compare/StateProcess.h"
#include "reading/MetadataTree.h"
#include "reasons/VisibilityReason.h"

namespace zeqimm {

// Which listings offer an item; both false: not offered (absent).
struct Offer {
  bool query = false, filter = false;
  bool Offered() const { return query || filter; }
  bool operator==(const Offer& iOther) const {
    return query == iOther.query && filter == iOther.filter;
  }
};

enum class Change { Appears, Vanishes, Changed };

inline constexpr std::size_t kNoReason = static_cast<std::size_t>(-1);

struct ItemReasons {
  std::optional<VisibilityReason> before, after;
};

struct AttributeChange {
  Change change;  // Appears or Vanishes
  TreeAttribute attribute;
};

struct ExtensionDifference {
  std::string name, nls;
  Change change = Change::Changed;
  Offer before, after;
  Offer orderBefore, orderAfter;  // as TypeDifference's
  std::vector<AttributeChange> attributes;
  ItemReasons reasons;                                  // when the offer changed
  std::size_t reasonIndex[2] = {kNoReason, kNoReason};  // per state
  bool OfferChanged() const { return !(before == after); }
};

struct TypeDifference {
  std::string name, nls;
  Change change = Change::Changed;
  Offer before, after;
  int positionBefore = 0, positionAfter = 0;  // 1-based place in the environment's listing
  // The uses whose offer depends on the order of the checks, per state.
  Offer orderBefore, orderAfter;
  bool moved = false;
  std::vector<AttributeChange> attributes;
  std::vector<ExtensionDifference> extensions;
  ItemReasons reasons;                                  // when the offer changed
  std::size_t reasonIndex[2] = {kNoReason, kNoReason};  // per state
  bool OfferChanged() const { return !(before == after); }
};

struct EnvironmentDifference {
  std::string name, nls;
  Change change = Change::Changed;
  bool selectedBefore = true, selectedAfter = true;
  std::size_t typesBefore = 0, typesAfter = 0;
  std::vector<TypeDifference> types;
};

class TreeComparison {
 public:
  static constexpr int kAbsent = -1;

  // iBefore and iAfter as read in the two states.
  void Compare(const MetadataTree& iBefore, const MetadataTree& iAfter);

  // The same an environment at a time, for trees read so: the pairs of
  // environments to compare, in order (positions in each tree's
  // environments, kAbsent where a state lacks it; the types are not
  // read), then Add for each pair, after Clear.
  static std::vector<std::pair<int, int>> EnvironmentPairs(const MetadataTree& iBefore,
                                                           const MetadataTree& iAfter);
  void Clear();
  // null: the state lacks the environment.
  void Add(const TreeEnvironment* iBefore, const TreeEnvironment* iAfter);

  // The checks whose reasons explain the changes of offer, in the state
  // before (iAfter false) or after: one request per type or extension name
  // and use. The use is that of a listing that changed and offers the item
  // in that state, else of any listing that offers it there, else of the
  // first listing that changed: what let the item through, or what stopped
  // it.
  const std::vector<ReasonRequest>& ReasonRequests(bool iAfter) const {
    return _Requests[iAfter ? 1 : 0];
  }
  // Attaches the reasons read for ReasonRequests() in each state.
  void AttachReasons(const std::vector<VisibilityReason>& iBefore,
                     const std::vector<VisibilityReason>& iAfter);

  const std::vector<EnvironmentDifference>& Environments() const { return _Environments; }
  bool Empty() const { return _Environments.empty(); }
  // Something left a listing: an environment that offered types vanished, a
  // type vanished, or a listing no longer offers it.
  bool SomethingVanished() const;
  // The number of differences (lines of the text report that start with a
  // sign).
  std::size_t Count() const;

  // The environments' differences as JSON (the "environments" array of
  // `zeqimm diff --json`).
  nlohmann::ordered_json Json() const;

 private:
  std::vector<EnvironmentDifference> _Environments;
  std::vector<ReasonRequest> _Requests[2];
  std::map<std::tuple<std::string, bool, bool>, std::size_t> _Known[2];  // request per check
};

}  // namespace zeqimm

#endif
