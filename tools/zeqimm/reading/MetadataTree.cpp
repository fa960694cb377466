#include "reading/MetadataTree.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "ZEQImmMetadataEnv.h"
#include "output/Progress.h"
#include "output/Text.h"
#include "reading/ScreenSettings.h"

namespace zeqimm {

namespace {

// Releases the environment object (and with it the whole tree) on every way
// out.
struct EnvironmentHolder {
  ZEQImmMetadataEnv* env = nullptr;
  ~EnvironmentHolder() { Release(); }
  void Release() {
    if (env) env->Release();
    env = nullptr;
  }
};

std::vector<std::string> Names(const ZEQListValZEQString* iList) {
  std::vector<std::string> names;
  if (iList == nullptr) return names;
  names.reserve(static_cast<std::size_t>(iList->Size()));
  for (const ZEQString& name : *iList) names.push_back(name.Std());
  return names;
}

std::vector<std::string> Names(const ZEQListValZEQUnicodeString* iList) {
  std::vector<std::string> names;
  if (iList == nullptr) return names;
  names.reserve(static_cast<std::size_t>(iList->Size()));
  for (const ZEQUnicodeString& name : *iList) names.push_back(Utf8(name));
  return names;
}

// Pairs names with display names; a shorter display list leaves "".
std::vector<TreeAttribute> Pair(std::vector<std::string> iNames,
                                std::vector<std::string> iNLSNames) {
  std::vector<TreeAttribute> pairs;
  pairs.reserve(iNames.size());
  for (std::size_t i = 0; i < iNames.size(); ++i) {
    pairs.push_back(
        {std::move(iNames[i]), i < iNLSNames.size() ? std::move(iNLSNames[i]) : std::string()});
  }
  return pairs;
}

std::vector<TreeAttribute> TypeAttributes(ZEQImmMetadataEnv& iEnv) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  iEnv.GetAttributes(names);
  iEnv.GetAttributes(nlsNames);
  return Pair(Names(names), Names(nlsNames));
}

std::vector<TreeAttribute> ExtensionAttributes(ZEQImmMetadataEnv& iEnv) {
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  iEnv.GetExtensionAttributes(names);
  iEnv.GetExtensionAttributes(nlsNames);
  return Pair(Names(names), Names(nlsNames));
}

std::vector<TreeExtension> Extensions(ZEQImmMetadataEnv& iEnv) {
  std::vector<TreeExtension> extensions;
  if (iEnv.GetExtensionsCount() < 1) return extensions;
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  iEnv.GetExtensions(names);
  iEnv.GetExtensions(nlsNames);
  for (TreeAttribute& pair : Pair(Names(names), Names(nlsNames))) {
    TreeExtension extension{
        std::move(pair.name), std::move(pair.nls), false, false, {}, false, false};
    int index = static_cast<int>(extensions.size()) + 1;
    if (SUCCEEDED(iEnv.SetExtension(index))) extension.attributes = ExtensionAttributes(iEnv);
    extensions.push_back(std::move(extension));
  }
  return extensions;
}

template <class Item>
bool SameNames(const std::vector<Item>& iItems, const std::vector<Item>& iMore) {
  if (iItems.size() != iMore.size()) return false;
  for (std::size_t i = 0; i < iItems.size(); ++i) {
    if (iItems[i].name != iMore[i].name) return false;
  }
  return true;
}

// Merges iMore into ioItems: an item already there (by name, each matched
// once, the first unmatched one first) is marked with iMark(item, position
// in iMore); the others are marked and inserted after the item that
// precedes them in iMore. Names are looked up in a hash table and the
// inserted items are gathered by the item they follow, so that merging
// listings of any size is linear.
template <class Item, class Mark>
void Merge(std::vector<Item>& ioItems, std::vector<Item> iMore, Mark iMark) {
  // The usual cases, without a table: nothing yet, or the same names in
  // the same order (each then matches the item at its own position).
  if (ioItems.empty()) {
    for (std::size_t m = 0; m < iMore.size(); ++m) iMark(iMore[m], static_cast<int>(m) + 1);
    ioItems = std::move(iMore);
    return;
  }
  if (SameNames(ioItems, iMore)) {
    for (std::size_t m = 0; m < iMore.size(); ++m) iMark(ioItems[m], static_cast<int>(m) + 1);
    return;
  }
  struct Positions {
    std::vector<std::size_t> at;  // of the items of this name, in order
    std::size_t next = 0;         // the first one not matched yet
  };
  std::unordered_map<std::string_view, Positions> byName;
  byName.reserve(ioItems.size());
  for (std::size_t i = 0; i < ioItems.size(); ++i) byName[ioItems[i].name].at.push_back(i);

  // added[0]: in front of every item; added[i + 1]: after item i.
  std::vector<std::vector<Item>> added(ioItems.size() + 1);
  bool anyAdded = false;
  std::size_t group = 0;
  for (std::size_t m = 0; m < iMore.size(); ++m) {
    int position = static_cast<int>(m) + 1;
    auto found = byName.find(iMore[m].name);
    if (found != byName.end() && found->second.next < found->second.at.size()) {
      std::size_t i = found->second.at[found->second.next++];
      iMark(ioItems[i], position);
      group = i + 1;
      continue;
    }
    Item item = std::move(iMore[m]);
    iMark(item, position);
    added[group].push_back(std::move(item));
    anyAdded = true;
  }
  if (!anyAdded) return;

  std::vector<Item> merged;
  merged.reserve(ioItems.size() + iMore.size());
  for (std::size_t i = 0; i <= ioItems.size(); ++i) {
    if (i > 0) merged.push_back(std::move(ioItems[i - 1]));
    for (Item& item : added[i]) merged.push_back(std::move(item));
  }
  ioItems = std::move(merged);
}

// What one listing offers: per environment, the type names in order (names
// and display names only, until they are merged).
struct ListedEnvironment {
  std::string name, nls;
  bool selected = true;
  std::vector<TreeAttribute> types;
};

struct Listing {
  EnvironmentHolder holder;
  std::vector<ListedEnvironment> environments;
  int count = 0;
};

bool RunListing(const ScreenSettings& iSettings, const char* iRoot, Listing& oListing) {
  oListing.holder.env = iSettings.CreateEnvironment(iRoot);
  ZEQImmMetadataEnv* env = oListing.holder.env;
  if (env == nullptr) return false;
  oListing.count = env->GetEnvironmentsCount();
  ZEQListValZEQString* names = nullptr;
  ZEQListValZEQUnicodeString* nlsNames = nullptr;
  env->GetEnvironments(names);
  env->GetEnvironments(nlsNames);
  std::vector<TreeAttribute> pairs = Pair(Names(names), Names(nlsNames));
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    ListedEnvironment environment{pairs[i].name, pairs[i].nls, true, {}};
    environment.selected = SUCCEEDED(env->SetEnvironment(static_cast<int>(i) + 1));
    if (environment.selected) {
      ZEQListValZEQString* typeNames = nullptr;
      ZEQListValZEQUnicodeString* typeNLSNames = nullptr;
      env->GetTypes(typeNames);
      env->GetTypes(typeNLSNames);
      environment.types = Pair(Names(typeNames), Names(typeNLSNames));
    }
    oListing.environments.push_back(std::move(environment));
  }
  return true;
}

