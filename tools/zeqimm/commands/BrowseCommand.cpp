/*
 * Loads a model, resolves the screen settings and streams the metadata tree to standard output as
 * text or JSON. The reader pushes a header, environments and types into a sink: OrderMarks adds
 * the order-dependence marks to each type and forwards it to TextTree or BrowseJson. TextTree
 * draws through TreePrinter, which collects lines in a buffer and writes them in blocks. The order
 * dependence must be read before the listing starts, and the chosen sink is finished only after a
 * read that succeeded.
 */
#include "commands/BrowseCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "documents/BrowseJson.h"
#include "output/Console.h"
#include "output/JsonStream.h"
#include "output/Progress.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "output/Warnings.h"
#include "reading/DeepChain.h"
#include "reading/MetadataTree.h"
#include "reading/ModelSource.h"
#include "reasons/OrderDependence.h"
#include "reasons/VisibilityWarnings.h"

namespace zeqimm {

namespace {

using Style = Console::Style;

// Prints the tree: iPrefix is what the levels above draw. Lines are built in
// one buffer, written in large blocks (a tree can have millions of lines).
class TreePrinter {
 public:
  // The console is kept by reference, so it must outlive the printer.
  TreePrinter(const Console& iConsole, bool iBothListings)
      : _Console(iConsole), _BothListings(iBothListings) {}
  // Writes the lines that never filled a block; without this the end of the tree would be lost.
  ~TreePrinter() { Flush(); }
  // A copy would hold the same buffered text and write it a second time.
  TreePrinter(const TreePrinter&) = delete;
  TreePrinter& operator=(const TreePrinter&) = delete;

  // One line of iText in iStyle, outside the tree.
  void Plain(Style iStyle, std::string_view iText) {
    _Console.PaintTo(_Out, iStyle, iText);
    EndLine();
  }

  void Heading(const TreeEnvironment& iEnvironment) {
    _Out += '\n';
    _Console.PaintTo(_Out, Style::Heading, iEnvironment.name);
    _Out += "  ";
    _Console.PaintTo(_Out, Style::Display, Quote(iEnvironment.nls));
    EndLine();
  }

  void Note(const std::string& iText) {
    Start("", true);
    _Console.PaintTo(_Out, Style::Hidden, iText);
    EndLine();
  }

  // Attributes are drawn before extensions, so the last attribute closes the branch only when the
  // type has no extension.
  void Type(const TreeType& iType, bool iLast) {
    Start("", iLast);
    Label("", iType.name, iType.nls);
    _Out += "  ";
    Offer(iType.query, iType.filter);
    Order(iType.orderQuery, iType.orderFilter);
    EndLine();
    std::string below = Below("", iLast);
    Attributes(below, iType.attributes, !iType.extensions.empty());
    Extensions(below, iType);
  }

