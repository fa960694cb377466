// ZEQModelGenerator builds a synthetic repository of any size, for trying
// scale and for benchmarks: a ZEQModel held by the caller, and the
// visibility catalogs that go with it, written as files into directories
// the caller names. Part of the stand-in's test interface; nothing here
// throws.
//
// The repository has one environment. Types (prefix_Product000000, ...)
// come in groups of `catalogEvery`: the first of a group (its head) has a
// visibility catalog saying "queriable" and derives from a core type, which
// ends its parent chain; the others have no catalog and inherit, through
// their dictionary parents, from the head. With `depth` 1 every other type
// of a group derives from the head itself; with a larger depth they hang
// from the head in chains of `depth` types, so that the deepest one is
// `depth` parent steps below it. Modelers and core types go round by blocks
// of ten types. Every type has ten attributes and one extension.
//
// Each prefix names every entry, so that two generated repositories never
// share a visibility cache entry in one process.
#ifndef ZEQ_MODEL_GENERATOR_H
#define ZEQ_MODEL_GENERATOR_H

#include <string>
#include <vector>

#include "ZEQModel.h"
#include "ZEQPlatformExport.h"

struct ZEQGeneratorOptions {
  int types = 0;          // number of listed types, >= 0
  int depth = 1;          // >= 1: parent steps from the deepest type of a group to its head
  int catalogEvery = 10;  // >= 1: one type in this many is a group head with a catalog
  bool dictionaryListing = false;  // the new typing mode's listing: IsZorbelActivated
                                   // answers 1 and a PreferredTypes catalog is written
  std::string prefix = "Gen";      // not empty; starts every identifier
  std::string provider = "GeneratedRepository";           // connected provider name
  std::string environmentName = "Generated environment";  // its display name
  // The provider also listed among the model's providers, with the catalog
  // directories, so that the model loads back from a file it was written to
  // (a model file names only providers it defines). The answers are the
  // same either way.
  bool listProvider = true;
  // Directories the catalogs go to (created when missing): group heads take
  // them in turn, so that with two of them half of the found catalogs cost a
  // miss in the first. None: no catalog is written, the model still names
  // no directory.
  std::vector<std::string> catalogDirectories{};
  std::string catalogHeader = "# Generated synthetic repository.";  // first line of each catalog
};

struct ZEQGeneratedModel {
  ZEQModel model{};
  std::string environment{};           // identifier of the one environment
  std::vector<std::string> typeIds{};  // listed types, in listing order
};

class ZEQPLATFORM_API ZEQModelGenerator {
 public:
  static constexpr int kAttributesPerType = 10;
  static constexpr int kModelers = 10;
  static constexpr int kBlockSize = 10;  // types per modeler and core type block

  // True and oResult filled on success; false and oError set to one line
  // (a bad option or a catalog that cannot be written) otherwise.
  static bool Generate(const ZEQGeneratorOptions& iOptions, ZEQGeneratedModel& oResult,
                       std::string& oError);
  // Identifier of the iIndex-th generated type of iPrefix.
  static std::string TypeId(const std::string& iPrefix, int iIndex);
};

#endif
