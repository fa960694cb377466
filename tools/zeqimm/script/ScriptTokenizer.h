// ScriptTokenizer splits one line of the command language into words: blanks
// separate words, double quotes make one word of anything (with \" \\ \n \t
// and \xHH escapes, so that every text the tool quotes reads back), and a
// quoted word stays distinct from the bare keyword of the same spelling
// ("null" is text, null is the null value).
#ifndef ZEQIMM_TOOL_SCRIPT_TOKENIZER_H
#define ZEQIMM_TOOL_SCRIPT_TOKENIZER_H

#include <string>
#include <string_view>
#include <vector>

namespace zeqimm {

struct ScriptWord {
  std::string text;
  bool quoted = false;
};

class ScriptTokenizer {
 public:
  // False with oError set when a quote is not closed or an escape unknown.
  static bool Split(std::string_view iLine, std::vector<ScriptWord>& oWords, std::string& oError);

  // True for a line that holds nothing but blanks, or a comment (# first).
  static bool IsBlankOrComment(std::string_view iLine);
};

}  // namespace zeqimm

#endif
