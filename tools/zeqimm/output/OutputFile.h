// OutputFile sends the tool's standard output to a file (--output FILE)
// that is written whole or not at all: standard output is pointed at a
// temporary file beside FILE, which takes FILE's name only when the command
// did its work and every byte was written. Made once, by the command line,
// on the stack; a file neither committed nor kept is removed when it goes.
#ifndef ZEQIMM_TOOL_OUTPUT_FILE_H
#define ZEQIMM_TOOL_OUTPUT_FILE_H

#include <string>

namespace zeqimm {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Points standard output at a new temporary file beside iPath; false with
  // oError set (one line naming iPath) when it cannot be made.
  bool Open(const std::string& iPath, std::string& oError);
  bool IsOpen() const { return !_Temporary.empty() || _Direct; }

  // Ends the output: with iKeep the temporary file is synced and renamed to
  // the path given to Open, else removed. False with oError set when the
  // file could not be put in place (it is then removed).
  bool Close(bool iKeep, std::string& oError);

 private:
  bool Redirect(int iFd, const std::string& iPath, std::string& oError);
  void Remove();

  std::string _Path;
  std::string _Temporary;
  bool _Direct = false;   // a device or pipe, written in place
  int _SavedOutput = -1;  // the original standard output, put back on close
};

}  // namespace zeqimm

#endif
