/*
 * Compares two metadata trees and turns what differs into a list of environment, type, extension
 * and attribute changes that can be counted or written as JSON. Environments, types and extensions
 * are all paired by name with the same helper, and an item with nothing to report is dropped on
 * the way up, so an empty list means that no difference was found. While environments are added,
 * the changes of offer also fill one deduplicated request list per state, and the differences keep
 * indices into it. The order of calls is therefore: clear, add the environment pairs, have the
 * requests answered in their order, attach the answers, then write the JSON. The JSON can also be
 * written without reasons.
 */
#include "compare/TreeComparison.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace zeqimm {

namespace {

// The value is -1, which is no valid index, so positions are tested against it before they are
// cast to std::size_t.
constexpr int kAbsent = TreeComparison::kAbsent;

// Pairs the items of two lists by name: the second list's order, with each
// item found only in the first inserted where the first list had it (after
// the items that precede it there). Each pair holds the two positions
// (kAbsent when the list lacks the item). Names repeated in one list pair
// in order of occurrence.
template <class Item>
std::vector<std::pair<int, int>> Pair(const std::vector<Item>& iBefore,
                                      const std::vector<Item>& iAfter) {
  std::unordered_map<std::string, std::vector<int>> before;
  // Filled from the back so that each name's positions are stacked in descending order: back() is
  // then the earliest occurrence not yet paired, and pop_back() takes it without shifting the
  // others.
  for (std::size_t i = iBefore.size(); i-- > 0;) {
    before[iBefore[i].name].push_back(static_cast<int>(i));
  }
  // The pairing is kept in both directions: partner tells which first-list items are shared and
  // must not be emitted as missing, afterPartner gives the first-list place of a second-list item.
  std::vector<int> partner(iBefore.size(), kAbsent);
  std::vector<int> afterPartner(iAfter.size(), kAbsent);
  for (std::size_t a = 0; a < iAfter.size(); ++a) {
    auto found = before.find(iAfter[a].name);
    if (found == before.end() || found->second.empty()) continue;
    int b = found->second.back();
    found->second.pop_back();
    partner[static_cast<std::size_t>(b)] = static_cast<int>(a);
    afterPartner[a] = b;
  }
  std::vector<std::pair<int, int>> pairs;
  std::size_t next = 0;  // the first item of iBefore not yet placed
  // Emits the items that only the first list has, up to iUpTo. Shared items are skipped because
  // the loop over iAfter emits them. As next only grows, no item is emitted twice, even when a
  // later call asks for a smaller place.
  auto flushBefore = [&](std::size_t iUpTo) {
    for (; next < iUpTo && next < iBefore.size(); ++next) {
      if (partner[next] == kAbsent) pairs.emplace_back(static_cast<int>(next), kAbsent);
    }
  };
  for (std::size_t a = 0; a < iAfter.size(); ++a) {
    int b = afterPartner[a];
    // Before A, B, C and after C, A: C has place 2, so the flush runs over places 0 to 2 and emits
    // B alone; then come C and A. The result is (1, kAbsent), (2, 0), (0, 1). An item found only
    // in the second list flushes nothing.
    if (b != kAbsent) flushBefore(static_cast<std::size_t>(b) + 1);
    pairs.emplace_back(b, static_cast<int>(a));
  }
  // Places the first list's remaining items, which follow its last shared item or, when nothing is
  // shared, are the whole list.
  flushBefore(iBefore.size());
  return pairs;
}

// Marks as moved every item outside a longest run of items that keep their
// relative order. iBeforePositions are the items' places in the first list,
// in the second list's order (distinct, 0 to n-1); iStays tells which item
// keeps its place. Of the longest runs, one that holds the most items that
// keep their place is taken, so that an item is not called moved where it
// stands. O(n log n): a Fenwick tree over the first list's places keeps the
// best run ending below each place.
std::vector<bool> Moved(const std::vector<int>& iBeforePositions, const std::vector<bool>& iStays) {
  struct Best {
    std::size_t length = 0, staying = 0;
    // The sentinel means that no item precedes. It is not below any count, which is what ends the
    // walk back through previous.
    std::size_t last = static_cast<std::size_t>(-1);  // item that ends the run
    // Longer, then more items in place, then ending later: of two types that
    // change places, the one brought forward is the one that moved.
    bool operator<(const Best& iOther) const {
      if (length != iOther.length) return length < iOther.length;
      if (staying != iOther.staying) return staying < iOther.staying;
      return length > 0 && last < iOther.last;
    }
  };
  std::size_t count = iBeforePositions.size();
  // CompareTypes leaves out the types that vanished, so the positions can have gaps and exceed
  // count. The tree is sized by the largest position instead.
  std::size_t places = 0;
  for (int position : iBeforePositions)
    places = std::max(places, static_cast<std::size_t>(position) + 1);
  // Slot 0 stays unused: place p is stored at slot p + 1, as a Fenwick tree's steps need indices
  // from 1.
  std::vector<Best> tree(places + 1);
  std::vector<std::size_t> previous(count, static_cast<std::size_t>(-1));
  Best overall;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t place = static_cast<std::size_t>(iBeforePositions[i]);
    Best below;  // the best run that ends at a place before this one
    // Slots 1 to place cover the places strictly before this one. The expression at & (~at + 1)
    // isolates the lowest set bit, so place 6 reads slots 6 and 4 and then stops.
    for (std::size_t at = place; at > 0; at -= at & (~at + 1)) {
      if (below < tree[at]) below = tree[at];
    }
    Best here{below.length + 1, below.staying + (iStays[i] ? 1 : 0), i};
    // Remembers the run that was extended, so that its members can be found again once the best
    // run is known.
    previous[i] = below.last;
    // Raises the slots whose range includes this place; with 8 places, place 2 updates slots 3, 4
    // and 8. Slots hold maxima that are only ever raised, which is why a prefix query is enough
    // and nothing has to be undone.
    for (std::size_t at = place + 1; at <= places; at += at & (~at + 1)) {
      if (tree[at] < here) tree[at] = here;
    }
    if (overall < here) overall = here;
  }
  std::vector<bool> moved(count, true);
  // Walks the best run from its end to its start. For A, B, C becoming B, A, C the positions are
  // 1, 0, 2: the runs B and A tie at length 1 and the later A wins, C extends it, and B alone
  // stays marked as moved. With no items the loop does not start.
  for (std::size_t i = overall.last; i < count; i = previous[i]) moved[i] = false;
  return moved;
}

