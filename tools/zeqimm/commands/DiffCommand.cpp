/*
 * Compares two repository states and reports what their search screens offer differently. Run()
 * turns the options into two state sources, starts one process for each, and feeds their
 * environments pair by pair to a TreeComparison. It then asks each process why the differing items
 * are offered or not, attaches the answers, and prints text or JSON. The headers, environments,
 * end and reasons must be read from a process in that order. The exit status comes from the
 * finished comparison, and PrintText() relies on the labels and provider flags that Run() stored.
 */
#include "commands/DiffCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "compare/StateProcess.h"
#include "compare/TreeComparison.h"
#include "documents/JsonReports.h"
#include "output/Console.h"
#include "output/JsonDocument.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/MetadataTree.h"
#include "reading/ModelSource.h"

namespace zeqimm {

namespace {

using Style = Console::Style;

// With one listing there is nothing to tell apart, so the flags are ignored.
std::string OfferText(const Offer& iOffer, bool iBothListings) {
  if (!iBothListings) return "[filter]";
  if (iOffer.query && iOffer.filter) return "[query, filter]";
  if (iOffer.query) return "[query only]";
  return "[filter only]";
}

// Prints the lines of one environment's differences.
class DiffPrinter {
 public:
  DiffPrinter(const Console& iConsole, bool iBothListings)
      : _Console(iConsole), _BothListings(iBothListings) {}

  // Prints the type's own line first, then indented below it the order note, the reasons, the
  // attributes and the extensions.
  void Type(const TypeDifference& iType) const {
    std::string line = Label(iType.name, iType.nls) + "  ";
    switch (iType.change) {
      case Change::Appears:
        // A type that appears has an offer in the new state only, and one that vanishes in the old
        // state only, so each shows the side that exists.
        Line(2, '+', line + Offer(iType.after));
        break;
      case Change::Vanishes:
        Line(2, '-', line + Offer(iType.before));
        break;
      case Change::Changed: {
        // Collects what changed on the type itself. A type that gained the filter and went from
        // position 3 to 1 reads "[query only] → [query, filter], moved: 3 → 1".
        std::vector<std::string> parts;
        if (iType.OfferChanged()) parts.push_back(Offer(iType.before) + " → " + Offer(iType.after));
        if (iType.moved) {
          parts.push_back("moved: " + std::to_string(iType.positionBefore) + " → " +
                          std::to_string(iType.positionAfter));
        }
        // Neither offer nor position changed, so the line has no sign and only names the type that
        // the lines below belong to.
        if (parts.empty()) {
          Line(2, ' ', line + Offer(iType.after));
        } else {
          Line(2, '~', line + Join(parts, ", "));
        }
        break;
      }
    }
    // Line() puts its text two columns after the sign, and the order and reason lines add 2 to
    // their indent. With 4 here they start at column 6, level with the signs of the type's
    // attributes and extensions.
    Order(4, iType.before, iType.after, iType.orderBefore, iType.orderAfter);
    Reasons(4, iType.reasons);
    Attributes(6, iType.attributes);
    for (const ExtensionDifference& extension : iType.extensions) Extension(extension);
  }

 private:
  std::string Label(const std::string& iName, const std::string& iNLS) const {
    return _Console.Paint(Style::Name, iName) + "  " + _Console.Paint(Style::Display, Quote(iNLS));
  }
  // The type is written zeqimm::Offer because this method's name hides it inside the class.
  std::string Offer(const zeqimm::Offer& iOffer) const {
    return _Console.Paint(Style::Offered, OfferText(iOffer, _BothListings));
  }

  void Line(int iIndent, char iSign, const std::string& iText) const {
    // A blank sign is left unpainted and still takes its column, so the names line up with those
    // of signed lines.
    std::string sign(1, iSign);
    if (iSign == '+') sign = _Console.Paint(Style::Offered, sign);
    if (iSign == '-') sign = _Console.Paint(Style::Hidden, sign);
    if (iSign == '~') sign = _Console.Paint(Style::Display, sign);
    std::cout << std::string(static_cast<std::size_t>(iIndent), ' ') << sign << ' ' << iText
              << '\n';
  }

