// ExplainCommand is `zeqimm explain TYPE...`: why a search screen shows or
// hides a type. It runs the library's own visibility check for the type, as
// the root's visibility test does, with the navigation trace and the journal
// recording, and tells the decision path from that record (DecisionPath). A
// fresh child process runs the screen's listings to say where the type is
// shown, so that the check told here is the first one of its process too.
#ifndef ZEQIMM_TOOL_EXPLAIN_COMMAND_H
#define ZEQIMM_TOOL_EXPLAIN_COMMAND_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "reading/ScreenSettings.h"

namespace CLI {
class App;
}
class ZEQPLMType;

namespace zeqimm {

class ModelSource;

class ExplainCommand {
 public:
  explicit ExplainCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  // Per environment, in listing order: the candidate types and those shown.
  struct ListingVerdict {
    std::vector<std::string> environments;
    std::map<std::string, std::set<std::string>> candidates, shown;
    bool read = false;
  };

  ListingVerdict RunListingsInChild() const;
  void Explain(const ModelSource& iModel, const std::string& iType, ZEQPLMType* iPLMType,
               const ListingVerdict& iVerdict) const;
  std::string ListingLine(const std::string& iType, const ListingVerdict& iVerdict) const;

  CLI::App* _pCommand;
  std::vector<std::string> _Types;
  std::string _ModelPath;
  ScreenSettings _Settings;
};

}  // namespace zeqimm

#endif