// A type of the merged listing and its position in each listing (0: absent).
struct Candidate {
  std::string name;
  TreeType type;
  int query = 0, filter = 0;
};

// The listing's types are not needed once they are candidates.
std::vector<Candidate> Candidates(std::vector<TreeAttribute>& ioTypes) {
  std::vector<Candidate> candidates;
  candidates.reserve(ioTypes.size());
  for (TreeAttribute& type : ioTypes) {
    std::string name = type.name;
    candidates.push_back(
        {std::move(name), {std::move(type.name), std::move(type.nls), false, false, {}, {}}, 0, 0});
  }
  return candidates;
}

// Selects type iIndex of environment iEnvIndex; false when it cannot.
bool Select(ZEQImmMetadataEnv& iEnv, int iEnvIndex, int iIndex, const ScreenSettings& iSettings) {
  if (FAILED(iEnv.SetEnvironment(iEnvIndex)) || FAILED(iEnv.SetType(iIndex))) return false;
  if (iSettings.Mask()) iEnv.SetTypeMask(*iSettings.Mask());
  return true;
}

// Attributes from the first listing that offers the type; extensions from
// both, marked with the listings that offer them.
void ReadDetails(Listing& iQuery, Listing& iFilter, int iEnvIndex, const ScreenSettings& iSettings,
                 Candidate& ioCandidate) {
  TreeType& type = ioCandidate.type;
  bool attributesRead = false;
  if (ioCandidate.query > 0 &&
      Select(*iQuery.holder.env, iEnvIndex, ioCandidate.query, iSettings)) {
    type.attributes = TypeAttributes(*iQuery.holder.env);
    attributesRead = true;
    Merge(type.extensions, Extensions(*iQuery.holder.env),
          [](TreeExtension& ioExtension, int) { ioExtension.query = true; });
  }
  if (ioCandidate.filter > 0 &&
      Select(*iFilter.holder.env, iEnvIndex, ioCandidate.filter, iSettings)) {
    if (!attributesRead) type.attributes = TypeAttributes(*iFilter.holder.env);
    Merge(type.extensions, Extensions(*iFilter.holder.env),
          [](TreeExtension& ioExtension, int) { ioExtension.filter = true; });
  }
}

