/*
 * Merges two streams, journal calls and trace text, by noting for each trace line how many journal
 * entries existed when it began. Receive cuts the incoming pieces into lines, and Take weaves them
 * between the calls and restarts. JournalPause works beside it, switching the journal off while
 * g_JournalOn keeps the setting to return to.
 */
#include "reading/CallRecorder.h"

#include <algorithm>

#include "ZEQStandIn.h"
#include "ZEQTraceSink.h"

namespace zeqimm {

namespace {

bool g_JournalOn = false;

}  // namespace

CallRecorder::CallRecorder() {
  ZEQTraceSink::Set(
      [this](std::string_view iTrace, std::string_view iText) { Receive(iTrace, iText); });
}

void CallRecorder::Receive(std::string_view iTrace, std::string_view iText) {
  // With the journal off the position is 0, so Take puts such lines ahead of the calls.
  std::size_t position = g_JournalOn ? ZEQStandIn::JournalSize() : 0;
  auto partial = std::find_if(_Partial.begin(), _Partial.end(), [&](const PendingTrace& iPending) {
    return iPending.trace == iTrace;
  });
  if (partial == _Partial.end()) {
    _Partial.push_back({position, std::string(iTrace), ""});
    partial = _Partial.end() - 1;
  }
  // A line is placed where its first piece arrived.
  if (partial->text.empty()) partial->journalPosition = position;
  partial->text += iText;
  std::size_t end;
  while ((end = partial->text.find('\n')) != std::string::npos) {
    std::string line = partial->text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    _Traces.push_back({partial->journalPosition, partial->trace, std::move(line)});
    partial->text.erase(0, end + 1);
  }
}

// The sink's lambda holds this, so it must be taken down before the members go.
CallRecorder::~CallRecorder() { ZEQTraceSink::Set(nullptr); }

void CallRecorder::Restart() {
  _Traces.clear();
  _Partial.clear();
  ZEQStandIn::ClearJournal();
}

std::vector<RecordedEvent> CallRecorder::Take() {
  // Text still waiting for its line end becomes a line of its own here, so the last output isn't
  // lost.
  for (PendingTrace& partial : _Partial) {
    if (!partial.text.empty()) _Traces.push_back(partial);
  }
  _Partial.clear();
  std::vector<std::string> journal = ZEQStandIn::Journal();
  std::vector<RecordedEvent> events;
  std::size_t next = 0;
  for (const PendingTrace& trace : _Traces) {
    // A line with position 2 among three calls comes out as call 0, call 1, line, call 2. The
    // calls after the last line follow in the loop below.
    for (; next < trace.journalPosition && next < journal.size(); ++next) {
      events.push_back({RecordedEvent::Kind::Call, "", journal[next]});
    }
    events.push_back({RecordedEvent::Kind::Trace, trace.trace, trace.text});
  }
  for (; next < journal.size(); ++next) {
    events.push_back({RecordedEvent::Kind::Call, "", journal[next]});
  }
  Restart();
  return events;
}

JournalPause::JournalPause() : _WasOn(g_JournalOn) {
  if (_WasOn) ZEQStandIn::SetJournal(false);
}

JournalPause::~JournalPause() {
  if (_WasOn) ZEQStandIn::SetJournal(true);
}

void JournalPause::SetJournalOn(bool iOn) {
  g_JournalOn = iOn;
  ZEQStandIn::SetJournal(iOn);
}

bool JournalPause::JournalOn() { return g_JournalOn; }

}  // namespace zeqimm
