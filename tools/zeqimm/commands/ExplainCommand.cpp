/*
 * Turns the names given after `explain` into one report for each, as text or as a single JSON
 * document. Run loads the model, applies replaced directories and settings, rejects unknown names,
 * and only then lets TypeExplainer run the listings and check the types one after another. Each
 * result goes into a TypeExplanation, which PrintText lays out with the helpers of the unnamed
 * namespace and which is also kept for the JSON document. The order of the set-up matters: the
 * settings are resolved against the model, and the explainer and the warnings are built from both.
 */
#include "commands/ExplainCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "documents/JsonReports.h"
#include "output/Console.h"
#include "output/JsonDocument.h"
#include "output/Progress.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "output/Warnings.h"
#include "reading/DeepChain.h"
#include "reading/ModelSource.h"
#include "reasons/TypeExplanation.h"
#include "reasons/VisibilityWarnings.h"

namespace zeqimm {

namespace {

// Steps are indented by their nesting, up to a limit: below it the level is
// written out, so that a parent chain of any depth is told in lines of
// bounded width.
std::string StepIndent(int iDepth) {
  // Depth 3 gives 6 spaces and depth 16 gives 32; depth 17 keeps the 32 and adds "[level 17] ".
  // The depth must not be negative, since the cast to size_t would turn it into an enormous
  // length.
  constexpr int kIndentedLevels = 16;
  if (iDepth <= kIndentedLevels) return std::string(static_cast<std::size_t>(iDepth) * 2, ' ');
  return std::string(kIndentedLevels * 2, ' ') + "[level " + std::to_string(iDepth) + "] ";
}

// Type identifiers and dictionary type names, for a misspelt TYPE.
std::vector<std::string> TypeNames(const ZEQModel& iModel) {
  // Both kinds go into one list because TYPE accepts either, so a misspelling of either can be
  // matched. Nothing is sorted or made unique here.
  std::vector<std::string> names;
  for (const ZEQModelType& type : iModel.types) names.push_back(type.id);
  for (const ZEQModelDictType& type : iModel.dictTypes) names.push_back(type.name);
  return names;
}

std::string ListingLine(const TypeExplanation& iExplanation) {
  // This test has to come first: listings that did not run would leave the lists with nothing to
  // tell, and the answer would wrongly read "no environment".
  if (!iExplanation.listingRead) return "the listings could not be run";
  // Groups without environments are left out, so a type shown in A and B and hidden in C reads
  // "shown in A, B; hidden in C".
  std::vector<std::string> parts;
  if (!iExplanation.shownIn.empty())
    parts.push_back("shown in " + Join(iExplanation.shownIn, ", "));
  if (!iExplanation.hiddenIn.empty()) {
    parts.push_back("hidden in " + Join(iExplanation.hiddenIn, ", "));
  }
  if (!iExplanation.notListedIn.empty()) {
    parts.push_back("not listed in " + Join(iExplanation.notListedIn, ", "));
  }
  if (parts.empty()) return "no environment";
  return Join(parts, "; ");
}

// The entries the check read, in order, with what each gave and the
// findings on it; left out when the deciding entry is the only one.
void PrintEntries(const DecisionOutcome& iOutcome) {
  bool notes = !iOutcome.notes.empty();
  // A note on a single entry is enough to have the whole list printed, since the note is told
  // under its entry.
  for (const OutcomeEntry& entry : iOutcome.entries) notes = notes || !entry.notes.empty();
  // A lone entry that did not decide is still printed, because the "decided by" line does not
  // account for it. Notes on the outcome itself are printed last, even when there are no entries.
  if (!notes &&
      (iOutcome.entries.empty() || (iOutcome.entries.size() == 1 && iOutcome.entries[0].decided))) {
    return;
  }
  if (!iOutcome.entries.empty()) std::cout << "  entries read, in order:\n";
  for (const OutcomeEntry& entry : iOutcome.entries) {
    std::cout << "    " << entry.Where() << ": " << entry.gave
              << (entry.decided ? "; this decided" : "") << '\n';
    for (const OutcomeNote& note : entry.notes) std::cout << "      note: " << note.text << '\n';
  }
  for (const OutcomeNote& note : iOutcome.notes) std::cout << "  note: " << note.text << '\n';
}

}  // namespace

// CLI11 keeps references to the members passed to add_option and add_flag and fills them while
// parsing, so this object must stay at its address until the command line has been parsed. The
// subcommand belongs to ioTool; _pCommand only points to it.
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
  _pCommand->add_option("--model", _ModelPath, ModelSource::kOptionHelp)->type_name("FILE");
  _pCommand
      ->add_option("--catalogs", _CatalogsText,
                   "Directories that replace the model's visibility directories, one for each "
                   "in the order they first appear in the model (as diff --catalogs)")
      ->type_name("DIR[,DIR...]");
  _pCommand->add_flag("--json", _Json, "Print JSON instead of text");
  _Settings.AddOptions(*_pCommand, false);
  _pCommand->footer(
      "Examples:\n"
      "  zeqimm explain BWPImpeller\n"
      "  zeqimm explain --filter BWPCasing BWPImpeller\n"
      "  zeqimm explain --provider BWP_Supplier --json BWPSealKit");
}

bool ExplainCommand::Selected() const { return _pCommand->parsed(); }

