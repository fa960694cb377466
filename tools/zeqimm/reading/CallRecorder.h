// CallRecorder captures what the library did during a piece of work: the
// platform calls of the stand-in's journal and the trace lines (navigation
// trace and visibility trace), merged in the order they happened. It installs
// itself as the trace sink for its lifetime.
#ifndef ZEQIMM_TOOL_CALL_RECORDER_H
#define ZEQIMM_TOOL_CALL_RECORDER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeqimm {

struct RecordedEvent {
  enum class Kind { Call, Trace } kind;
  std::string trace;  // name of the trace for Kind::Trace ("LRXNav", ...)
  std::string text;   // journal entry, or trace line without its line end
};

class CallRecorder {
 public:
  CallRecorder();
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  // Forgets everything captured so far (and empties the journal).
  void Restart();
  // Everything since the last Restart, in order; then restarts.
  std::vector<RecordedEvent> Take();

 private:
  struct PendingTrace {
    std::size_t journalPosition;  // journal entries made before the line
    std::string trace, text;
  };
  void Receive(std::string_view iTrace, std::string_view iText);

  std::vector<PendingTrace> _Traces;
  // A trace may write one line in several pieces: the piece without line
  // end waits here, per trace.
  std::vector<PendingTrace> _Partial;
};

// Switches the journal off for its lifetime, so that the tool's own look-ups
// do not show among the calls it reports.
class JournalPause {
 public:
  JournalPause();
  ~JournalPause();
  JournalPause(const JournalPause&) = delete;
  JournalPause& operator=(const JournalPause&) = delete;

  // Whether the journal is on outside pauses (the tool switches it only
  // through SetJournalOn).
  static void SetJournalOn(bool iOn);
  static bool JournalOn();

 private:
  bool _WasOn;
};

}  // namespace zeqimm

#endif
