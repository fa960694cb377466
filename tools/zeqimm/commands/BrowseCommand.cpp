#include "commands/BrowseCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "output/Console.h"
#include "output/JsonDocument.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "output/Warnings.h"
#include "reading/JsonReports.h"
#include "reading/MetadataTree.h"
#include "reading/ModelSource.h"
#include "reading/VisibilityWarnings.h"

namespace zeqimm {

namespace {

using Style = Console::Style;

std::string Offer(const Console& iConsole, bool iBothListings, bool iQuery, bool iFilter) {
  if (!iBothListings) return iConsole.Paint(Style::Offered, "[filter]");
  if (iQuery && iFilter) return iConsole.Paint(Style::Offered, "[query, filter]");
  if (iQuery) return iConsole.Paint(Style::Offered, "[query only]");
  return iConsole.Paint(Style::Offered, "[filter only]");
}

std::string Label(const Console& iConsole, const std::string& iKind, const std::string& iName,
                  const std::string& iNLS) {
  std::string text = iKind.empty() ? "" : iConsole.Paint(Style::Faint, iKind) + " ";
  text += iConsole.Paint(Style::Name, iName);
  text += "  " + iConsole.Paint(Style::Display, Quote(iNLS));
  return text;
}

// Prints one level of the tree: iPrefix is what the levels above draw.
class TreePrinter {
 public:
  TreePrinter(const Console& iConsole, bool iBothListings)
      : _Console(iConsole), _BothListings(iBothListings) {}

  void Line(const std::string& iPrefix, bool iLast, const std::string& iText) const {
    std::cout << iPrefix << (iLast ? "└── " : "├── ") << iText << '\n';
  }
  static std::string Below(const std::string& iPrefix, bool iLast) {
    return iPrefix + (iLast ? "    " : "│   ");
  }

  void Attributes(const std::string& iPrefix, const std::vector<TreeAttribute>& iAttributes,
                  bool iMoreFollow) const {
    for (std::size_t i = 0; i < iAttributes.size(); ++i) {
      bool last = i + 1 == iAttributes.size() && !iMoreFollow;
      Line(iPrefix, last, Label(_Console, "attribute", iAttributes[i].name, iAttributes[i].nls));
    }
  }

  // An extension is marked when fewer listings offer it than its type.
  void Extensions(const std::string& iPrefix, const TreeType& iType) const {
    const std::vector<TreeExtension>& extensions = iType.extensions;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
      const TreeExtension& extension = extensions[i];
      bool last = i + 1 == extensions.size();
      std::string text = Label(_Console, "extension", extension.name, extension.nls);
      if (extension.query != iType.query || extension.filter != iType.filter) {
        text += "  " + Offer(_Console, _BothListings, extension.query, extension.filter);
      }
      Line(iPrefix, last, text);
      Attributes(Below(iPrefix, last), extension.attributes, false);
    }
  }

 private:
  const Console& _Console;
  bool _BothListings;
};

}  // namespace

BrowseCommand::BrowseCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "browse",
      "Show the tree a search screen gets: environments, the types each listing offers "
      "(query and filter), their attributes and extensions");
  _pCommand->add_option("--model", _ModelPath, "Model file (default: the bundled sample)")
      ->type_name("FILE");
  _pCommand->add_option("--environment", _Environment, "Only this environment")->type_name("NAME");
  _pCommand->add_flag("--json", _Json, "Print JSON instead of a tree");
  _Settings.AddOptions(*_pCommand, true);
}

bool BrowseCommand::Selected() const { return _pCommand->parsed(); }

int BrowseCommand::Run() {
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  if (!_Settings.Resolve(model.Model(), error)) return ReportError(error);

  MetadataTree tree;
  MetadataTreeReader reader(_Settings);
  VisibilityWarnings warnings(model, _Settings);
  warnings.Watch();
  bool read = reader.Read(_Environment, tree, error);
  warnings.StopWatching();
  if (!read) return ReportError(error);
  warnings.Report();
  // A failed write is reported once, by the command line, when the tool ends.
  if (_Json) {
    JsonDocument::Write(std::cout, JsonReports::Browse(_ModelPath, _Settings, _Environment, tree));
  } else {
    PrintText(tree);
  }
  Warnings::Print();
  return kExitOk;
}

void BrowseCommand::PrintText(const MetadataTree& iTree) const {
  Console console;
  TreePrinter printer(console, iTree.queryListing);
  std::cout << console.Paint(Style::Faint, "Settings: " + _Settings.Describe()) << '\n';
  std::cout << console.Paint(Style::Faint,
                             iTree.queryListing
                                 ? "Listings: query (root \"BROWSE\") and filter (root \"FILTER\")"
                                 : "Listing: filter (root \"FILTER\")")
            << '\n';
  if (iTree.environments.empty()) {
    std::cout << console.Paint(Style::Hidden, "No environment (GetEnvironmentsCount: " +
                                                  std::to_string(iTree.environmentCount) + ")")
              << '\n';
    return;
  }
  for (const TreeEnvironment& environment : iTree.environments) {
    std::cout << '\n'
              << console.Paint(Style::Heading, environment.name) << "  "
              << console.Paint(Style::Display, Quote(environment.nls)) << '\n';
    if (!environment.selected) {
      printer.Line("", true, console.Paint(Style::Hidden, "(the environment cannot be selected)"));
      continue;
    }
    if (environment.types.empty()) {
      printer.Line("", true, console.Paint(Style::Hidden, "(no type offered)"));
      continue;
    }
    for (std::size_t t = 0; t < environment.types.size(); ++t) {
      const TreeType& type = environment.types[t];
      bool last = t + 1 == environment.types.size();
      printer.Line("", last,
                   Label(console, "", type.name, type.nls) + "  " +
                       Offer(console, iTree.queryListing, type.query, type.filter));
      std::string below = TreePrinter::Below("", last);
      printer.Attributes(below, type.attributes, !type.extensions.empty());
      printer.Extensions(below, type);
    }
  }
}

}  // namespace zeqimm