// The separator keeps the two parts apart, so that "ab" with "c" does not equal "a" with "bc". As
// nls is part of the identity, an attribute whose nls changed is reported as one removed and one
// added.
std::string AttributeIdentity(const TreeAttribute& iAttribute) {
  return iAttribute.name + '\x1f' + iAttribute.nls;
}

// Attributes removed (in the first list's order), then added.
std::vector<AttributeChange> CompareAttributes(const std::vector<TreeAttribute>& iBefore,
                                               const std::vector<TreeAttribute>& iAfter) {
  // Counts rather than a set, so that repeated attributes are matched one for one. The order of
  // attributes plays no part: a mere reordering gives no change.
  std::unordered_map<std::string, int> counts;
  for (const TreeAttribute& attribute : iAfter) ++counts[AttributeIdentity(attribute)];
  std::vector<AttributeChange> changes;
  // How many of each identity were matched in the first pass. The second pass skips that many
  // occurrences in iAfter and reports the rest as added. With x twice before and once after, one x
  // is matched, the other is removed, and nothing is added.
  std::unordered_map<std::string, int> kept;
  for (const TreeAttribute& attribute : iBefore) {
    std::string identity = AttributeIdentity(attribute);
    auto found = counts.find(identity);
    if (found != counts.end() && found->second > 0) {
      --found->second;
      ++kept[identity];
      continue;
    }
    changes.push_back({Change::Vanishes, attribute});
  }
  for (const TreeAttribute& attribute : iAfter) {
    std::string identity = AttributeIdentity(attribute);
    auto found = kept.find(identity);
    if (found != kept.end() && found->second > 0) {
      --found->second;
      continue;
    }
    changes.push_back({Change::Appears, attribute});
  }
  return changes;
}

// Passes a type's marks through unchanged, where CompareExtensions passes a function that masks
// them.
Offer OfferOf(bool iQuery, bool iFilter) { return Offer{iQuery, iFilter}; }

// A type or an extension as one state lists it, its offers as iOffer
// reads them; the names are those of the later state when both list it
// (TakeAfter comes last).
template <class Difference, class Node, class OfferFunction>
void TakeBefore(Difference& ioDifference, const Node& iNode, OfferFunction iOffer) {
  ioDifference.name = iNode.name;
  ioDifference.nls = iNode.nls;
  ioDifference.before = iOffer(iNode.query, iNode.filter);
  ioDifference.orderBefore = iOffer(iNode.orderQuery, iNode.orderFilter);
}