  void Flush() {
    if (_Out.empty()) return;
    // The progress display is taken away first, so that it does not mix with the tree's lines.
    Progress::Hide();
    std::cout.write(_Out.data(), static_cast<std::streamsize>(_Out.size()));
    _Out.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;

  // Each level adds four columns. Below a type that has others after it, an attribute line starts
  // "│   ├── "; below the last type it starts "    ├── ", since no branch runs on past it.
  static std::string Below(const std::string& iPrefix, bool iLast) {
    return iPrefix + (iLast ? "    " : "│   ");
  }

  void Start(const std::string& iPrefix, bool iLast) {
    _Out += iPrefix;
    _Out += iLast ? "└── " : "├── ";
  }

  void EndLine() {
    _Out += '\n';
    // The size is tested at line ends only, so a block never stops in the middle of a line and the
    // buffer may pass 65536 bytes by part of one line.
    if (_Out.size() >= kBlock) Flush();
  }

  void Label(std::string_view iKind, const std::string& iName, const std::string& iNLS) {
    if (!iKind.empty()) {
      _Console.PaintTo(_Out, Style::Faint, iKind);
      _Out += ' ';
    }
    _Console.PaintTo(_Out, Style::Name, iName);
    _Out += "  ";
    _Console.PaintTo(_Out, Style::Display, Quote(iNLS));
  }

  // With a single listing the flags are not looked at. With both listings at least one flag is
  // expected to be set, because two false flags read as "[filter only]".
  void Offer(bool iQuery, bool iFilter) {
    std::string_view text = !_BothListings      ? "[filter]"
                            : iQuery && iFilter ? "[query, filter]"
                            : iQuery            ? "[query only]"
                                                : "[filter only]";
    _Console.PaintTo(_Out, Style::Offered, text);
  }

  // Beside a mark that the order of the checks decides.
  void Order(bool iQuery, bool iFilter) {
    if (!iQuery && !iFilter) return;
    std::string uses = iQuery && iFilter ? "a query and a filter" : iQuery ? "a query" : "a filter";
    _Out += "  ";
    _Console.PaintTo(_Out, Style::Hidden,
                     "(order-dependent: for " + uses +
                         ", the first check in a process and the later, cached ones differ)");
  }

  void Attributes(const std::string& iPrefix, const std::vector<TreeAttribute>& iAttributes,
                  bool iMoreFollow) {
    for (std::size_t i = 0; i < iAttributes.size(); ++i) {
      Start(iPrefix, i + 1 == iAttributes.size() && !iMoreFollow);
      Label("attribute", iAttributes[i].name, iAttributes[i].nls);
      EndLine();
    }
  }

  // An extension is marked when fewer listings offer it than its type.
  void Extensions(const std::string& iPrefix, const TreeType& iType) {
    const std::vector<TreeExtension>& extensions = iType.extensions;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
      const TreeExtension& extension = extensions[i];
      bool last = i + 1 == extensions.size();
      Start(iPrefix, last);
      Label("extension", extension.name, extension.nls);
      // Under a type marked "[query, filter]", an extension with both listings gets no mark and
      // one without the query gets "[filter only]". An order-dependent extension is marked even
      // when it equals its type, so that the note of Order() has a mark to stand beside.
      if (extension.query != iType.query || extension.filter != iType.filter ||
          extension.orderQuery || extension.orderFilter) {
        _Out += "  ";
        Offer(extension.query, extension.filter);
      }
      Order(extension.orderQuery, extension.orderFilter);
      EndLine();
      Attributes(Below(iPrefix, last), extension.attributes, false);
    }
  }

  const Console& _Console;
  bool _BothListings;
  std::string _Out;
};

// The tree as text, printed as it is read.
class TextTree : public TreeSink {
 public:
  explicit TextTree(std::string iSettings) : _Settings(std::move(iSettings)) {}

  void Begin(const MetadataTree& iHeader) override {
    _Count = iHeader.environmentCount;
    // The printer is made here and not in the constructor, because the header is what tells
    // whether there are two listings.
    _Printer.emplace(_Console, iHeader.queryListing);
    _Printer->Plain(Style::Faint, "Settings: " + _Settings);
    _Printer->Plain(Style::Faint,
                    iHeader.queryListing
                        ? "Listings: query (root \"BROWSE\") and filter (root \"FILTER\")"
                        : "Listing: filter (root \"FILTER\")");
  }

  void Environment(const TreeEnvironment& iEnvironment, std::size_t iTypeCount) override {
    _AnyEnvironment = true;
    _Printer->Heading(iEnvironment);
    _Selected = iEnvironment.selected;
    // Counts down the types still to come. Type() has to be called iTypeCount times for the last
    // branch to be closed.
    _Left = iTypeCount;
    if (!_Selected) {
      _Printer->Note("(the environment cannot be selected)");
    } else if (iTypeCount == 0) {
      _Printer->Note("(no type offered)");
    }
  }

  void Type(TreeType& ioType) override {
    // Lowered before the test: with three types the values are 2, 1 and 0, and the third is drawn
    // with "└── ". The types of an environment that cannot be selected are counted but not drawn.
    --_Left;
    if (_Selected) _Printer->Type(ioType, _Left == 0);
  }

