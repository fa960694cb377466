/*
 * Explains one type by putting two sources together: what the screen's listings show, and a
 * recorded run of the library's visibility check. RunListings gathers the listings in a child
 * process and keeps them in _Verdict, from which FillListing sorts the environments for each type.
 * Explain then runs the check in this process with trace and journal on, has DecisionPath read the
 * events and the outcome reader name the rule, and lets FillDecision word the reason. Without a
 * successful RunListings, Explain still works but reports the listing as not read.
 */
#include "reasons/TypeExplanation.h"

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <sstream>

#include "ZEQImmMetadataEnv.h"
#include "ZEQImmMetadataEnvServices.h"
#include "ZEQLRXNavMetadataServices.h"
#include "ZEQLRXNavUtilitiesTrace.h"
#include "ZEQPLMType.h"
#include "ZEQPLMTypeH.h"
#include "ZEQPLMTypeId.h"
#include "output/Text.h"
#include "reading/CallRecorder.h"
#include "reading/ModelSource.h"
#include "reading/PlatformLookup.h"
#include "reading/ScreenSettings.h"
#include "reasons/VisibilityWarnings.h"

namespace zeqimm {

namespace {

// The match is exact, including case: "Queriable" or a value with a trailing space does not count.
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
  // The names are copied before the loop starts switching environments, so the loop does not lean
  // on the list the environment handed out.
  std::vector<std::string> names;
  for (const ZEQString& name : *environments) names.push_back(name.Std());
  for (std::size_t e = 0; e < names.size(); ++e) {
    ioText += std::string("E ") + names[e] + "\n";
    // Positions are passed starting from 1. When the switch fails, the environment keeps its "E"
    // line but gets no types from this listing.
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
    // Tested after both lists, so a type that names the extension in each of them is still added
    // once.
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

bool TypeExplainer::Known(const ModelSource& iModel, const std::string& iType) {
  // The look-up hands over a reference, which has to be released even though just its existence
  // matters here.
  ZEQPLMType* plmType = PlatformLookup::FindPLMType(iModel.Model(), iType);
  if (plmType != nullptr) {
    plmType->Release();
    return true;
  }
  return static_cast<bool>(PlatformLookup::FindDctType(iType));
}

void TypeExplainer::RunListings() {
  // Filled locally and moved into _Verdict at the very end, so each early return below leaves the
  // stored verdict as it was.
  ListingVerdict verdict;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return;
  // Fork copies unflushed output into the child, where a later flush would print it a second time.
  std::cout.flush();
  std::cerr.flush();
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return;
  }
  if (child == 0) {
    ::close(pipeEnds[0]);
    const char* root = _Settings.FilterOnly() ? "FILTER" : "BROWSE";
    std::string text;
    // The listing without checks gives the candidates, tagged "C", and the one with checks gives
    // what the screen shows, tagged "S". A type tagged "C" but not "S" in an environment is thus
    // one that the checks hid.
    ZEQImmMetadataEnv* unchecked = _Settings.CreateEnvironment(root, false);
    AppendListing(unchecked, 'C', text);
    if (unchecked) unchecked->Release();
    ZEQImmMetadataEnv* checked = _Settings.CreateEnvironment(root, true);
    AppendListing(checked, 'S', text);
    if (checked) checked->Release();
    std::size_t written = 0;
    // A write to a pipe may take just part of the text, so the loop goes on from where the last
    // one stopped.
    while (written < text.size()) {
      ssize_t count = ::write(pipeEnds[1], text.data() + written, text.size() - written);
      if (count <= 0) break;
      written += static_cast<std::size_t>(count);
    }
    ::close(pipeEnds[1]);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  // The parent has closed its own write end by now. If it kept it open, the read loop below would
  // never see the end of the data.
  std::string text;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(pipeEnds[0]);
  // Waiting comes after reading: a child with more text than the pipe holds blocks in write until
  // the parent reads, and waiting first would hang both.
  int status = 0;
  ::waitpid(child, &status, 0);
  // Text from a child that crashed may be cut short, so it is dropped as a whole.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return;

  std::istringstream lines(text);
  std::string line, environment;
  while (std::getline(lines, line)) {
    if (line.size() < 2) continue;
    std::string name = line.substr(2);
    if (line[0] == 'E') {
      environment = name;
      // An environment named by both listings is met twice, and this test keeps it from being
      // added twice. The bare index below then creates its set even when no type follows, which
      // the call to at() in FillListing relies on.
      if (verdict.candidates.count(environment) == 0) verdict.environments.push_back(name);
      verdict.candidates[environment];
    } else if (line[0] == 'C') {
      verdict.candidates[environment].insert(name);
    } else if (line[0] == 'S') {
      verdict.shown[environment].insert(name);
    }
  }
  verdict.read = true;
  _Verdict = std::move(verdict);
}

void TypeExplainer::FillListing(TypeExplanation& ioExplanation) const {
  ioExplanation.listingRead = _Verdict.read;
  if (!_Verdict.read) return;
  for (const std::string& environment : _Verdict.environments) {
    auto shownHere = _Verdict.shown.find(environment);
    // Being shown is tested first, so hiddenIn gets just the environments that have the type as a
    // candidate and do not show it.
    if (shownHere != _Verdict.shown.end() && shownHere->second.count(ioExplanation.type)) {
      ioExplanation.shownIn.push_back(environment);
    } else if (_Verdict.candidates.at(environment).count(ioExplanation.type)) {
      ioExplanation.hiddenIn.push_back(environment);
    } else {
      ioExplanation.notListedIn.push_back(environment);
    }
  }
}

// Reads the outcome, custo and modeler from ioExplanation, so Explain must have set them before
// this call.
void TypeExplainer::FillDecision(const DecisionPath& iPath, TypeExplanation& ioExplanation) {
  const DecisionSource& source = iPath.Source();
  std::string decided;
  // The last entry read is what decided only when the outcome says an entry
  // did: else the preset or the cache did.
  const OutcomeEntry* decider = ioExplanation.outcome.Decider();
  DecisionSource::Kind kind = source.kind;
  // When the preset decided, the last entry met is no reason and is dropped. An inherited check
  // that lacked its key is the exception, since that is how the preset came to stand.
  if (ioExplanation.outcome.rule == DecisionOutcome::Rule::Preset &&
      !(kind == DecisionSource::Kind::KeyMissing && source.inherited)) {
    kind = DecisionSource::Kind::None;
  }
  if (decider != nullptr) ioExplanation.decidedLine = decider->line;
  std::string line =
      ioExplanation.decidedLine > 0 ? ":" + std::to_string(ioExplanation.decidedLine) : "";
  switch (kind) {
    case DecisionSource::Kind::Value:
      ioExplanation.decidedKind = "value";
      ioExplanation.decidedCatalog = source.catalog;
      ioExplanation.decidedFile = iPath.CatalogFile(source.catalog, source.directory);
      ioExplanation.decidedKey = source.key;
      ioExplanation.decidedValue = source.value;
      ioExplanation.decidedValueValid = IsCatalogValue(source.value);
      decided = "key " + Quote(source.key) + " = " + Quote(source.value) + " in " +
                ioExplanation.decidedFile + line;
      if (!ioExplanation.decidedValueValid) {
        decided +=
            " (none of \"queriable\", \"queriable only\", \"filterable only\": not "
            "queriable)";
      }
      break;
    case DecisionSource::Kind::KeyMissing:
      ioExplanation.decidedKind = "key-missing";
      ioExplanation.decidedCatalog = source.catalog;
      ioExplanation.decidedFile = iPath.CatalogFile(source.catalog, source.directory);
      ioExplanation.decidedKey = source.key;
      decided = "no key " + Quote(source.key) + " in " + ioExplanation.decidedFile;
      // The inherited check leaves the flag as it was when its catalog lacks
      // the key, and the classic check accepts a TRUE at once.
      if (source.inherited) decided += ", so the flag keeps its preset";
      break;
    case DecisionSource::Kind::Cache:
      ioExplanation.decidedKind = "cache";
      decided = "the visibility cache";
      // Told by the entry that an earlier check of this process read.
      if (decider != nullptr && decider->fromCache) {
        decided += " (" + decider->file +
                   (decider->line > 0 ? ":" + std::to_string(decider->line) : "") +
                   (decider->kind == OutcomeEntry::Kind::KeyMissing
                        ? ": no key " + Quote(decider->key)
                        : ": key " + Quote(decider->key) + " = " + Quote(decider->value)) +
                   ", read by an earlier check)";
      }
      break;
    case DecisionSource::Kind::None:
      break;
  }
  if (decided.empty()) {
    ioExplanation.decidedKind = "none";
    return;
  }
  // A subject equal to the first one is the type's own dictionary type, so nothing was inherited
  // from a parent and no parent is named.
  if (source.inherited && !source.subject.empty() && source.subject != iPath.FirstSubject()) {
    ioExplanation.inheritedFrom = source.subject;
    // For a classic check with a custo name, a catalog named after the modeler means that the
    // entry came from the modeler's catalog, and the text says so.
    decided += ", inherited from the parent type " + source.subject;
  } else if (!source.inherited && !ioExplanation.custo.empty() &&
             source.catalog == "PLMVisibility_" + ioExplanation.modeler) {
    ioExplanation.modelerCatalogOf = ioExplanation.modeler;
    decided += ", the catalog of the modeler " + ioExplanation.modeler;
  }
  ioExplanation.decidedText = decided;
}

bool TypeExplainer::Explain(const std::string& iType, TypeExplanation& oExplanation,
                            std::string& oError) {
  ZEQPLMType* plmType = PlatformLookup::FindPLMType(_Model.Model(), iType);
  ZEQIType_var dictionaryType;
  if (plmType == nullptr) {
    // A dictionary type that no PLM type stands for: no listing offers it,
    // yet its catalogs are read under its own name.
    dictionaryType = PlatformLookup::FindDctType(iType);
    if (!dictionaryType) {
      oError = "unknown type '" + ShownInput(iType) +
               "' (no type identifier or dictionary type of that name)";
      return false;
    }
  }
  TypeExplanation& explanation = oExplanation;
  // Clears what an earlier call left in a reused object. For an unknown type the function has
  // returned before this, with oExplanation untouched.
  explanation = TypeExplanation();
  explanation.type = iType;
  explanation.nls = ModelNLS(_Model, iType);
  explanation.forQuery = !_Settings.FilterOnly();
  explanation.root = explanation.forQuery ? "BROWSE" : "FILTER";
  explanation.checked = _Settings.Checked();
  explanation.provider = _Settings.Provider();
  explanation.extensionOf = ExtendedTypes(_Model, iType);
  FillListing(explanation);

  ZEQString names[3];
  if (plmType != nullptr) {
    ZEQPLMTypeId typeId;
    // If the identifier cannot be read, the three names stay empty and the check still runs with
    // them.
    if (SUCCEEDED(plmType->GetTypeId(&typeId))) typeId.GetNames(names[0], names[1], names[2]);
  } else {
    // The classic check's form for a plain dictionary type: its name third.
    explanation.plmType = false;
    names[2] = ZEQString(iType);
  }
  explanation.custo = names[0].Std();
  explanation.modeler = names[1].Std();
  explanation.core = names[2].Std();
  // The listing presets the flag: visible in the classic listing, hidden in
  // the dictionary listing of the new typing mode.
  unsigned char preset = ZEQLRXNavMetadataServices::IsZorbelActivated() ? 0 : 1;
  explanation.flagPreset = preset != 0;

  CallRecorder recorder;
  ZEQLRXNavUtilitiesTrace::SetEnabled(true);
  JournalPause::SetJournalOn(true);
  // Recording is on before the handle is built, so calls made while building it belong to the
  // record too.
  recorder.Restart();
  // The handle lives until the record is taken, as a screen's would.
  std::optional<ZEQPLMTypeH> handle;
  if (plmType != nullptr) {
    handle.emplace(plmType);
  } else {
    handle.emplace(dictionaryType.Get());
  }
  ZEQString provider(_Settings.Provider());
  // The flag goes in as the preset and comes back as the answer. A check that leaves it alone
  // therefore answers with the preset.
  unsigned char flag = preset;
  HRESULT hr = ZEQImmMetadataEnvServices::IsTypeQueriableInRsc(
      names, flag, explanation.forQuery ? 1 : 0, &*handle, &provider);
  std::vector<RecordedEvent> events = recorder.Take();
  JournalPause::SetJournalOn(false);
  ZEQLRXNavUtilitiesTrace::SetEnabled(false);
  // Dropped after the events are taken and the journal is off, so that letting go of the handle
  // adds nothing to the record, and before the type's own reference is released.
  handle.reset();
  if (plmType != nullptr) plmType->Release();

  if (_pWarnings != nullptr) _pWarnings->Note(events);
  DecisionPath path(_Model);
  path.Read(events);
  explanation.steps = path.Steps();
  explanation.result = HResultName(hr);
  explanation.answered = SUCCEEDED(hr);
  explanation.flag = flag != 0;
  // Has to come before FillDecision, which takes the rule and the deciding entry from this
  // outcome. A failed check gets its steps and result but no decision, so decidedKind stays
  // "none".
  explanation.outcome = _Outcomes.Read(path, hr, flag, explanation.forQuery);
  if (explanation.answered) FillDecision(path, explanation);
  return true;
}

}  // namespace zeqimm