// Overwrites the names that TakeBefore set, so for an item that both states list it has to be
// called second.
template <class Difference, class Node, class OfferFunction>
void TakeAfter(Difference& ioDifference, const Node& iNode, OfferFunction iOffer) {
  ioDifference.name = iNode.name;
  ioDifference.nls = iNode.nls;
  ioDifference.after = iOffer(iNode.query, iNode.filter);
  ioDifference.orderAfter = iOffer(iNode.orderQuery, iNode.orderFilter);
}

// Extensions are compared within the listings that offer their type in both
// states: a type that leaves a listing takes its extensions with it, which
// its own line already says.
std::vector<ExtensionDifference> CompareExtensions(const TreeType& iBefore,
                                                   const TreeType& iAfter) {
  std::vector<ExtensionDifference> differences;
  // If a type goes from query and filter to filter alone, query is masked in both states. An
  // extension that had both marks and lost query with its type then reads as filter before and
  // after, and is not reported.
  bool query = iBefore.query && iAfter.query;
  bool filter = iBefore.filter && iAfter.filter;
  auto offerOf = [query, filter](bool iQuery, bool iFilter) {
    return Offer{iQuery && query, iFilter && filter};
  };
  for (auto [b, a] : Pair(iBefore.extensions, iAfter.extensions)) {
    ExtensionDifference difference;
    if (b == kAbsent) {
      TakeAfter(difference, iAfter.extensions[static_cast<std::size_t>(a)], offerOf);
      difference.change = Change::Appears;
    } else if (a == kAbsent) {
      TakeBefore(difference, iBefore.extensions[static_cast<std::size_t>(b)], offerOf);
      difference.change = Change::Vanishes;
    } else {
      const TreeExtension& before = iBefore.extensions[static_cast<std::size_t>(b)];
      const TreeExtension& after = iAfter.extensions[static_cast<std::size_t>(a)];
      TakeBefore(difference, before, offerOf);
      TakeAfter(difference, after, offerOf);
      difference.attributes = CompareAttributes(before.attributes, after.attributes);
      // An extension listed in both states is dropped when its masked offer and its attributes are
      // the same.
      if (!difference.OfferChanged() && difference.attributes.empty()) continue;
    }
    // After masking, an extension may be offered in neither state; it is then left out, whatever
    // its attributes.
    if (!difference.before.Offered() && !difference.after.Offered()) continue;
    // An extension that both trees list can still be offered in one state only, so the change is
    // set from the masked offers and not from its presence in the lists.
    if (!difference.before.Offered()) difference.change = Change::Appears;
    if (!difference.after.Offered()) difference.change = Change::Vanishes;
    differences.push_back(std::move(difference));
  }
  return differences;
}

std::vector<TypeDifference> CompareTypes(const TreeEnvironment& iBefore,
                                         const TreeEnvironment& iAfter) {
  std::vector<std::pair<int, int>> pairs = Pair(iBefore.types, iAfter.types);
  std::vector<int> beforePositions;
  std::vector<bool> stays;
  // The shared types are collected in the order of pairs, which for them is the second state's
  // order, as Moved expects. A type stays when its index is the same in both listings.
  for (auto [b, a] : pairs) {
    if (b == kAbsent || a == kAbsent) continue;
    beforePositions.push_back(b);
    stays.push_back(a == b);
  }
  std::vector<bool> moved = Moved(beforePositions, stays);
  // Index into moved, which has one entry per shared pair. The loop below goes through pairs in
  // the same order, so the two stay aligned.
  std::size_t common = 0;
  std::vector<TypeDifference> differences;
  for (auto [b, a] : pairs) {
    TypeDifference difference;
    // Counted from 1, so that 0 can stand for a listing that lacks the type; Json() writes that as
    // null.
    difference.positionBefore = b + 1;
    difference.positionAfter = a + 1;
    if (b == kAbsent) {
      TakeAfter(difference, iAfter.types[static_cast<std::size_t>(a)], OfferOf);
      difference.change = Change::Appears;
      difference.positionBefore = 0;
    } else if (a == kAbsent) {
      TakeBefore(difference, iBefore.types[static_cast<std::size_t>(b)], OfferOf);
      difference.change = Change::Vanishes;
      difference.positionAfter = 0;
    } else {
      const TreeType& before = iBefore.types[static_cast<std::size_t>(b)];
      const TreeType& after = iAfter.types[static_cast<std::size_t>(a)];
      TakeBefore(difference, before, OfferOf);
      TakeAfter(difference, after, OfferOf);
      // The counter has to advance for every shared pair, including those dropped just below;
      // otherwise later types would get the mark of another type.
      difference.moved = moved[common++];
      difference.attributes = CompareAttributes(before.attributes, after.attributes);
      difference.extensions = CompareExtensions(before, after);
      // A position that shifted because other types came or went is not a difference in itself;
      // moved is what counts. Nor do a different nls or different order marks alone keep a type in
      // the list.
      if (!difference.OfferChanged() && !difference.moved && difference.attributes.empty() &&
          difference.extensions.empty()) {
        continue;
      }
    }
    differences.push_back(std::move(difference));
  }
  return differences;
}

