// VisibilityWarnings tells, after a listing or a check, what made types
// vanish or change without an error: a provider in context that is not
// connected (the library then lists the connected provider's environments),
// a visibility directory that does not exist, a catalog file that does not
// load, a catalog name the platform refuses as unsafe, assertion reports of
// the platform. It watches the catalog loads the library makes (through the
// stand-in's journal) and adds one warning per distinct cause to Warnings.
#ifndef ZEQIMM_TOOL_VISIBILITY_WARNINGS_H
#define ZEQIMM_TOOL_VISIBILITY_WARNINGS_H

#include <set>
#include <string>
#include <utility>
#include <vector>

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
  // Begin, then starts watching: the journal on and empty.
  void Watch();
  // Stops watching and keeps the catalog loads the journal holds.
  void StopWatching();
  // Keeps the catalog loads of events recorded elsewhere (explain's check).
  void Note(const std::vector<RecordedEvent>& iEvents);

  // Adds the warnings for what was seen, and for the provider in context.
  void Report() const;

 private:
  void NoteCall(const std::string& iEntry);
  void ReportProvider(int iAssertions) const;
  void ReportRefused(const std::string& iCatalog, const std::string& iType) const;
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
};

}  // namespace zeqimm

#endif
