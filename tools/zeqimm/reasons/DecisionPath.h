// DecisionPath reads what one visibility check of the library did, from the
// platform calls and navigation trace lines recorded while it ran, and tells
// it as steps a person can follow: which check ran for which type, which
// catalogs were looked for in which directories, which one loaded, which key
// it read and what value it holds, when the answer came from the cache or
// from a parent type. It also names the step that decided. It interprets the
// library's own record; it does not apply the visibility rules itself.
#ifndef ZEQIMM_TOOL_DECISION_PATH_H
#define ZEQIMM_TOOL_DECISION_PATH_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reading/CallRecorder.h"

namespace zeqimm {

class ModelSource;

struct DecisionStep {
  int depth;  // nesting of checks: 0 for the outermost
  std::string text;
};

// The last answer the check met: what decided, unless a later step says the
// check found none.
struct DecisionSource {
  enum class Kind { None, Value, KeyMissing, Cache } kind = Kind::None;
  bool inherited = false;  // met in an inherited (late-type) check
  std::string subject;     // the type whose check met it
  std::string catalog, directory, key, value;
};

// One entry the check read, in the order read: a key's value, a key that
// the loaded catalog lacks, or an answer of the visibility cache.
struct DecisionRead {
  enum class Kind { Value, KeyMissing, Cache } kind = Kind::Value;
  bool inherited = false;  // read by an inherited (late-type) check
  std::string subject;     // the type whose check read it
  std::string catalog, directory, key, value;
  // The exit of the check that read it: its result and flag ("" until known).
  std::string frameResult, frameFlag;
  // The classic check read or searched more after this entry.
  bool checkWentOn = false;
  std::size_t activity = 0;  // classic activity seen when it was read
};

class DecisionPath {
 public:
  explicit DecisionPath(const ModelSource& iModel) : _Model(iModel) {}

  void Read(const std::vector<RecordedEvent>& iEvents);

  const std::vector<DecisionStep>& Steps() const { return _Steps; }
  const DecisionSource& Source() const { return _Source; }
  // Every entry read, in order.
  const std::vector<DecisionRead>& Reads() const { return _Reads; }
  // Catalog files met on the way that exist but do not load: catalog name
  // and directory ("null": the default location).
  const std::vector<std::pair<std::string, std::string>>& Refused() const { return _Refused; }
  // The subject of the first inherited check: the type's own dictionary type.
  const std::string& FirstSubject() const { return _FirstSubject; }
  // The outermost check's result and flag, as its exit line gives them.
  const std::string& FinalResult() const { return _FinalResult; }
  const std::string& FinalFlag() const { return _FinalFlag; }

  // "catalogs/common/PLMVisibility_X.catalog" (or the default location).
  std::string CatalogFile(const std::string& iCatalog, const std::string& iDirectory) const;

 private:
  struct Frame {
    bool inherited;
    std::string subject;
  };
  struct Attempt {
    std::string directory;  // "null": the default location
    bool loaded = false;
  };

  void OnCall(const std::string& iOperation, const std::vector<std::string>& iArguments);
  void OnTrace(const std::string& iText);
  // Closes what waits for the next event: a catalog search, a key read, a
  // parent look-up.
  void Settle(bool iKeyMissing);
  void CloseSearch();
  void Step(const std::string& iText) { _Steps.push_back({Depth(), iText}); }
  int Depth() const { return _Frames.empty() ? 0 : static_cast<int>(_Frames.size()) - 1; }
  std::string Where(const std::string& iDirectory) const;
  std::string WhyNotLoaded(const std::string& iCatalog, const std::string& iDirectory) const;

  const ModelSource& _Model;
  std::vector<DecisionStep> _Steps;
  std::vector<Frame> _Frames;
  DecisionSource _Source;
  std::vector<DecisionRead> _Reads;
  std::vector<std::pair<std::string, std::string>> _Refused;
  std::size_t _ClassicActivity = 0;      // searches and reads of the classic check
  std::vector<std::size_t> _ReadDepths;  // frames open when each read was made
  void AddRead(DecisionRead iRead);
  void NoteClassicActivity();
  std::string _FirstSubject;
  std::string _FinalResult, _FinalFlag;

  std::string _SearchCatalog;
  std::vector<Attempt> _Attempts;
  bool _AwaitingKey = false;
  std::string _ReadCatalog, _ReadDirectory, _ReadKey;
  bool _AwaitingParent = false;
  std::string _LastParent;  // named by the last parent look-up, until checked
};

}  // namespace zeqimm

#endif