// The use whose check tells why the item is offered as it is in a state
// (iMine) after the change from iBefore to iAfter; see ReasonRequests.
bool ForQuery(const Offer& iBefore, const Offer& iAfter, const Offer& iMine) {
  // For an item that goes from query alone to filter alone, the state before is explained by the
  // query check and the state after by the filter check: each state asks about a changed use that
  // it offers.
  bool queryChanged = iBefore.query != iAfter.query;
  bool filterChanged = iBefore.filter != iAfter.filter;
  if (queryChanged && iMine.query) return true;
  if (filterChanged && iMine.filter) return false;
  // No changed use is offered in this state, so a use that still lets the item through is taken,
  // query first.
  if (iMine.query) return true;
  if (iMine.filter) return false;
  // The item is offered nowhere in this state. The check that stopped it is asked for, that of
  // query when query changed and otherwise that of filter.
  return queryChanged;
}

}  // namespace

void TreeComparison::Compare(const MetadataTree& iBefore, const MetadataTree& iAfter) {
  // Starts afresh, so that an object used for a second comparison does not keep the differences
  // and request indices of the first.
  Clear();
  for (auto [b, a] : EnvironmentPairs(iBefore, iAfter)) {
    Add(b == kAbsent ? nullptr : &iBefore.environments[static_cast<std::size_t>(b)],
        a == kAbsent ? nullptr : &iAfter.environments[static_cast<std::size_t>(a)]);
  }
}

std::vector<std::pair<int, int>> TreeComparison::EnvironmentPairs(const MetadataTree& iBefore,
                                                                  const MetadataTree& iAfter) {
  return Pair(iBefore.environments, iAfter.environments);
}

void TreeComparison::Clear() {
  _Environments.clear();
  // Both are emptied together because _Known holds indices into _Requests; clearing one alone
  // would leave indices that point at the wrong request or past the end.
  for (int state = 0; state < 2; ++state) {
    _Requests[state].clear();
    _Known[state].clear();
  }
}

// Appends to what earlier calls found, so differences appear in the order of the calls. A pair
// without differences adds nothing, and requests are shared with the environments added before.
void TreeComparison::Add(const TreeEnvironment* iBefore, const TreeEnvironment* iAfter) {
  if (iBefore == nullptr && iAfter == nullptr) return;
  EnvironmentDifference difference;
  // An environment that one state lacks is reported as a whole: its type count is kept but its
  // types are not listed, so it creates no requests.
  if (iBefore == nullptr) {
    const TreeEnvironment& environment = *iAfter;
    // The values are matched by position to the fields of EnvironmentDifference, here and in the
    // two branches below. Reordering or inserting a field there means changing all three lists.
    difference = {environment.name,         environment.nls,
                  Change::Appears,          false,
                  environment.selected,     0,
                  environment.types.size(), {}};
  } else if (iAfter == nullptr) {
    const TreeEnvironment& environment = *iBefore;
    difference = {environment.name,
                  environment.nls,
                  Change::Vanishes,
                  environment.selected,
                  false,
                  environment.types.size(),
                  0,
                  {}};
  } else {
    const TreeEnvironment& before = *iBefore;
    const TreeEnvironment& after = *iAfter;
    difference = {
        after.name,     after.nls,           Change::Changed,    before.selected,
        after.selected, before.types.size(), after.types.size(), CompareTypes(before, after)};
    // Shared environments are dropped unless their selection or one of their types differs, which
    // is what lets Empty() mean that there are no differences.
    if (difference.selectedBefore == difference.selectedAfter && difference.types.empty()) {
      return;
    }
  }
  // Stored before the requests are made, so that the indices below are written into the stored
  // copy; difference has been moved from and is not read again.
  _Environments.push_back(std::move(difference));

  // One check per name and use, whatever the environments that list it.
  auto request = [&](int iState, const std::string& iName, const Offer& iBefore,
                     const Offer& iAfter, bool iExtension) {
    // The offer of the state being asked about decides the use, so the two states can ask about
    // different uses for the same item.
    bool forQuery = ForQuery(iBefore, iAfter, iState == 0 ? iBefore : iAfter);
    auto key = std::make_tuple(iName, forQuery, iExtension);
    auto found = _Known[iState].find(key);
    // The same type changed in the same way in two environments yields one request, and both
    // differences hold its index.
    if (found != _Known[iState].end()) return found->second;
    _Requests[iState].push_back({iName, forQuery, iExtension});
    // The request was just appended, so its index is the size less one. That index is also the
    // place where AttachReasons looks for the answer.
    _Known[iState].emplace(key, _Requests[iState].size() - 1);
    return _Requests[iState].size() - 1;
  };
  for (TypeDifference& type : _Environments.back().types) {
    for (int state = 0; state < 2; ++state) {
      // A type may be listed for a move, an attribute or an extension alone. Its indices then stay
      // at kNoReason, while its extensions are still looked at.
      if (type.OfferChanged()) {
        type.reasonIndex[state] = request(state, type.name, type.before, type.after, false);
      }
      for (ExtensionDifference& extension : type.extensions) {
        if (!extension.OfferChanged()) continue;
        extension.reasonIndex[state] =
            request(state, extension.name, extension.before, extension.after, true);
      }
    }
  }
}

