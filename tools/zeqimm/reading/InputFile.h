// InputFile reads, whole, a file that the user names to the tool (a model,
// a script). Only a regular file of bounded size is read: a directory, a
// FIFO or a device is refused at once with one line, so that a wrong name
// never hangs the tool or reaches a parser as text. Plain functions on
// plain data; nothing is kept.
#ifndef ZEQIMM_TOOL_INPUT_FILE_H
#define ZEQIMM_TOOL_INPUT_FILE_H

#include <istream>
#include <string>

namespace zeqimm {

class InputFile {
 public:
  static constexpr long long kMaxSize = 1LL << 30;  // 1 GiB

  enum class LineRead { Line, End, TooLarge };
  // The next line of a stream that has no size to check first (standard
  // input), without its newline, holding the whole stream to the same bound
  // as a file: ioRead counts the bytes read so far, and TooLarge comes once
  // it would pass iLimit, before the line is held whole.
  static LineRead ReadLine(std::istream& ioInput, std::string& oLine, long long& ioRead,
                           long long iLimit = kMaxSize);
  // "<iName>: input larger than ... bytes, the most the tool reads".
  static std::string TooLargeInput(const std::string& iName, long long iLimit = kMaxSize);

  // True with the file's bytes in oText; false with oError set to one line
  // that starts with iPath.
  static bool Read(const std::string& iPath, std::string& oText, std::string& oError);
  // The same checks without reading: true when iPath is a regular file that
  // Read would take (for a reader that goes through the file itself).
  static bool Check(const std::string& iPath, std::string& oError);
  // Standard input read to its end, held to the same bound; oError starts
  // with iName.
  static bool ReadStandardInput(const std::string& iName, std::string& oText, std::string& oError);
};

}  // namespace zeqimm

#endif
