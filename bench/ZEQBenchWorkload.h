// Generated workloads of the benchmarks: the stand-in's generated
// repository (ZEQModelGenerator) of N types in one environment, with the
// visibility catalogs of one type in ten, written at run time under a
// temporary directory that the benchmark program owns.
//
// Types come in groups of ten. The first of a group (its head) has a
// visibility catalog saying "queriable"; the nine others have none and
// inherit from the head, their parent dictionary type. Every type has ten
// attributes and one extension.
//
// Each workload has its own name prefix, so that the process-wide visibility
// cache never answers one workload with entries of another.
#ifndef ZEQ_BENCH_WORKLOAD_H
#define ZEQ_BENCH_WORKLOAD_H

#include <string>
#include <vector>

#include "ZEQModel.h"
#include "ZEQModelGenerator.h"

namespace zeqbench {

constexpr int kGroupSize = 10;
constexpr int kAttributesPerType = ZEQModelGenerator::kAttributesPerType;
constexpr int kModelers = ZEQModelGenerator::kModelers;
constexpr const char* kRootName = "BenchSearch";
constexpr const char* kConnectedProvider = "BenchRepository";

enum class Listing {
  Classic,     // modelers and core types, classic typing mode
  Dictionary,  // dictionary types of the new typing mode's listing
};

const char* ListingName(Listing iListing);

struct Workload {
  Listing listing = Listing::Classic;
  int size = 0;
  std::string prefix;
  std::string environment;
  std::vector<std::string> typeIds;   // model order, which is the listing order
  std::vector<std::string> chainIds;  // a deep chain's types, the top one first
  // The catalog directories, searched in this order, then the default one.
  std::vector<std::string> directories;
  ZEQModel model;
};

// Creates the process's temporary directory and the default catalog
// location (ZEQ_RSC_DEFAULT_DIR), which holds no catalog. Call once, before
// any workload is made.
void SetUpCatalogRoot();
// Removes everything SetUpCatalogRoot and MakeWorkload wrote.
void RemoveCatalogRoot();
const std::string& DefaultCatalogDirectory();

// Builds the model and writes its catalogs. iPrefix names every entry and
// must differ between workloads.
Workload MakeWorkload(Listing iListing, int iSize, const std::string& iPrefix);

// A parent chain of iDepth types (classic listing): the top one has the only
// catalog, every other inherits from the type above it, and the listing
// offers the deepest type only, so that one listing is one walk of iDepth
// levels. (Listing every type of the chain would walk it once per type.)
Workload MakeDeepChain(int iDepth, const std::string& iPrefix);

}  // namespace zeqbench

#endif