// The lists must follow the order of ReasonRequests(false) and ReasonRequests(true), since answers
// are found by index alone. It is meant to run after the last Add, when the requests are complete.
void TreeComparison::AttachReasons(const std::vector<VisibilityReason>& iBefore,
                                   const std::vector<VisibilityReason>& iAfter) {
  auto attach = [&](const std::size_t(&iIndex)[2], ItemReasons& oReasons) {
    // kNoReason is the largest std::size_t, so this one test covers both an item without a request
    // and a list that is too short. In either case the reason is left as it was.
    if (iIndex[0] < iBefore.size()) oReasons.before = iBefore[iIndex[0]];
    if (iIndex[1] < iAfter.size()) oReasons.after = iAfter[iIndex[1]];
  };
  for (EnvironmentDifference& environment : _Environments) {
    for (TypeDifference& type : environment.types) {
      attach(type.reasonIndex, type.reasons);
      for (ExtensionDifference& extension : type.extensions) {
        attach(extension.reasonIndex, extension.reasons);
      }
    }
  }
}

// Looks at environments and types; the loss of an extension or an attribute does not make it true.
bool TreeComparison::SomethingVanished() const {
  // Tested per listing, so a type that goes from query and filter to filter alone counts as lost
  // although it is still offered.
  auto lost = [](const Offer& iBefore, const Offer& iAfter) {
    return (iBefore.query && !iAfter.query) || (iBefore.filter && !iAfter.filter);
  };
  for (const EnvironmentDifference& environment : _Environments) {
    // The types of a vanished environment are not listed, so their number has to be tested here.
    // An environment that is no longer selected counts like one that vanished, provided that it
    // had types.
    if (environment.typesBefore > 0 &&
        (environment.change == Change::Vanishes ||
         (environment.selectedBefore && !environment.selectedAfter))) {
      return true;
    }
    for (const TypeDifference& type : environment.types) {
      if (lost(type.before, type.after)) return true;
    }
  }
  return false;
}

// One type can add several: a changed offer, a move, two attributes and an extension with a
// changed offer make 5. An environment that appears or vanishes adds 1, however many types it has.
std::size_t TreeComparison::Count() const {
  std::size_t count = 0;
  for (const EnvironmentDifference& environment : _Environments) {
    if (environment.change != Change::Changed ||
        environment.selectedBefore != environment.selectedAfter) {
      ++count;
    }
    for (const TypeDifference& type : environment.types) {
      if (type.OfferChanged()) ++count;
      if (type.moved) ++count;
      count += type.attributes.size();
      for (const ExtensionDifference& extension : type.extensions) {
        if (extension.OfferChanged()) ++count;
        count += extension.attributes.size();
      }
    }
  }
  return count;
}