  // After a read that succeeded.
  void Finish() {
    if (!_AnyEnvironment) {
      _Printer->Plain(Style::Hidden,
                      "No environment (GetEnvironmentsCount: " + std::to_string(_Count) + ")");
    }
    // Destroying the printer flushes it, so the tree is written before Run() prints the warnings.
    // Begin() must have been called before this.
    _Printer.reset();
  }

 private:
  // Declared before _Printer, which refers to it, so that it is destroyed after the printer's last
  // flush.
  Console _Console;
  std::string _Settings;
  std::optional<TreePrinter> _Printer;
  int _Count = 0;
  bool _AnyEnvironment = false, _Selected = true;
  std::size_t _Left = 0;
};

// Marks what the order of the checks decides on each type, then hands it on.
class OrderMarks : public TreeSink {
 public:
  OrderMarks(const OrderDependence& iOrder, TreeSink& ioNext) : _Order(iOrder), _Next(ioNext) {}
  void Begin(const MetadataTree& iHeader) override { _Next.Begin(iHeader); }
  void Environment(const TreeEnvironment& iEnvironment, std::size_t iTypeCount) override {
    _Next.Environment(iEnvironment, iTypeCount);
  }
  void Type(TreeType& ioType) override {
    // The mark must be set before the type is handed on, because the text sink draws the type at
    // once.
    _Order.Mark(ioType);
    _Next.Type(ioType);
  }
  // TextTree has no use for this call, but it is forwarded so that the marks stay invisible to
  // whichever sink comes next.
  void EndEnvironment() override { _Next.EndEnvironment(); }

 private:
  const OrderDependence& _Order;
  TreeSink& _Next;
};

}  // namespace

// The options are bound to the members themselves, so this object must stay where it is until
// parsing is over. The subcommand belongs to ioTool.
BrowseCommand::BrowseCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand(
      "browse",
      "Show the tree a search screen gets: environments, the types each listing offers "
      "(query and filter), their attributes and extensions");
  _pCommand->add_option("--model", _ModelPath, ModelSource::kOptionHelp)->type_name("FILE");
  _pCommand->add_option("--environment", _Environment, "Only this environment")->type_name("NAME");
  _pCommand->add_flag("--json", _Json, "Print JSON instead of a tree");
  _Settings.AddOptions(*_pCommand, true);
  _pCommand->footer(
      "Examples:\n"
      "  zeqimm browse --environment BWP_Engineering\n"
      "  zeqimm browse --filter --provider BWP_Supplier\n"
      "  zeqimm browse --model repository/model.json --json --output tree.json");
}

bool BrowseCommand::Selected() const { return _pCommand->parsed(); }

int BrowseCommand::Run() {
  ModelSource model;
  std::string error;
  if (!model.Load(_ModelPath, error)) return ReportError(error);
  if (!_Settings.Resolve(model.Model(), error)) return ReportError(error);
  DeepChain::WarnIfSlow(model.Model());

  MetadataTreeReader reader(_Settings);
  VisibilityWarnings warnings(model, _Settings);
  // Asked before the listing, in fresh processes forked from this one.
  OrderDependence order(model, _Settings);
  order.Read();
  // The tree is written as it is read, a type at a time; a failed read
  // writes nothing. A failed write is reported once, by the command line,
  // when the tool ends.
  std::optional<JsonStream> out;
  std::optional<BrowseJson> json;
  std::optional<TextTree> text;
  TreeSink* sink = nullptr;
  if (_Json) {
    out.emplace(2, &std::cout);
    sink = &json.emplace(*out, _ModelPath, _Settings, _Environment);
  } else {
    sink = &text.emplace(_Settings.Describe());
  }
  OrderMarks marked(order, *sink);
  MetadataTree header;
  warnings.Watch();
  bool read = reader.Read(_Environment, header, marked, error);
  // Stops before the result is looked at, so that watching also ends when the read failed.
  warnings.StopWatching();
  if (!read) return ReportError(error);
  warnings.Report();
  if (_Json) {
    // The document is closed before the stream it writes to.
    json->Finish();
    out->Finish();
  } else {
    text->Finish();
  }
  Warnings::Print();
  return kExitOk;
}

}  // namespace zeqimm