  // Beside a changed mark that the order of the checks decides in a state.
  void Order(int iIndent, const zeqimm::Offer& iBefore, const zeqimm::Offer& iAfter,
             const zeqimm::Offer& iOrderBefore, const zeqimm::Offer& iOrderAfter) const {
    std::vector<std::string> parts;
    // A mark is mentioned only when it differs between the states and the order decides it in the
    // given state. If the query mark goes from true to false, the filter mark stays true, and both
    // are order-dependent before, the text is "the query mark before".
    auto add = [&](const zeqimm::Offer& iOrder, const char* iState) {
      bool query = iOrder.query && iBefore.query != iAfter.query;
      bool filter = iOrder.filter && iBefore.filter != iAfter.filter;
      if (!query && !filter) return;
      std::string uses = query && filter ? "the query and filter marks"
                         : query         ? "the query mark"
                                         : "the filter mark";
      parts.push_back(uses + " " + iState);
    };
    // Each state adds at most one part, so the joined text can read "the query mark before, the
    // query mark after".
    add(iOrderBefore, "before");
    add(iOrderAfter, "after");
    if (parts.empty()) return;
    std::cout << std::string(static_cast<std::size_t>(iIndent) + 2, ' ')
              << _Console.Paint(Style::Hidden,
                                "order-dependent: " + Join(parts, ", ") +
                                    " (the first check in a process and the later, cached ones "
                                    "differ)")
              << '\n';
  }

  // A reason's first line after its label, the others below it.
  static void Reason(const std::string& iIndent, const std::string& iLabel,
                     const VisibilityReason& iReason) {
    std::vector<std::string> lines = iReason.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Later lines get as many spaces as the label has characters: under "before: " they start 8
      // columns further in, level with the first line's text.
      std::cout << iIndent << (i == 0 ? iLabel : std::string(iLabel.size(), ' ')) << lines[i]
                << '\n';
    }
  }

  void Reasons(int iIndent, const ItemReasons& iReasons) const {
    std::string indent(static_cast<std::size_t>(iIndent) + 2, ' ');
    // Equal reasons are compared by value and printed once. This keeps a change that has the same
    // cause in both states from showing the same lines twice.
    if (iReasons.before && iReasons.after && *iReasons.before == *iReasons.after) {
      Reason(indent, "decided by, before and after: ", *iReasons.after);
      return;
    }
    if (iReasons.before) Reason(indent, "before: ", *iReasons.before);
    // The second space pads the label to the 8 characters of "before: ", so that both texts start
    // in the same column.
    if (iReasons.after) Reason(indent, "after:  ", *iReasons.after);
  }

  void Attributes(int iIndent, const std::vector<AttributeChange>& iChanges) const {
    for (const AttributeChange& change : iChanges) {
      // Attributes carry no offer of their own, so a change other than an appearance is shown as a
      // loss.
      Line(iIndent, change.change == Change::Appears ? '+' : '-',
           _Console.Paint(Style::Faint, "attribute") + " " +
               Label(change.attribute.name, change.attribute.nls));
    }
  }

  // Works as Type() does, four columns further in, but has no position to report: an extension
  // that was only reordered gets no "moved" text.
  void Extension(const ExtensionDifference& iExtension) const {
    std::string line = _Console.Paint(Style::Faint, "extension") + " " +
                       Label(iExtension.name, iExtension.nls) + "  ";
    if (iExtension.change == Change::Appears) {
      Line(6, '+', line + Offer(iExtension.after));
    } else if (iExtension.change == Change::Vanishes) {
      Line(6, '-', line + Offer(iExtension.before));
    } else if (iExtension.OfferChanged()) {
      Line(6, '~', line + Offer(iExtension.before) + " → " + Offer(iExtension.after));
    } else {
      // The extension's own offer is the same in both states; the line is there to introduce what
      // is printed below it.
      Line(6, ' ', line + Offer(iExtension.after));
    }
    Order(8, iExtension.before, iExtension.after, iExtension.orderBefore, iExtension.orderAfter);
    Reasons(8, iExtension.reasons);
    Attributes(10, iExtension.attributes);
  }

