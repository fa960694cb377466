#include "output/Progress.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "output/Warnings.h"

namespace zeqimm {

namespace {

using Clock = std::chrono::steady_clock;

// The run's start, as near as static initialisation gets to it.
const Clock::time_point kRunStart = Clock::now();

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// How long a run goes before a line is drawn: a second, or the milliseconds
// of ZEQIMM_PROGRESS_AFTER_MS (for tests of the terminal case).
Clock::duration Delay() {
  static const Clock::duration s_Delay = [] {
    const char* text = std::getenv("ZEQIMM_PROGRESS_AFTER_MS");
    if (text == nullptr || *text == '\0') return Clock::duration(std::chrono::seconds(1));
    return Clock::duration(std::chrono::milliseconds(std::atol(text)));
  }();
  return s_Delay;
}

bool s_AtOnce = false;

bool Enabled() {
  static const bool s_Terminal = ::isatty(STDERR_FILENO) == 1;
  return s_Terminal && !Warnings::Quiet();
}

void Write(const std::string& iText) {
  std::size_t written = 0;
  while (written < iText.size()) {
    ssize_t count = ::write(STDERR_FILENO, iText.data() + written, iText.size() - written);
    if (count <= 0) return;  // a progress line is not worth an error
    written += static_cast<std::size_t>(count);
  }
}

// The piece of work whose line is drawn, if any; whether the output has
// begun on the terminal.
Progress* s_pShown = nullptr;
bool s_OutputOnTerminal = false;

}  // namespace

Progress::Progress(std::string iWhat, long iTotal, bool iAtOnce)
    : _What(std::move(iWhat)), _Total(iTotal) {
  if (!Enabled() || s_OutputOnTerminal) return;
  if (iAtOnce || s_AtOnce || Clock::now() - kRunStart >= Delay()) Draw(0);
}

void Progress::DrawAtOnce() { s_AtOnce = true; }

Progress::~Progress() {
  if (_Shown) Write("\r\x1b[K");
  if (s_pShown == this) s_pShown = nullptr;
}

void Progress::Hide() {
  static const bool s_Terminal = ::isatty(STDOUT_FILENO) == 1;
  if (!s_Terminal) return;
  s_OutputOnTerminal = true;
  if (s_pShown == nullptr) return;
  Write("\r\x1b[K");
  s_pShown->_Shown = false;
  s_pShown = nullptr;
}

void Progress::Update(long iDone) {
  if (!Enabled() || s_OutputOnTerminal) return;
  Clock::time_point now = Clock::now();
  if (_Shown ? now - _LastDraw < kRedrawEvery : !s_AtOnce && now - kRunStart < Delay()) return;
  Draw(iDone);
}

void Progress::Draw(long iDone) {
  std::string line = "\rzeqimm: " + _What;
  if (_Total > 0) line += ": " + std::to_string(iDone) + " of " + std::to_string(_Total);
  Write(line + "\x1b[K");
  _Shown = true;
  s_pShown = this;
  _LastDraw = Clock::now();
}

}  // namespace zeqimm