namespace {

const char* ChangeName(Change iChange) {
  switch (iChange) {
    case Change::Appears:
      return "appears";
    case Change::Vanishes:
      return "vanishes";
    case Change::Changed:
      return "changed";
  }
  // Reached only by a value outside the enumerators; it keeps a return on every path.
  return "changed";
}

nlohmann::ordered_json OfferJson(const Offer& iOffer) {
  // An item not offered in a state is written as null rather than as an object with two false
  // marks.
  if (!iOffer.Offered()) return nullptr;
  return {{"query", iOffer.query}, {"filter", iOffer.filter}};
}

nlohmann::ordered_json AttributesJson(const std::vector<AttributeChange>& iChanges) {
  // Created as an array explicitly, so that an empty list is written as [] and not as null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const AttributeChange& change : iChanges) {
    list.push_back({{"name", change.attribute.name},
                    {"nls", change.attribute.nls},
                    {"change", change.change == Change::Appears ? "added" : "removed"}});
  }
  return list;
}

// The uses whose offer depends on the order of the checks in each state;
// left out when none.
void OrderJson(const Offer& iBefore, const Offer& iAfter, nlohmann::ordered_json& ioItem) {
  auto uses = [](const Offer& iOffer) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    if (iOffer.query) list.push_back("query");
    if (iOffer.filter) list.push_back("filter");
    return list;
  };
  // Each state is tested on its own, so one key can be present without the other.
  if (iBefore.Offered()) ioItem["orderDependentBefore"] = uses(iBefore);
  if (iAfter.Offered()) ioItem["orderDependentAfter"] = uses(iAfter);
}

void ReasonsJson(const ItemReasons& iReasons, nlohmann::ordered_json& ioItem) {
  // The keys are present only for reasons that AttachReasons filled in.
  if (iReasons.before) ioItem["reasonBefore"] = iReasons.before->Json();
  if (iReasons.after) ioItem["reasonAfter"] = iReasons.after->Json();
}

}  // namespace

// Builds the document from the inside out: extensions into their type, types into their
// environment. What Add dropped does not appear.
nlohmann::ordered_json TreeComparison::Json() const {
  nlohmann::ordered_json environments = nlohmann::ordered_json::array();
  for (const EnvironmentDifference& environment : _Environments) {
    nlohmann::ordered_json types = nlohmann::ordered_json::array();
    for (const TypeDifference& type : environment.types) {
      nlohmann::ordered_json extensions = nlohmann::ordered_json::array();
      for (const ExtensionDifference& extension : type.extensions) {
        nlohmann::ordered_json item = {{"name", extension.name},
                                       {"nls", extension.nls},
                                       {"change", ChangeName(extension.change)},
                                       {"before", OfferJson(extension.before)},
                                       {"after", OfferJson(extension.after)},
                                       {"attributes", AttributesJson(extension.attributes)}};
        // ordered_json keeps the order of insertion, so these optional keys come after the fixed
        // ones.
        OrderJson(extension.orderBefore, extension.orderAfter, item);
        ReasonsJson(extension.reasons, item);
        extensions.push_back(std::move(item));
      }
      // Both branches of the position values are wrapped in ordered_json because the conditional
      // operator needs one common type for a number and null.
      nlohmann::ordered_json item = {
          {"name", type.name},
          {"nls", type.nls},
          {"change", ChangeName(type.change)},
          {"before", OfferJson(type.before)},
          {"after", OfferJson(type.after)},
          {"positionBefore", type.positionBefore > 0 ? nlohmann::ordered_json(type.positionBefore)
                                                     : nlohmann::ordered_json(nullptr)},
          {"positionAfter", type.positionAfter > 0 ? nlohmann::ordered_json(type.positionAfter)
                                                   : nlohmann::ordered_json(nullptr)},
          {"moved", type.moved},
          {"attributes", AttributesJson(type.attributes)},
          {"extensions", extensions}};
      OrderJson(type.orderBefore, type.orderAfter, item);
      ReasonsJson(type.reasons, item);
      types.push_back(std::move(item));
    }
    // The selection is written as null for the state that lacks the environment, because the false
    // stored there by Add is a filler and not a mark that was read.
    environments.push_back(
        {{"name", environment.name},
         {"nls", environment.nls},
         {"change", ChangeName(environment.change)},
         {"selectedBefore", environment.change == Change::Appears
                                ? nlohmann::ordered_json(nullptr)
                                : nlohmann::ordered_json(environment.selectedBefore)},
         {"selectedAfter", environment.change == Change::Vanishes
                               ? nlohmann::ordered_json(nullptr)
                               : nlohmann::ordered_json(environment.selectedAfter)},
         {"typesBefore", environment.typesBefore},
         {"typesAfter", environment.typesAfter},
         {"types", types}});
  }
  return environments;
}

}  // namespace zeqimm