  const Console& _Console;
  bool _BothListings;
};

std::string Plural(std::size_t iCount, const char* iOne, const char* iMany) {
  return std::to_string(iCount) + " " + (iCount == 1 ? iOne : iMany);
}

}  // namespace

// The options write into the members when the line is parsed, so the object must stay in place
// until then. Rules that involve several options are checked in Run().
DiffCommand::DiffCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "diff",
      "Compare what the search screens offer in two repository states: types that appear, "
      "vanish, change listings or move, attributes and extensions, and what decided each "
      "change before and after. Exit status 0: no difference, 1: differences, 2: trouble");
  // Two positionals of one value each, so that the usage line reads
  // [OLD] [NEW] (a list of zero to two values is shown as a count).
  _pCommand->add_option("OLD", _OldModel, "The model file before (or use --model with --catalogs)")
      ->type_name("FILE");
  _pCommand
      ->add_option("NEW", _NewModel, "The model file after (either may be - for standard input)")
      ->type_name("FILE");
  _pCommand
      ->add_option("--model", _ModelPath,
                   "With --catalogs: the model, compared with itself on other catalogs "
                   "(default: the file that ZEQ_MODEL_FILE names, else the bundled sample)")
      ->type_name("FILE");
  _pCommand
      ->add_option("--catalogs", _CatalogsText,
                   "Directories that replace the model's visibility directories, one for each "
                   "in the order they first appear in the model (top-level, then providers)")
      ->type_name("DIR[,DIR...]");
  _pCommand
      ->add_option("--fail-on", _FailOn,
                   "Which differences give exit status 1: any (default), or vanish (a type or "
                   "environment leaves a listing)")
      ->type_name("any|vanish");
  _pCommand->add_option("--environment", _Environment, "Only this environment")->type_name("NAME");
  _pCommand->add_flag("--json", _Json, "Print JSON instead of text");
  _Settings.AddOptions(*_pCommand, true);
  _pCommand->footer(
      "Exit status: 0 no difference, 1 differences (with --fail-on vanish: something left a "
      "listing), 2 trouble.\n\n"
      "Examples:\n"
      "  zeqimm diff old/model.json new/model.json\n"
      "  zeqimm diff --model m.json --catalogs review/common,review/supplier\n"
      "  zeqimm diff --fail-on vanish --json --output diff.json old.json new.json");
}

bool DiffCommand::Selected() const { return _pCommand->parsed(); }

