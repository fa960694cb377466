// ServeApi answers the page's JSON requests over the tool's own readers: the
// tree of `browse` (MetadataTreeReader, read in this process through the
// LibraryGate), and `explain`, `check-catalogs` and `diff` run as this program in a
// child process, exactly as on the command line. Requests name settings,
// environments and types; every name is checked against the loaded model
// before use, and anything else gets a 400 answer with a JSON error. With
// catalog directories given at start, `diff` (run in a child too) compares
// the model's catalogs with them, the problems are those of both states
// (each marked old or new), and `explain` runs in either state. Answers
// are kept for the life of the process: the library's visibility cache is
// process-wide, so a state is what this process read since it started. It
// borrows the model and the gate; both outlive it.
#ifndef ZEQIMM_TOOL_SERVE_API_H
#define ZEQIMM_TOOL_SERVE_API_H

#include <map>
#include <mutex>

#include <optional>
#include <string>
#include <vector>
#include "serve/AnswerCache.h"

#include <nlohmann/json.hpp>

namespace zeqimm {

class LibraryGate;
class ModelSource;
class ScreenSettings;

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON
};

using ApiParams = std::multimap<std::string, std::string>;

class ServeApi {
 public:
  // iModelArgument is the --model value the children get ("" : the sample);
  // iCatalogs the directories that diff compares the model's with (none: no
  // diff).
  ServeApi(const ModelSource& iModel, LibraryGate& ioGate, std::string iModelArgument,
           std::vector<std::string> iCatalogs);

  ApiResponse State() const;
  ApiResponse Tree(const ApiParams& iParams);
  ApiResponse Explain(const ApiParams& iParams);
  ApiResponse Problems();
  ApiResponse Diff(const ApiParams& iParams);
  // The page (index.html) with its first view: the tree of the default
  // settings as the script draws it first. KeptPage answers only from what
  // the state has kept, at once; Page reads the tree when it must, and gives
  // the plain page when the tree cannot be read.
  std::optional<std::string> KeptPage();
  std::string Page();

  // Why the last reload could not start a new state ("": it could, or
  // none was asked); /api/state shows it.
  void ReloadFailed(const std::string& iProblem);

  static ApiResponse Error(int iStatus, const std::string& iMessage);
  static std::string Dump(const nlohmann::ordered_json& iValue);

 private:
  // The screen settings of a request as command arguments, checked through
  // the same option parser and model checks as the commands.
  bool SettingsArguments(const ApiParams& iParams, bool iFull, std::vector<std::string>& oArguments,
                         std::string& oError);
  static bool ParseSettings(const std::vector<std::string>& iArguments, bool iFull,
                            ScreenSettings& oSettings, std::string& oError);
  // Parsed and resolved against the model, as a command would.
  bool ValidSettings(const std::vector<std::string>& iArguments, bool iFull, std::string& oError);
  bool KnownType(const std::string& iName) const;
  std::vector<std::string> ModelAncestors(const std::string& iType) const;
  std::vector<std::string> TypesNamedIn(const std::string& iText) const;
  // check-catalogs --json in a child, on the model's catalogs or (iNewState)
  // on those given at start, with the types each problem names.
  std::optional<nlohmann::ordered_json> CheckCatalogs(bool iNewState, std::string& oError);
  // Copies into ioDocument (browse's, compact) the marks that depend on the
  // order of the checks, as browse finds them in a fresh child process with
  // the same settings.
  void MarkOrderDependence(const std::vector<std::string>& iSettings,
                           const std::string& iEnvironment, std::string& ioDocument);
  std::optional<ApiResponse> Remembered(const std::string& iKey);
  ApiResponse Remember(const std::string& iKey, ApiResponse iResponse);

  const ModelSource& _Model;
  LibraryGate& _Gate;
  std::string _ModelArgument;
  std::vector<std::string> _Catalogs;
  std::string _StartedAt;
  std::string _StateId;  // differs for every start of the server
  AnswerCache _Answers;
  mutable std::mutex _ReloadMutex;
  std::string _ReloadProblem;
  std::string ReloadProblem() const {
    std::lock_guard<std::mutex> lock(_ReloadMutex);
    return _ReloadProblem;
  }
};

}  // namespace zeqimm

#endif
