// OrderDependence finds the answers that depend on the order of the checks
// in a process: the library's check of a type whose catalog (or a parent's)
// lacks the type's own key leaves the screen's preset the first time, while
// later checks of the same process get "hidden" from the visibility cache.
// For each type it asks, it runs the library's check as the first one of a
// fresh process (a child forked from this one, which must not have run a
// check yet) and again at once, answered from the cache, and compares the
// two flags. Only types whose inherited catalogs lack a key are asked: the
// others cannot differ, and a fresh process per type costs. Plain data out.
#ifndef ZEQIMM_TOOL_ORDER_DEPENDENCE_H
#define ZEQIMM_TOOL_ORDER_DEPENDENCE_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zeqimm {

class ModelSource;
class ScreenSettings;
struct MetadataTree;
struct TreeType;

// The two answers of one type for one use: as the first check of a process,
// and as the checks after it (answered from the cache).
struct OrderAnswer {
  bool first = false, later = false;
  bool Differs() const { return first != later; }
};

class OrderDependence {
 public:
  // iModel and iSettings loaded and resolved; both outlive the object.
  OrderDependence(const ModelSource& iModel, const ScreenSettings& iSettings)
      : _Model(iModel), _Settings(iSettings) {}

  // Asks every type that may differ, as a listing type and as an extension,
  // for the uses the settings list. Call it before this process runs any
  // check.
  void Read();

  // The answers of iType (as an extension when iExtension) for a query or a
  // filter that differ; nothing when they agree or were not asked.
  const OrderAnswer* Differing(const std::string& iType, bool iForQuery, bool iExtension) const;

  // Marks the types and extensions of iTree whose offer for a use depends on
  // the order of the checks.
  void Mark(MetadataTree& ioTree) const;
  // The same for one type and its extensions (a tree read a type at a time).
  void Mark(TreeType& ioType) const;

  // The dictionary types whose own visibility catalog loads but lacks the
  // key of their late-type name, with that catalog's name.
  static std::map<std::string, std::string> KeylessCatalogs(const ModelSource& iModel,
                                                            const std::string& iProvider);

 private:
  struct Request {
    std::string type;
    bool forQuery, extension;
  };
  std::vector<std::string> Candidates() const;

  const ModelSource& _Model;
  const ScreenSettings& _Settings;
  std::map<std::string, OrderAnswer> _Differing;  // "q" / "f", "t" / "x", then the type
};

}  // namespace zeqimm

#endif