int DiffCommand::Run() {
  // Checked before either process is started, so that a mistyped value costs no reading of models.
  if (_FailOn != "any" && _FailOn != "vanish") {
    return ReportError("--fail-on: unknown value '" + _FailOn + "' (expected any or vanish)");
  }
  std::vector<std::string> models;
  // Keeps the order OLD, NEW and leaves out what was not given, so the size tells how many files
  // there are and index 0 is OLD when there are two.
  for (const std::string* model : {&_OldModel, &_NewModel}) {
    if (!model->empty()) models.push_back(*model);
  }
  StateSource before, after;
  // There are two ways to name the states: two model files, or one model with other catalogs for
  // the new state. Each branch refuses the options of the other, so a mixed command line is never
  // half obeyed.
  if (_CatalogsText.empty()) {
    if (!_ModelPath.empty()) {
      return ReportError("--model needs --catalogs (or give two model files: diff OLD NEW)");
    }
    if (models.size() != 2) {
      return ReportError("diff needs two model files (OLD NEW), or --model FILE --catalogs DIR");
    }
    if (models[0] == "-" && models[1] == "-") {
      return ReportError("OLD and NEW cannot both be - (standard input is read once)");
    }
    before.modelPath = models[0];
    after.modelPath = models[1];
  } else {
    if (!models.empty()) {
      return ReportError("give either two model files or --catalogs, not both");
    }
    // The default path counts too when --model is absent, since it can also stand for standard
    // input.
    if (_ModelPath == "-" || (_ModelPath.empty() && ModelSource::DefaultPath() == "-")) {
      return ReportError(
          "--catalogs reads the model twice, once for each state: give a file, not -");
    }
    // Both states share the model and only the new one gets replaced catalogs, so the differences
    // come from the catalogs. An empty path is passed on as it is and leaves the choice of the
    // default to the reading side.
    before.modelPath = after.modelPath = _ModelPath;
    after.replaceCatalogs = true;
    after.catalogs = SplitList(_CatalogsText);
  }
  before.environment = after.environment = _Environment;
  // Kept for the output, which names each state by its model and, for the new one, its catalogs.
  // Without --catalogs the list is empty.
  _Before = {before.modelPath, {}};
  _After = {after.modelPath, after.catalogs};

  // Both states are read at once, each in its own process. A provider that
  // only one state knows is a difference between them, not an error.
  _Settings.AcceptUnknownProvider();
  StateProcess oldState(before, _Settings), newState(after, _Settings);
  std::string error;
  // Both are started before anything is read from either, so that they can work at the same time.
  if (!oldState.Start(error) || !newState.Start(error)) return ReportError(error);
  // The trees come an environment at a time, each compared and dropped.
  MetadataTree oldTree, newTree;  // their headers: the environments without types
  if (!oldState.ReadHeader(oldTree, &newState, error)) return ReportError(error);
  if (!newState.ReadHeader(newTree, &oldState, error)) return ReportError(error);
  TreeComparison comparison;
  comparison.Clear();
  // Each pair holds an environment's index in the old and the new header, with kAbsent on the side
  // that does not have it.
  for (auto [b, a] : TreeComparison::EnvironmentPairs(oldTree, newTree)) {
    // These hide the state sources of the same names. They are made anew for each pair, so the
    // types of one environment are freed before the next is read.
    TreeEnvironment before, after;
    bool inOld = b != TreeComparison::kAbsent, inNew = a != TreeComparison::kAbsent;
    if (inOld && !oldState.ReadEnvironment(static_cast<std::size_t>(b), &newState, before, error))
      return ReportError(error);
    if (inNew && !newState.ReadEnvironment(static_cast<std::size_t>(a), &oldState, after, error))
      return ReportError(error);
    // A null side tells the comparison that the environment exists in one state only. The trees
    // are passed by pointer and end with this loop pass.
    comparison.Add(inOld ? &before : nullptr, inNew ? &after : nullptr);
  }
  if (!oldState.ReadEnd(&newState, error) || !newState.ReadEnd(&oldState, error)) {
    return ReportError(error);
  }
  _ProviderKnown[0] = oldState.ProviderKnown();
  _ProviderKnown[1] = newState.ProviderKnown();
  // A provider missing from one state is reported as a difference by PrintText(), but when neither
  // knows it the name is taken as mistyped and comparing would only say "No difference."
  if (!oldState.ProviderKnown() && !newState.ProviderKnown()) {
    return ReportError("unknown provider '" + ShownInput(_Settings.Provider()) +
                       "' (in both states)");
  }
  // The same rule holds for the environment: listed in one state it appears or vanishes, listed in
  // neither it is an error.
  if (!oldState.EnvironmentListed() && !newState.EnvironmentListed()) {
    return ReportError("unknown environment '" + ShownInput(_Environment) + "' (in both states)");
  }

  std::vector<VisibilityReason> oldReasons, newReasons;
  // Reasons are asked for only now, because the finished comparison knows which items differ.
  // false selects the requests for the old state and true those for the new. Both sets are sent
  // before either answer is read, so that neither process waits for the other's answers.
  oldState.SendRequests(comparison.ReasonRequests(false));
  newState.SendRequests(comparison.ReasonRequests(true));
  if (!oldState.ReadReasons(oldReasons, error) || !newState.ReadReasons(newReasons, error)) {
    return ReportError(error);
  }
  // Must come before the output, since the printers take the reasons from the comparison's own
  // items.
  comparison.AttachReasons(oldReasons, newReasons);

  if (_Json) {
    // The old state gets an empty catalog list because only the new state can have replaced ones.
    // The settings are taken from the old process; both were given the same ones.
    JsonDocument::Write(std::cout,
                        JsonReports::Diff({_Before.model, {}, _ProviderKnown[0]},
                                          {_After.model, _After.catalogs, _ProviderKnown[1]},
                                          oldState.SettingsJson(), _Environment, comparison));
  } else {
    PrintText(comparison, oldTree, oldState.SettingsDescription());
  }
  std::cout.flush();
  if (comparison.Empty()) return kExitOk;
  // With --fail-on vanish, a comparison that found only new types still prints them but gives
  // status 0.
  if (_FailOn == "vanish" && !comparison.SomethingVanished()) return kExitOk;
  return kExitProblems;
}

