// MetadataTree reads, through the library's public interface, the tree that a
// search screen gets: environments, the types each listing offers, their
// attributes and their extensions with attributes. It runs the listing once
// per root name (query and filter) and merges the two into one tree that
// marks what each listing offers. Plain data out, either whole (a
// MetadataTree) or a type at a time to a TreeSink, which lets a command write
// what it has read and drop it; the environment objects are released before
// Read returns.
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

// Receives the merged tree as it is read. Nothing is called when Read fails;
// Begin comes first, then each environment with its types in order.
class TreeSink {
 public:
  virtual ~TreeSink() = default;
  // The tree's listings and count, and the environments that follow,
  // without their types.
  virtual void Begin(const MetadataTree& iHeader) = 0;
  // An environment without its types, iTypeCount of which follow.
  virtual void Environment(const TreeEnvironment& iEnvironment, std::size_t iTypeCount) = 0;
  // A type of the environment, taken by the sink or dropped after the call.
  virtual void Type(TreeType& ioType) = 0;
  virtual void EndEnvironment() {}
};

class MetadataTreeReader {
 public:
  explicit MetadataTreeReader(const ScreenSettings& iSettings) : _Settings(iSettings) {}

  // iEnvironment "" : every environment. False when an environment object
  // cannot be created, or iEnvironment is not listed.
  bool Read(const std::string& iEnvironment, MetadataTree& oTree, std::string& oError);
  // The same listings and calls, the tree handed to ioSink; oHeader gets
  // the listings and count (even when the environment is not listed), no
  // environment.
  bool Read(const std::string& iEnvironment, MetadataTree& oHeader, TreeSink& ioSink,
            std::string& oError);

 private:
  const ScreenSettings& _Settings;
};

}  // namespace zeqimm

#endif
