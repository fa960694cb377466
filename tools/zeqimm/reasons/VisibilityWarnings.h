// VisibilityWarnings tells, after a listing or a check, what made types
// vanish or change without an error: a provider in context that is not
// connected (the library then lists the connected provider's environments),
// a visibility directory that does not exist, a catalog file that does not
// load, a catalog name the platform refuses as unsafe, assertion reports of
// the platform. For a listing it finds the catalogs the checks look for from
// the model's types and the directories, in the order the library searches
// them (a journal of every call would cost more than the listing at scale);
// for explain's check it reads the loads the check made from its record. It
// adds one warning per distinct cause to Warnings.
#ifndef ZEQIMM_TOOL_VISIBILITY_WARNINGS_H
#define ZEQIMM_TOOL_VISIBILITY_WARNINGS_H

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "output/Warnings.h"
#include "reading/CallRecorder.h"

namespace zeqimm {

class ModelSource;
class ScreenSettings;

class VisibilityWarnings {
 public:
  VisibilityWarnings(const ModelSource& iModel, const ScreenSettings& iSettings)
      : _Model(iModel), _Settings(iSettings) {}

  // Forgets the platform's assertion reports made so far.
  void Begin();
  // Before a listing: Begin.
  void Watch();
  // After a listing: finds the catalogs that the checks of the model's types
  // look for, as the library searches for them, and keeps what hides types.
  void StopWatching();
  // Keeps the catalog loads of events recorded elsewhere (explain's check).
  void Note(const std::vector<RecordedEvent>& iEvents);

  // Adds the warnings for what was seen, and for the provider in context.
  void Report();

 private:
  void NoteCall(const std::string& iEntry);
  static std::vector<std::string> SearchPath(const std::vector<std::string>& iDirectories);
  // The catalog names in iDirectory, listed the first time it is asked for.
  const std::unordered_set<std::string>& FilesIn(const std::string& iDirectory);
  // Searches iCatalog along iPath (SearchPath: the directories, then the
  // default location), as the checks do, keeping a warning for each file
  // that does not load on the way and for each directory that does not
  // exist.
  void Search(const std::string& iCatalog, const std::vector<std::string>& iPath);
  int LoadOnce(const std::string& iCatalog, const std::string& iDirectory, std::string& oError);
  void ReportProvider(int iAssertions) const;
  void ReportRefused(const std::string& iCatalog, const std::string& iType);
  void ReportLoad(const std::string& iCatalog, const std::string& iDirectory,
                  std::set<std::string>& ioDirectories) const;

  const ModelSource& _Model;
  const ScreenSettings& _Settings;
  std::set<std::pair<std::string, std::string>> _Loads;  // catalog, directory ("null")
  std::vector<std::pair<std::string, std::string>> _LoadOrder;
  // Types checked: by the classic check (by identifier) and by the
  // inherited check (by dictionary type name).
  std::set<std::string> _ClassicSubjects, _LateSubjects;
  std::vector<std::string> _ClassicOrder, _LateOrder;
  // Found by StopWatching, added after the provider's warning.
  std::vector<Warning> _Pending;
  std::set<std::string> _MissingDirectories;
  std::unordered_map<std::string, std::unordered_set<std::string>> _FilesIn;  // directory -> names
  std::map<std::string, std::pair<int, std::string>> _Loaded;  // file -> result, error
};

}  // namespace zeqimm

#endif
