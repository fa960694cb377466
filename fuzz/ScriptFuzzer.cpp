// Fuzz target of the tool's script language: the input is a script, carried
// out line by line by a ScriptSession as `zeqimm run` does, on the bundled
// sample model.
//
// Kept hermetic and repeatable, in this target only:
// - the script's directory is a private one holding copies of the golden
//   test fixtures; `model FILE` accepts only relative paths without "..",
//   so it never reads outside that directory (`model sample` and
//   `model empty` are left as they are);
// - setenv and unsetenv may only touch the variables that the library reads
//   while it runs, and those are removed before each input;
// - every input starts from a fresh model, no faults, journal and trace off.
// A line refused here is skipped, as if it were not there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratchDirectory.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQStandIn.h"
#include "reading/CallRecorder.h"
#include "reading/ModelSource.h"
#include "script/ScriptSession.h"
#include "script/ScriptTokenizer.h"

#ifndef ZEQ_FUZZ_FIXTURES_DIR
#error "ZEQ_FUZZ_FIXTURES_DIR must name the golden test fixtures"
#endif

namespace {

// Bounds the work of one input; the lines past it are not run.
constexpr std::size_t kMaxLines = 256;

const char* const kRuntimeVariables[] = {"PLMSearch_UseNotMaskDefault", "SEARCH_INSTANCE",
                                         "V2_VISIBILITY_INHERITANCE"};

// Swallows the session's results: the fuzzer looks for faults, not output.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int iChar) override { return traits_type::not_eof(iChar); }
  std::streamsize xsputn(const char*, std::streamsize iCount) override { return iCount; }
};

bool IsRuntimeVariable(const std::string& iName) {
  for (const char* name : kRuntimeVariables) {
    if (iName == name) return true;
  }
  return false;
}

bool IsPrivateRelativePath(const std::string& iPath) {
  if (iPath.empty() || iPath.find('\0') != std::string::npos) return false;
  std::filesystem::path path(iPath);
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
  for (const std::filesystem::path& part : path) {
    if (part == "..") return false;
  }
  return true;
}

// Whether the line may run here (see the top of the file).
bool Allowed(const std::string& iLine) {
  std::vector<zeqimm::ScriptWord> words;
  std::string problem;
  if (!zeqimm::ScriptTokenizer::Split(iLine, words, problem) || words.empty()) return true;
  const std::string& command = words.front().text;
  if (command == "model" && words.size() == 2) {
    const zeqimm::ScriptWord& argument = words[1];
    if (!argument.quoted && (argument.text == "sample" || argument.text == "empty")) return true;
    return IsPrivateRelativePath(argument.text);
  }
  if ((command == "setenv" || command == "unsetenv") && words.size() >= 2) {
    return IsRuntimeVariable(words[1].text);
  }
  return true;
}

void SetUpProcess() {
  static bool s_Done = false;
  if (s_Done) return;
  s_Done = true;
  static NullBuffer s_Null;
  static std::streambuf* s_Saved = std::cout.rdbuf(&s_Null);
  // Registered after s_Null exists, so it runs before s_Null is destroyed:
  // the final flush of std::cout must not reach a dead buffer.
  std::atexit([] { std::cout.rdbuf(s_Saved); });
  // The stand-in would load this on its first call, the catalogs would look
  // there by default: neither may reach the machine's files.
  ::unsetenv("ZEQ_MODEL_FILE");
  ::setenv("ZEQ_RSC_DEFAULT_DIR", FuzzScratchDirectory::Path().c_str(), 1);
  FuzzScratchDirectory::CopyTree(ZEQ_FUZZ_FIXTURES_DIR, "fixtures");
}

void ResetState() {
  for (const char* name : kRuntimeVariables) ::unsetenv(name);
  ZEQStandIn::Reset();
  ZEQLRXNavUtilitiesTrace::SetEnabled(false);
  zeqimm::JournalPause::SetJournalOn(false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  SetUpProcess();
  ResetState();
  {
    zeqimm::ModelSource model;
    std::string error;
    if (!model.Load("", error)) {
      std::cerr << "script fuzz target: " << error << '\n';
      std::abort();
    }
    zeqimm::ScriptSession session(model, FuzzScratchDirectory::Path(), true);
    std::string_view script(reinterpret_cast<const char*>(iData), iSize);
    for (std::size_t count = 0; !script.empty() && count < kMaxLines; ++count) {
      std::size_t end = script.find('\n');
      std::string line(script.substr(0, end));
      script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
      if (!Allowed(line)) continue;
      std::string problem;
      session.RunLine(line, problem);
    }
  }
  ResetState();
  return 0;
}
