#include "commands/ExplainCommand.h"

#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/CallRecorder.h"
#include "reading/DecisionPath.h"
#include "reading/ModelSource.h"
#include "reading/PlatformLookup.h"

namespace zeqimm {

namespace {

bool IsCatalogValue(const std::string& iValue) {
  return iValue == "queriable" || iValue == "queriable only" || iValue == "filterable only";
}

// The types of every environment of one listing: "E name" then "T type"
// lines, with iTag in front.
void AppendListing(ZEQImmMetadataEnv* iEnv, char iTag, std::string& ioText) {
  if (iEnv == nullptr) return;
  ZEQListValZEQString* environments = nullptr;
  iEnv->GetEnvironmentsCount();
  iEnv->GetEnvironments(environments);
  if (environments == nullptr) return;
  std::vector<std::string> names;
  for (const ZEQString& name : *environments) names.push_back(name.Std());
  for (std::size_t e = 0; e < names.size(); ++e) {
    ioText += std::string("E ") + names[e] + "\n";
    if (FAILED(iEnv->SetEnvironment(static_cast<int>(e) + 1))) continue;
    ZEQListValZEQString* types = nullptr;
    iEnv->GetTypes(types);
    if (types == nullptr) continue;
    for (const ZEQString& type : *types) ioText += std::string(1, iTag) + " " + type.Std() + "\n";
  }
}

// The types that list iType among their extensions.
std::vector<std::string> ExtendedTypes(const ModelSource& iModel, const std::string& iType) {
  std::vector<std::string> owners;
  for (const ZEQModelType& type : iModel.Model().types) {
    bool listed = false;
    for (const std::string& extension : type.extensions) listed = listed || extension == iType;
    for (const std::string& extension : type.autoDeploymentExtensions) {
      listed = listed || extension == iType;
    }
    if (listed) owners.push_back(type.id);
  }
  return owners;
}

std::string ModelNLS(const ModelSource& iModel, const std::string& iType) {
  for (const ZEQModelType& type : iModel.Model().types) {
    if (type.id == iType) return type.nls;
  }
  return "";
}

}  // namespace

ExplainCommand::ExplainCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "explain",
      "Explain why a type is shown or hidden: the catalog, directory, key and value that "
      "decided, and whether the answer came from the cache or a parent type");
  _pCommand
      ->add_option("TYPE", _Types,
                   "Type identifiers (or dictionary type names), checked in "
                   "order in one process")
      ->required();
  _pCommand->add_option("--model", _ModelPath, "Model file (default: the bundled sample)")
      ->type_name("FILE");
  _Settings.AddOptions(*_pCommand, false);
}

bool ExplainCommand::Selected() const { return _pCommand->parsed(); }