// Writes one type's report to standard output, from the general to the particular: names,
// listings, answer, then the check step by step. The lines that qualify the answer, such as a type
// without PLM type or a check the screen does not make, come before it so that it is read with
// them in mind.
void ExplainCommand::PrintText(const TypeExplanation& iExplanation) {
  using Style = Console::Style;
  Console console;
  const TypeExplanation& e = iExplanation;
  const char* use = e.forQuery ? "query" : "filter";
  std::cout << console.Paint(Style::Heading, "Type " + e.type) << "  "
            << console.Paint(Style::Display, Quote(e.nls)) << '\n';
  std::cout << "  names: custo " << Quote(e.custo) << ", modeler " << Quote(e.modeler) << ", core "
            << Quote(e.core) << '\n';
  if (!e.plmType) {
    std::cout << "  a dictionary type without PLM type: no listing offers it itself; the types "
                 "that inherit from it get what the check below finds\n";
  }
  std::cout << "  " << use << " listing (root \"" << e.root << "\"): " << ListingLine(e) << '\n';
  if (!e.extensionOf.empty()) {
    std::cout << "  an extension of " << Join(e.extensionOf, ", ")
              << ": a type lists it when this check, with the flag preset TRUE, lets it through\n";
  }
  if (!e.checked) {
    std::cout << "  with no default core types for customized types, the screen shows every "
                 "type without asking the catalogs; the check below is what they would say\n";
  }
  // The summary first: the answer and what decided it; then the check's
  // path in full, and the entries it read.
  if (!e.answered) {
    // Without an answer there is no flag to tell and no "decided by" line; the result is given in
    // brackets instead. The steps and entries below are still printed.
    std::cout << "  " << console.Paint(Style::Faint, "answer:") << " none (" << e.result
              << "): the screen then decides from the type's core type and the default core "
                 "types for customized types\n";
  } else {
    std::string verdict = std::string(e.flag ? "shown" : "hidden") + " for " + use;
    std::cout << "  " << console.Paint(Style::Faint, "answer:") << " " << e.result << ", "
              << (e.flag ? "TRUE" : "FALSE") << ": "
              << console.Paint(e.flag ? Style::Offered : Style::Hidden, verdict) << '\n';
    // The explanation's own wording is preferred. When it is empty, the absence of entries means
    // the preset flag stood, and otherwise the outcome words its rule.
    std::string decided = e.decidedText;
    if (decided.empty()) {
      decided = e.outcome.entries.empty() ? std::string("no catalog; the flag keeps its preset")
                                          : e.outcome.RuleText();
    }
    std::cout << "  " << console.Paint(Style::Faint, "decided by:") << " " << decided << '\n';
  }
  std::cout << "  check: IsTypeQueriableInRsc for " << use << ", flag preset "
            << (e.flagPreset ? "TRUE" : "FALSE") << ", provider in context "
            << (e.provider.empty() ? std::string("none") : e.provider) << '\n';
  for (const DecisionStep& step : e.steps)
    std::cout << "    " << StepIndent(step.depth) << step.text << '\n';
  PrintEntries(e.outcome);
}

// Returns at the first failure, with whatever ReportError gives, and kExitOk once all types are
// explained. A hidden type is a normal result and does not change the exit status.
int ExplainCommand::Run() {
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  // The directories are replaced before the settings are resolved and the explainer is built, so
  // both work on the changed model. The list is matched by position, which is why its order
  // matters.
  if (!_CatalogsText.empty() &&
      !model.ReplaceVisibilityDirectories(SplitList(_CatalogsText), error)) {
    return ReportError(error);
  }
  if (!_Settings.Resolve(model.Model(), error)) return ReportError(error);
  // All names are checked before the first listing runs, so a typo in the last of several names is
  // told at once and not after reports on the others.
  for (const std::string& name : _Types) {
    if (!TypeExplainer::Known(model, name)) {
      return ReportError("unknown type '" + ShownInput(name) +
                         "' (no type identifier or dictionary type of that name)" +
                         DidYouMean(name, TypeNames(model.Model())));
    }
  }

  DeepChain::WarnIfSlow(model.Model());

  // The collector is started and handed to the explainer before any listing or check runs; calls
  // made earlier would be missing from what it reports.
  VisibilityWarnings warnings(model, _Settings);
  warnings.Begin();
  TypeExplainer explainer(model, _Settings);
  explainer.NoteCallsIn(warnings);
  {
    Progress listing("listing the types the screens get");
    // The listings are run once for all the types, ahead of the loop, and the Explain calls that
    // follow use the same explainer. The types therefore share one process and its state, and
    // their order can matter to what a later check finds.
    explainer.RunListings();
  }
  std::vector<TypeExplanation> explanations;
  for (const std::string& name : _Types) {
    TypeExplanation explanation;
    bool explained = false;
    {
      // The inner block ends the progress object before the result is printed or an error
      // reported, so the two do not overlap.
      Progress checking("checking " + name);
      explained = explainer.Explain(name, explanation, error);
    }
    // A failure here ends the command. In text mode the reports already printed stay on standard
    // output; in JSON mode nothing has been written yet, since the document is built after the
    // loop.
    if (!explained) return ReportError(error);
    if (!_Json) {
      // The vector holds the types already told, so it is empty for the first one and the blank
      // line falls between reports, not before them.
      if (!explanations.empty()) std::cout << '\n';
      PrintText(explanation);
    }
    // Printing must come before this move, which leaves the local explanation without defined
    // contents.
    explanations.push_back(std::move(explanation));
  }
  warnings.Report();
  // A failed write is reported once, by the command line, when the tool ends.
  if (_Json)
    JsonDocument::Write(std::cout, JsonReports::Explain(_ModelPath, _Settings, explanations));
  Warnings::Print();
  return kExitOk;
}

}  // namespace zeqimm
