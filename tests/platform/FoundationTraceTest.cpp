// Traces: the sink, the outputs, literal values, and the navigation trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQTrace.h"
#include "ZEQTraceSink.h"
#include "support/ZEQTestSupport.h"

namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// Collects every delivered line for the life of the fixture object.
class CollectingSink {
 public:
  // The sink refers to this object through the captured pointer, so the object must stay where it
  // is while installed. Both views are copied into strings because the text they point to need not
  // outlast the call.
  CollectingSink() {
    ZEQTraceSink::Set([this](std::string_view iTrace, std::string_view iText) {
      _Lines.emplace_back(std::string(iTrace), std::string(iText));
    });
  }
  // Removes whatever sink is set and does not bring back an earlier one, so collectors should not
  // be nested.
  ~CollectingSink() { ZEQTraceSink::Set({}); }
  const Lines& Got() const { return _Lines; }

 private:
  Lines _Lines;
};

// Reads everything, line ends included; a file that cannot be opened gives an empty text.
std::string FileText(const std::string& iPath) {
  std::ifstream in(iPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FoundationTrace, SinkReceivesTheFormattedTextAsIs) {
  CollectingSink sink;
  ZEQTrace trace("ZEQPLMVisibilityTrace", "a description", 1, "STDERR", 1024);
  // Neither a newline nor the trace's name is added to the text: the sink gets the name separately
  // and the text exactly as formatted.
  trace.TraPrint(" Checking visibility of type : %s", "PLMCoreReference");
  trace.TraPrint(" : Visible\n");
  // A value is printed literally, however many '%' it holds.
  trace.TraPrint("%s|%d", "100% %s %n", 7);
  EXPECT_EQ(sink.Got(),
            (Lines{{"ZEQPLMVisibilityTrace", " Checking visibility of type : PLMCoreReference"},
                   {"ZEQPLMVisibilityTrace", " : Visible\n"},
                   {"ZEQPLMVisibilityTrace", "100% %s %n|7"}}));
}

TEST(FoundationTrace, LinesLongerThanTheBufferAreWrittenWhole) {
  CollectingSink sink;
  // The buffer size of 8 is far below the 5002 characters printed, yet the sink must get them in
  // one call and not in pieces.
  ZEQTrace trace("Small", "", 1, "STDERR", 8);
  const std::string longText(5000, 'x');
  trace.TraPrint("<%s>", longText.c_str());
  ASSERT_EQ(sink.Got().size(), 1u);
  EXPECT_EQ(sink.Got()[0].second, "<" + longText + ">");
}

TEST(FoundationTrace, ModeZeroWritesNothing) {
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/off.log";
  {
    ZEQTrace silent("Silent", "", 0, path.c_str(), 1024);
    // Printed once without a sink and once with one, since a trace that is off must reach neither
    // output.
    silent.TraPrint("nothing %d", 1);
    CollectingSink sink;
    silent.TraPrint("nothing %d", 2);
    EXPECT_TRUE(sink.Got().empty());
    testing::internal::CaptureStderr();
    ZEQTrace onStderr("Silent", "", 0, "STDERR", 1024);
    // Takes the collector away while it is still in scope. Without this, a line from the next
    // print would go to the sink, and the stderr check would prove nothing.
    ZEQTraceSink::Set({});
    onStderr.TraPrint("nothing %d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  EXPECT_FALSE(std::ifstream(path).good()) << "a trace that is off must not create its file";
}

TEST(FoundationTrace, OutputsWithoutASink) {
  zeqtest::TempDir dir;
  const std::string path = dir.Path() + "/trace.log";
  // Existing content shows that the trace appends to its file and does not truncate it.
  zeqtest::WriteFile(path, "earlier\n");
  {
    // The inner block destroys the trace before the file is read back, so the check does not
    // depend on when the lines are flushed.
    ZEQTrace toFile("File", "", 1, path.c_str(), 16);
    toFile.TraPrint("line %d\n", 1);
    toFile.TraPrint("no newline");
  }
  EXPECT_EQ(FileText(path), "earlier\nline 1\nno newline");

  testing::internal::CaptureStderr();
  ZEQTrace toStderr("Err", "", 1, "STDERR", 16);
  toStderr.TraPrint("to %s", "stderr");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to stderr");

  testing::internal::CaptureStdout();
  ZEQTrace toStdout("Out", "", 1, "STDOUT", 16);
  toStdout.TraPrint("to %s", "stdout");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout");

  // A file that cannot be opened leaves the trace silent, not its owner broken.
  ZEQTrace unopenable("Bad", "", 1, (dir.Path() + "/missing/dir/x.log").c_str(), 16);
  // There is no output to compare; the test passes if this call simply returns.
  unopenable.TraPrint("lost");
}

TEST(FoundationTrace, AccessorsAndLiveCount) {
  const int start = ZEQTrace::LiveTraceCount();
  {
    ZEQTrace trace("Name", "Description", 1, "STDOUT", 1024);
    EXPECT_EQ(ZEQTrace::LiveTraceCount(), start + 1);
    EXPECT_STREQ(trace.GetName(), "Name");
    EXPECT_STREQ(trace.GetDescription(), "Description");
    EXPECT_EQ(trace.GetMode(), 1);
    EXPECT_STREQ(trace.GetOutput(), "STDOUT");
    EXPECT_EQ(trace.GetSize(), 1024);
  }
  EXPECT_EQ(ZEQTrace::LiveTraceCount(), start);
}

TEST(FoundationTrace, SinkMayReplaceItselfWhileRunning) {
  int calls = 0;
  // The sink removes itself during its own call, so the running callable must be kept alive until
  // it returns. "one" reaches it, "two" goes to stderr, and the call count stays at 1.
  ZEQTraceSink::Set([&calls](std::string_view, std::string_view) {
    ++calls;
    ZEQTraceSink::Set({});
  });
  ZEQTrace trace("T", "", 1, "STDERR", 16);
  trace.TraPrint("one");
  testing::internal::CaptureStderr();
  trace.TraPrint("two");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "two");
  EXPECT_EQ(calls, 1);
}

TEST(FoundationNavTrace, LineForms) {
  // The switch is shared by the whole process, so each test that needs a given state sets it and
  // does not rely on the one before.
  ZEQLRXNavUtilitiesTrace::SetEnabled(true);
  ASSERT_NE(ZEQLRXNavUtilitiesTrace::GetLRXNavTrace(), nullptr);
  CollectingSink sink;
  ZEQLRXNavUtilitiesTrace::TrqTrace("Type found in cache");
  // The value holds '%' signs and must come out unchanged, so it can never be used as a format
  // itself.
  ZEQLRXNavUtilitiesTrace::TrqTraceVal("No catalog found: ", "100% %s");
  ZEQLRXNavUtilitiesTrace::TrqTraceINVal("F::G", "a, b, TRUE");
  ZEQLRXNavUtilitiesTrace::TrqTraceOUTVal("F::G", "HR= S_OK, oIsQueriable=FALSE");
  // A null text is written as "(null)" and still makes a complete line.
  ZEQLRXNavUtilitiesTrace::TrqTrace(nullptr);
  EXPECT_EQ(sink.Got(), (Lines{{"LRXNav", "TRACE Type found in cache\n"},
                               {"LRXNav", "VAL No catalog found: 100% %s\n"},
                               {"LRXNav", "IN F::G a, b, TRUE\n"},
                               {"LRXNav", "OUT F::G HR= S_OK, oIsQueriable=FALSE\n"},
                               {"LRXNav", "TRACE (null)\n"}}));

  ZEQLRXNavUtilitiesTrace::SetEnabled(false);
  EXPECT_EQ(ZEQLRXNavUtilitiesTrace::GetLRXNavTrace(), nullptr);
  ZEQLRXNavUtilitiesTrace::TrqTrace("dropped");
  // Still the five lines from above: a call made while the trace is off is dropped, not kept for
  // later.
  EXPECT_EQ(sink.Got().size(), 5u);
}

TEST(FoundationNavTrace, GoesToStderrWithoutASink) {
  ZEQLRXNavUtilitiesTrace::SetEnabled(true);
  testing::internal::CaptureStderr();
  ZEQLRXNavUtilitiesTrace::TrqTraceVal("k=", "v");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "VAL k=v\n");
}

TEST(FoundationNavTrace, WithEnv_DefinedVariableSwitchesItOn) {
  // The variable is read once per process, so this needs a fresh one. The parent leaves here, and
  // the checks below run in the child where the variable is defined.
  if (!zeqtest::InChildWithEnv({{"ZEQ_LRXNAV_TRACE", ""}})) return;
  EXPECT_NE(ZEQLRXNavUtilitiesTrace::GetLRXNavTrace(), nullptr);
  EXPECT_EQ(ZEQLRXNavUtilitiesTrace::GetLRXNavTrace(), ZEQLRXNavUtilitiesTrace::GetLRXNavTrace());
}

TEST(FoundationNavTrace, WithEnv_VariableIsReadAtTheFirstCallOnly) {
  // The second list names variables the child must start without.
  if (!zeqtest::InChildWithEnv({}, {"ZEQ_LRXNAV_TRACE"})) return;
  CollectingSink sink;
  ZEQLRXNavUtilitiesTrace::TrqTrace("off");  // the first question decides
  // Comes too late on purpose: the call above has already fixed the answer for this process, so
  // the trace stays null.
  setenv("ZEQ_LRXNAV_TRACE", "1", 1);
  EXPECT_EQ(ZEQLRXNavUtilitiesTrace::GetLRXNavTrace(), nullptr);
  ZEQLRXNavUtilitiesTrace::TrqTrace("still off");
  EXPECT_TRUE(sink.Got().empty());
}

TEST(FoundationNavTrace, ConvertHRESULTToChar) {
  // Codes without a known name come out as "0x" and eight hex digits, zeros included: 2 gives
  // "0x00000002". The cast is needed because 0x80070005 does not fit a signed 32-bit HRESULT as a
  // positive number.
  const std::pair<HRESULT, const char*> cases[] = {
      {S_OK, "S_OK"},
      {S_FALSE, "S_FALSE"},
      {E_FAIL, "E_FAIL"},
      {E_INVALIDARG, "E_INVALIDARG"},
      {E_NOTIMPL, "E_NOTIMPL"},
      {E_NOINTERFACE, "E_NOINTERFACE"},
      {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
      {2, "0x00000002"},
      {static_cast<HRESULT>(0x80070005u), "0x80070005"},
  };
  for (const auto& [hr, text] : cases) {
    EXPECT_STREQ(ZEQLRXNavUtilitiesTrace::ConvertHRESULTToChar(hr), text);
  }
}

}  // namespace