ExplainCommand::ListingVerdict ExplainCommand::RunListingsInChild() const {
  ListingVerdict verdict;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return verdict;
  std::cout.flush();
  std::cerr.flush();
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return verdict;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    const char* root = _Settings.FilterOnly() ? "FILTER" : "BROWSE";
    std::string text;
    ZEQImmMetadataEnv* unchecked = _Settings.CreateEnvironment(root, false);
    AppendListing(unchecked, 'C', text);
    if (unchecked) unchecked->Release();
    ZEQImmMetadataEnv* checked = _Settings.CreateEnvironment(root, true);
    AppendListing(checked, 'S', text);
    if (checked) checked->Release();
    std::size_t written = 0;
    while (written < text.size()) {
      ssize_t count = ::write(pipeEnds[1], text.data() + written, text.size() - written);
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    ::close(pipeEnds[1]);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return verdict;

  std::istringstream lines(text);
  std::string line, environment;
  while (std::getline(lines, line)) {
    if (line.size() < 2) continue;
    std::string name = line.substr(2);
    if (line[0] == 'E') {
      environment = name;
      if (verdict.candidates.count(environment) == 0) verdict.environments.push_back(name);
      verdict.candidates[environment];
    } else if (line[0] == 'C') {
      verdict.candidates[environment].insert(name);
    } else if (line[0] == 'S') {
      verdict.shown[environment].insert(name);
    }
  }
  verdict.read = true;
  return verdict;
}

std::string ExplainCommand::ListingLine(const std::string& iType,
                                        const ListingVerdict& iVerdict) const {
  if (!iVerdict.read) return "the listings could not be run";
  std::vector<std::string> shown, hidden, absent;
  for (const std::string& environment : iVerdict.environments) {
    auto shownHere = iVerdict.shown.find(environment);
    if (shownHere != iVerdict.shown.end() && shownHere->second.count(iType)) {
      shown.push_back(environment);
    } else if (iVerdict.candidates.at(environment).count(iType)) {
      hidden.push_back(environment);
    } else {
      absent.push_back(environment);
    }
  }
  std::vector<std::string> parts;
  if (!shown.empty()) parts.push_back("shown in " + Join(shown, ", "));
  if (!hidden.empty()) parts.push_back("hidden in " + Join(hidden, ", "));
  if (!absent.empty()) parts.push_back("not listed in " + Join(absent, ", "));
  if (parts.empty()) return "no environment";
  return Join(parts, "; ");
}

void ExplainCommand::Explain(const ModelSource& iModel, const std::string& iType,
                             ZEQPLMType* iPLMType, const ListingVerdict& iVerdict) const {
  bool forQuery = !_Settings.FilterOnly();
  const char* use = forQuery ? "query" : "filter";
  ZEQPLMTypeId typeId;
  ZEQString names[3];
  HRESULT namesRead = iPLMType->GetTypeId(&typeId);
  if (SUCCEEDED(namesRead)) namesRead = typeId.GetNames(names[0], names[1], names[2]);
  // The listing presets the flag: visible in the classic listing, hidden in
  // the dictionary listing of the new typing mode.
  unsigned char preset = ZEQLRXNavMetadataServices::IsZorbelActivated() ? 0 : 1;

  std::cout << "Type " << iType << "  " << Quote(ModelNLS(iModel, iType)) << '\n';
  std::cout << "  names: custo " << Quote(names[0].Std()) << ", modeler " << Quote(names[1].Std())
            << ", core " << Quote(names[2].Std()) << '\n';
  std::cout << "  " << use << " listing (root \"" << (forQuery ? "BROWSE" : "FILTER")
            << "\"): " << ListingLine(iType, iVerdict) << '\n';
  std::vector<std::string> owners = ExtendedTypes(iModel, iType);
  if (!owners.empty()) {
    std::cout << "  an extension of " << Join(owners, ", ")
              << ": a type lists it when this check, with the flag preset TRUE, lets it through\n";
  }
  if (!_Settings.Checked()) {
    std::cout << "  with no default core types for customized types, the screen shows every "
                 "type without asking the catalogs; the check below is what they would say\n";
  }
  std::cout << "  check: IsTypeQueriableInRsc for " << use << ", flag preset " << FlagText(preset)
            << ", provider in context "
            << (_Settings.Provider().empty() ? std::string("none") : _Settings.Provider()) << '\n';

  CallRecorder recorder;
  ZEQLRXNavUtilitiesTrace::SetEnabled(true);
  JournalPause::SetJournalOn(true);
  recorder.Restart();
  ZEQPLMTypeH handle(iPLMType);
  ZEQString provider(_Settings.Provider());
  unsigned char flag = preset;
  HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(names, flag, forQuery ? 1 : 0,
                                                               &handle, &provider);
  std::vector<RecordedEvent> events = recorder.Take();
  JournalPause::SetJournalOn(false);
  ZEQLRXNavUtilitiesTrace::SetEnabled(false);

  DecisionPath path(iModel);
  path.Read(events);
  for (const DecisionStep& step : path.Steps()) {
    std::cout << "    " << std::string(static_cast<std::size_t>(step.depth) * 2, ' ') << step.text
              << '\n';
  }

  if (FAILED(hr)) {
    std::cout << "  answer: none (" << HResultName(hr)
              << "): the screen then decides from the type's core type and the default core "
                 "types for customized types\n";
    return;
  }
  std::cout << "  answer: " << HResultName(hr) << ", " << FlagText(flag) << ": "
            << (flag ? "shown" : "hidden") << " for " << use << '\n';
  const DecisionSource& source = path.Source();
  std::string decided;
  switch (source.kind) {
    case DecisionSource::Kind::Value:
      decided = "key " + Quote(source.key) + " = " + Quote(source.value) + " in " +
                path.CatalogFile(source.catalog, source.directory);
      if (!IsCatalogValue(source.value)) {
        decided +=
            " (none of \"queriable\", \"queriable only\", \"filterable only\": not "
            "queriable)";
      }
      break;
    case DecisionSource::Kind::KeyMissing:
      decided = source.inherited ? ""
                                 : "no key " + Quote(source.key) + " in " +
                                       path.CatalogFile(source.catalog, source.directory);
      break;
    case DecisionSource::Kind::Cache:
      decided = "the visibility cache";
      break;
    case DecisionSource::Kind::None:
      break;
  }
  if (decided.empty()) {
    std::cout << "  decided by: no catalog; the flag keeps its preset\n";
    return;
  }
  if (source.inherited && !source.subject.empty() && source.subject != path.FirstSubject()) {
    decided += ", inherited from the parent type " + source.subject;
  } else if (!source.inherited && !names[0].IsEmpty() &&
             source.catalog == "PLMVisibility_" + names[1].Std()) {
    decided += ", the catalog of the modeler " + names[1].Std();
  }
  std::cout << "  decided by: " << decided << '\n';
}

int ExplainCommand::Run() {
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  if (!_Settings.Resolve(model.Model(), error)) return ReportError(error);

  std::vector<ZEQPLMType*> types;
  auto releaseAll = [&types]() {
    for (ZEQPLMType* type : types) type->Release();
  };
  for (const std::string& name : _Types) {
    ZEQPLMType* type = PlatformLookup::FindPLMType(model.Model(), name);
    if (type == nullptr) {
      releaseAll();
      return ReportError("unknown type '" + name + "'");
    }
    types.push_back(type);
  }

  ListingVerdict verdict = RunListingsInChild();
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (i > 0) std::cout << '\n';
    Explain(model, _Types[i], types[i], verdict);
  }
  releaseAll();
  std::cout.flush();
  return kExitOk;
}

}  // namespace zeqimm