// Releases the listings (the filter's first, as their holders would): some
// million small nodes for a large model. glibc's fast bins would hold them
// and merge them all again on every large free, a fifth of a browse's run;
// they are switched off from here on, so that each block is merged as it is
// freed.
void ReleaseListings(Listing& ioQuery, Listing& ioFilter) {
#ifdef M_MXFAST
  mallopt(M_MXFAST, 0);
#endif
  ioFilter.holder.Release();
  ioQuery.holder.Release();
}

// Gathers the whole tree.
class TreeCollector : public TreeSink {
 public:
  explicit TreeCollector(MetadataTree& oTree) : _Tree(oTree) {}
  void Begin(const MetadataTree&) override {}
  void Environment(const TreeEnvironment& iEnvironment, std::size_t iTypeCount) override {
    _Tree.environments.push_back(iEnvironment);
    _Tree.environments.back().types.reserve(iTypeCount);
  }
  void Type(TreeType& ioType) override {
    _Tree.environments.back().types.push_back(std::move(ioType));
  }

 private:
  MetadataTree& _Tree;
};

}  // namespace

bool MetadataTreeReader::Read(const std::string& iEnvironment, MetadataTree& oTree,
                              std::string& oError) {
  TreeCollector collector(oTree);
  return Read(iEnvironment, oTree, collector, oError);
}

bool MetadataTreeReader::Read(const std::string& iEnvironment, MetadataTree& oHeader,
                              TreeSink& ioSink, std::string& oError) {
  Listing query, filter;
  oHeader.queryListing = !_Settings.FilterOnly();
  oHeader.filterListing = true;
  std::optional<Progress> listing;
  listing.emplace("listing the types for query");
  if (oHeader.queryListing && !RunListing(_Settings, "BROWSE", query)) {
    oError = "cannot create the environment object";
    return false;
  }
  listing.emplace("listing the types for filter");
  if (!RunListing(_Settings, "FILTER", filter)) {
    oError = "cannot create the environment object";
    return false;
  }
  Listing& first = oHeader.queryListing ? query : filter;
  oHeader.environmentCount = first.count;
  bool known = iEnvironment.empty();
  for (const ListedEnvironment& environment : first.environments) {
    known = known || environment.name == iEnvironment;
  }
  if (!known) {
    listing.reset();
    ReleaseListings(query, filter);
    std::vector<std::string> names;
    for (const ListedEnvironment& environment : first.environments) {
      names.push_back(environment.name);
    }
    oError =
        "unknown environment '" + ShownInput(iEnvironment) + "'" + DidYouMean(iEnvironment, names);
    return false;
  }
  MetadataTree header{oHeader.queryListing, oHeader.filterListing, oHeader.environmentCount, {}};
  for (const ListedEnvironment& environment : first.environments) {
    if (!iEnvironment.empty() && environment.name != iEnvironment) continue;
    header.environments.push_back({environment.name, environment.nls, environment.selected, {}});
  }
  ioSink.Begin(header);

  for (std::size_t e = 0; e < first.environments.size(); ++e) {
    ListedEnvironment& listed = first.environments[e];
    if (!iEnvironment.empty() && listed.name != iEnvironment) continue;
    // The query listing's order, with the filter-only types inserted after
    // the type that precedes them in the filter listing.
    std::vector<Candidate> candidates;
    if (oHeader.queryListing) {
      Merge(candidates, Candidates(listed.types), [](Candidate& ioCandidate, int iPosition) {
        ioCandidate.type.query = true;
        ioCandidate.query = iPosition;
      });
    }
    if (e < filter.environments.size()) {
      Merge(candidates, Candidates(filter.environments[e].types),
            [](Candidate& ioCandidate, int iPosition) {
              ioCandidate.type.filter = true;
              ioCandidate.filter = iPosition;
            });
    }
    // The listings' names are in the candidates now.
    listed.types = {};
    if (e < filter.environments.size()) filter.environments[e].types = {};
    listing.reset();
    ioSink.Environment(TreeEnvironment{listed.name, listed.nls, listed.selected, {}},
                       candidates.size());
    Progress reading("reading the types of " + listed.name, static_cast<long>(candidates.size()));
    long done = 0;
    for (Candidate& candidate : candidates) {
      reading.Update(done++);
      ReadDetails(query, filter, static_cast<int>(e) + 1, _Settings, candidate);
      ioSink.Type(candidate.type);
      // What the sink left of the type goes now, not with the environment.
      candidate = Candidate();
    }
    ioSink.EndEnvironment();
  }
  ReleaseListings(query, filter);
  return true;
}

}  // namespace zeqimm
