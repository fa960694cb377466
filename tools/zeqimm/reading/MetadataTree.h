// MetadataTree reads, through the library's public interface, the tree that a
// search screen gets: environments, the types each listing offers, their
// attributes and their extensions with attributes. It runs the listing once
// per root name (query and filter) and merges the two into one tree that
// marks what each listing offers. Plain data out; the environment objects are
// released before Read returns.
#ifndef ZEQIMM_TOOL_METADATA_TREE_H
#define ZEQIMM_TOOL_METADATA_TREE_H

#include <string>
#include <vector>

namespace zeqimm {

class ScreenSettings;

struct TreeAttribute {
  std::string name, nls;
};

struct TreeExtension {
  std::string name, nls;
  bool query = false, filter = false;  // which listings offer it under its type
  std::vector<TreeAttribute> attributes;
  // The first check of a process and the later ones give this use different
  // answers, so its mark depends on the order of the checks.
  bool orderQuery = false, orderFilter = false;
};

struct TreeType {
  std::string name, nls;
  bool query = false, filter = false;
  std::vector<TreeAttribute> attributes;
  std::vector<TreeExtension> extensions;
  bool orderQuery = false, orderFilter = false;  // as TreeExtension's
};

struct TreeEnvironment {
  std::string name, nls;
  bool selected = true;  // false: the library could not select it
  std::vector<TreeType> types;
};

struct MetadataTree {
  bool queryListing = true, filterListing = true;
  int environmentCount = 0;  // GetEnvironmentsCount of the first listing
  std::vector<TreeEnvironment> environments;
};

class MetadataTreeReader {
 public:
  explicit MetadataTreeReader(const ScreenSettings& iSettings) : _Settings(iSettings) {}

  // iEnvironment "" : every environment. False when an environment object
  // cannot be created.
  bool Read(const std::string& iEnvironment, MetadataTree& oTree, std::string& oError);

 private:
  const ScreenSettings& _Settings;
};

}  // namespace zeqimm

#endif