// iBefore serves only to tell whether there is a query listing; the differences themselves come
// from iComparison.
void DiffCommand::PrintText(const TreeComparison& iComparison, const MetadataTree& iBefore,
                            const std::string& iSettings) const {
  Console console;
  auto label = [](const StateLabel& iState) {
    std::string text = iState.model.empty() ? "the bundled sample" : iState.model;
    if (!iState.catalogs.empty()) text += " with catalogs " + Join(iState.catalogs, ", ");
    return text;
  };
  std::cout << console.Paint(Style::Hidden, "--- " + label(_Before)) << '\n';
  std::cout << console.Paint(Style::Offered, "+++ " + label(_After)) << '\n';
  std::cout << console.Paint(Style::Faint, "Settings: " + iSettings) << '\n';
  if (!_Environment.empty()) {
    std::cout << console.Paint(Style::Faint, "Environment: " + _Environment + " only") << '\n';
  }
  // Run() has already refused a provider that both states lack, so exactly one flag is false here.
  // If the old state knows it, the new one is the state without it.
  if (!_ProviderKnown[0] || !_ProviderKnown[1]) {
    std::cout << console.Paint(Style::Faint, "The provider " + _Settings.Provider() +
                                                 " is not in the " +
                                                 (_ProviderKnown[0] ? "new" : "old") +
                                                 " state: no environment is listed there")
              << '\n';
  }
  std::cout << console.Paint(Style::Faint,
                             iBefore.queryListing
                                 ? "Listings: query (root \"BROWSE\") and filter (root \"FILTER\")"
                                 : "Listing: filter (root \"FILTER\")")
            << '\n';
  DiffPrinter printer(console, iBefore.queryListing);
  for (const EnvironmentDifference& environment : iComparison.Environments()) {
    std::cout << '\n';
    std::string heading = console.Paint(Style::Heading, environment.name) + "  " +
                          console.Paint(Style::Display, Quote(environment.nls));
    // An environment present in one state only is summed up in one line with its number of types,
    // taken from the state that has it. The types are not listed one by one.
    if (environment.change != Change::Changed) {
      bool appears = environment.change == Change::Appears;
      std::size_t types = appears ? environment.typesAfter : environment.typesBefore;
      std::string sign =
          appears ? console.Paint(Style::Offered, "+") : console.Paint(Style::Hidden, "-");
      std::cout << sign << " environment " << heading << "  ("
                << Plural(types, "type offered", "types offered") << ")\n";
      continue;
    }
    std::cout << heading << '\n';
    // Printed apart from the types, because whether an environment can be selected may change on
    // its own.
    if (environment.selectedBefore != environment.selectedAfter) {
      std::cout << "  " << console.Paint(Style::Display, "~") << ' '
                << (environment.selectedAfter ? "the environment can now be selected"
                                              : "the environment can no longer be selected")
                << '\n';
    }
    for (const TypeDifference& type : environment.types) printer.Type(type);
  }
  std::cout << '\n';
  // The headings above are printed even without a difference, so the reader can see which states
  // and settings were compared.
  if (iComparison.Empty()) {
    std::cout << "No difference.\n";
    return;
  }
  std::cout << Plural(iComparison.Count(), "difference", "differences") << " in "
            << Plural(iComparison.Environments().size(), "environment", "environments") << ".\n";
}

}  // namespace zeqimm
