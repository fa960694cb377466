// The type picker written on the raw interface and the one written on the
// modern layer, run side by side: for every case of the table they give the
// same answers and make exactly the same platform calls (journals compared),
// so the layer costs the interface nothing it did not already cost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "ZEQBaseUnknown.h"
#include "ZEQStandIn.h"

// Both pickers share one header; each is compiled under names of its own.
#define TypePicker RawTypePicker
#define TypeChoice RawTypeChoice
#include "type-picker/TypePicker.h"
#undef TypePicker
#undef TypeChoice
#undef TYPE_PICKER_H
#define TypePicker LayerTypePicker
#define TypeChoice LayerTypeChoice
#include "type-picker/TypePicker.h"
#undef TypePicker
#undef TypeChoice

#include "modern/ModernFixture.h"

namespace {

struct PickerCase {
  const char* what;
  const char* root;
  const char* environment;  // null: the environments are listed
  std::vector<ZEQFault> faults;
  bool dictionary = false;  // the dictionary listing (Zorbel mode)
};

// What a picker gives: the environments or the types, and the code.
struct Answer {
  std::vector<std::string> lines;
  HRESULT hr = S_OK;
  std::vector<std::string> calls;
};

template <class Picker, class Choice>
Answer RunPicker(const PickerCase& iCase) {
  Answer answer;
  ZEQStandIn::ClearFaults();
  if (iCase.dictionary) {
    ZEQModel model = moderntest::Repository();
    model.zorbel = true;
    for (ZEQModelDictType& type : model.dictTypes) type.searchable = true;
    ZEQStandIn::Install(model);
  }
  for (const ZEQFault& fault : iCase.faults) ZEQStandIn::AddFault(fault);
  ZEQStandIn::SetJournal(true);
  ZEQStandIn::ClearJournal();
  Picker picker(iCase.root);
  if (!iCase.environment) {
    answer.lines = picker.Environments();
  } else {
    std::vector<Choice> choices;
    answer.hr = picker.Types(iCase.environment, choices);
    for (const Choice& choice : choices) answer.lines.push_back(choice.name + "\t" + choice.label);
  }
  answer.calls = ZEQStandIn::Journal();
  ZEQStandIn::SetJournal(false);
  ZEQStandIn::ClearFaults();
  return answer;
}

// Runs iRun in a child process, where the library's process-wide state (its
// visibility cache, the settings it reads once) is as fresh as in a screen
// that has just started, and reads its answer back.
Answer InFreshProcess(Answer (*iRun)(const PickerCase&), const PickerCase& iCase) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Answer answer = iRun(iCase);
    std::string text =
        std::to_string(answer.hr) + "\n" + std::to_string(answer.lines.size()) + "\n";
    for (const std::string& line : answer.lines) text += line + "\n";
    for (const std::string& call : answer.calls) text += call + "\n";
    for (std::size_t at = 0; at < text.size();) {
      ssize_t written = write(fds[1], text.data() + at, text.size() - at);
      if (written <= 0) _exit(1);
      at += static_cast<std::size_t>(written);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::istringstream in(text);
  Answer answer;
  std::string line;
  std::getline(in, line);
  answer.hr = static_cast<HRESULT>(std::stol(line.empty() ? "0" : line));
  std::getline(in, line);
  std::size_t count = line.empty() ? 0 : std::stoul(line);
  for (std::size_t i = 0; i < count && std::getline(in, line); ++i) answer.lines.push_back(line);
  while (std::getline(in, line)) answer.calls.push_back(line);
  return answer;
}

using PickerJournalTest = moderntest::ModernTest;

TEST_F(PickerJournalTest, TheLayersPickerMakesExactlyThePlatformCallsOfTheRawOne) {
  using Action = ZEQFault::Action;
  const PickerCase cases[] = {
      {"environments", "BROWSE", nullptr, {}},
      {"environments, filter listing", "FILTER", nullptr, {}},
      {"environments, listing fails",
       "BROWSE",
       nullptr,
       {{.operation = "ZEQIPLMCompMetaDataService::ListEnvironments"}}},
      {"environments, none",
       "BROWSE",
       nullptr,
       {{.operation = "ZEQIPLMCompMetaDataService::ListEnvironments", .action = Action::Empty}}},
      {"environments, no service",
       "BROWSE",
       nullptr,
       {{.operation = "ZEQPLMComponentServices::GetMetaDataService"}}},
      {"types", "BROWSE", "Env one", {}},
      {"types, filter listing", "FILTER", "Env two", {}},
      {"types, none", "BROWSE", "Env three", {}},
      {"types, unknown environment", "BROWSE", "Env four", {}},
      {"types, case-sensitive", "BROWSE", "env one", {}},
      {"types, listing fails",
       "BROWSE",
       "Env one",
       {{.operation = "ZEQPLMEnvironment::GetUsableTypes"}}},
      {"types, first core type fails",
       "BROWSE",
       "Env one",
       {{.operation = "ZEQPLMEnvironment::GetUsableTypes", .nth = 1}}},
      {"types, a type without identifier",
       "BROWSE",
       "Env one",
       {{.operation = "ZEQPLMBaseObject::GetId", .argument = "T"}}},
      {"types, display name fails",
       "BROWSE",
       "Env one",
       {{.operation = "ZEQLRXNavMetadataServices::GetNLSTypeName", .argument = "N"}}},
      {"types, environment not found",
       "BROWSE",
       "Env one",
       {{.operation = "ZEQIPLMCompMetaDataService::FindEnvironment"}}},
      {"types, no modeler",
       "BROWSE",
       "Env one",
       {{.operation = "ZEQPLMEnvironment::ListUsableModelers", .action = Action::Empty}}},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Answer raw = InFreshProcess(RunPicker<RawTypePicker, RawTypeChoice>, c);
    Answer layer = InFreshProcess(RunPicker<LayerTypePicker, LayerTypeChoice>, c);
    EXPECT_FALSE(raw.calls.empty());
    if (c.dictionary) {
      EXPECT_FALSE(raw.lines.empty());  // the listing lists something
    }
    EXPECT_EQ(layer.calls, raw.calls);
    EXPECT_EQ(layer.lines, raw.lines);
    EXPECT_EQ(layer.hr, raw.hr);
  }
}

}  // namespace
