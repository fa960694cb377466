// Progress tells, on a terminal, what a long command is doing: one line on
// standard error ("reading types: 1200 of 100000"), redrawn in place and
// erased when the piece of work ends (the object is destroyed). A line is
// drawn only once the run has lasted about a second, so that short commands
// show nothing (at once for the rest of the run after DrawAtOnce); never
// when standard error is not a terminal, or with --quiet. One piece of work
// at a time; the object owns nothing else.
#ifndef ZEQIMM_TOOL_PROGRESS_H
#define ZEQIMM_TOOL_PROGRESS_H

#include <chrono>
#include <string>

namespace zeqimm {

class Progress {
 public:
  // iWhat: what is being done; iTotal: how many items (0: not counted).
  // iAtOnce: drawn without waiting (work known to be long, such as a large
  // file to read).
  explicit Progress(std::string iWhat, long iTotal = 0, bool iAtOnce = false);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // From now on every line is drawn when its work begins: work known to be
  // slow may sit in one library call, with no update to draw a line at.
  static void DrawAtOnce();

  // iDone items of iTotal are done.
  void Update(long iDone);

  // Before a command writes its output while it still reads: when standard
  // output is a terminal, the line is erased and no other is drawn, so that
  // the output's lines stay whole; the output shows the progress then.
  static void Hide();

 private:
  void Draw(long iDone);

  std::string _What;
  long _Total;
  bool _Shown = false;
  std::chrono::steady_clock::time_point _LastDraw{};
};

}  // namespace zeqimm

#endif
