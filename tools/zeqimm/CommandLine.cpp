/*
 * Turns the raw arguments into one parsed command, runs it and settles the exit status. Run calls
 * Parse, which adds the shared options, lets Arrange put the tokens in the order the parser needs,
 * checks them with CheckTokens and only then hands them to CLI11. What CLI11 still throws goes
 * through Translate, which rewords it for the user or serves help and version. The parser writes
 * its results into members such as _OutputPath and _ColorText, which Parse and Run read
 * afterwards, so commands must be registered before Run is called.
 */
#include "CommandLine.h"

#include <exception>
#include <iostream>

#include "HelpFormatter.h"
#include "output/Console.h"
#include "output/OutputCheck.h"
#include "output/OutputFile.h"
#include "output/Text.h"
#include "output/ToolError.h"
#include "output/Warnings.h"

#ifndef ZEQIMM_VERSION
#error "ZEQIMM_VERSION comes from the project's version (CMake)"
#endif

namespace zeqimm {

namespace {

// Options of every command that may also come before the command's name;
// they are moved behind it before parsing.
constexpr const char* kCommandWideOptions[] = {"--model", "--output"};

// Commands whose standard output is a document that --output may take.
constexpr const char* kDocumentCommands[] = {"browse", "explain",  "check-catalogs",
                                             "diff",   "generate", "run"};

bool WritesDocument(const CLI::App& iCommand) {
  for (const char* name : kDocumentCommands) {
    if (iCommand.get_name() == name) return true;
  }
  return false;
}

bool IsCommandWide(const std::string& iName) {
  for (const char* name : kCommandWideOptions) {
    if (iName == name) return true;
  }
  return false;
}

// A lone "-" is too short to count, so it can be a value, as in "--output -". "--" does count as
// an option here, which is why CheckTokens tests for it first.
bool LooksLikeOption(const std::string& iToken) {
  if (iToken.size() < 2 || iToken[0] != '-') return false;
  // "-1" is a negative number given as a value or a positional.
  return !(iToken[1] >= '0' && iToken[1] <= '9');
}

// "--name" of "--name=value"; short options are taken whole.
std::string OptionName(const std::string& iToken) {
  // A short token keeps everything it has: "-x=3" comes back unchanged, so it is looked up under
  // that whole text.
  if (iToken.rfind("--", 0) != 0) return iToken;
  return iToken.substr(0, iToken.find('='));
}

// "--color=" counts as having a value, an empty one, so the callers do not take the next token in
// its place.
bool HasAttachedValue(const std::string& iToken) {
  return iToken.rfind("--", 0) == 0 && iToken.find('=') != std::string::npos;
}

// A flag expects no items at minimum, so the token after it is left to be read as something else.
bool TakesValue(const CLI::Option& iOption) { return iOption.get_items_expected_min() > 0; }

// A token of the command line as the messages show it: on one line.
std::string Shown(const std::string& iText) {
  // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up are not negative, and so below
  // 0x20, where char is signed.
  for (unsigned char c : iText) {
    if (c < 0x20 || c == 0x7F) return Quote(iText);
  }
  return "'" + iText + "'";
}

// "--name" of every long option of iApp.
std::vector<std::string> OptionNames(const CLI::App& iApp) {
  std::vector<std::string> names;
  for (const CLI::Option* option : iApp.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

// "--port: Value 99999 not in range 0 to 65535" in the tool's words; "" for
// a text of another form.
std::string RangeMessage(const std::string& iText) {
  const std::string kValue = ": Value ", kRange = " not in range ", kTo = " to ";
  std::size_t value = iText.find(kValue);
  std::size_t range = iText.find(kRange);
  // With the markers in the wrong order the length computed for the given value would wrap around,
  // so such a text is refused here.
  if (value == std::string::npos || range == std::string::npos || range < value) return "";
  // The search starts behind the range marker, so a " to " inside the option's name or the given
  // value is not mistaken for the one between the bounds.
  std::size_t to = iText.find(kTo, range + kRange.size());
  if (to == std::string::npos) return "";
  // In the example above the value marker is at 6 and the range marker at 19, so the name is the
  // first 6 characters and the given value is the 19 - 6 - 8 = 5 characters from 14, "99999".
  std::string name = iText.substr(0, value);
  std::string given = iText.substr(value + kValue.size(), range - value - kValue.size());
  std::string low = iText.substr(range + kRange.size(), to - range - kRange.size());
  std::string high = iText.substr(to + kTo.size());
  return "option " + Shown(name) + ": " + Shown(given) + " is outside the range " + low + " to " +
         high;
}

// Uses the parser's own conversion to long and drops the result, so that this check and the parser
// agree on what a number looks like.
bool IsNumber(const std::string& iText) {
  long value = 0;
  return CLI::detail::lexical_cast(iText, value);
}

}  // namespace

CommandLine::CommandLine(const std::string& iDescription) : _Tool(iDescription, "zeqimm") {
  _Tool.require_subcommand(1);
  // Without fallthrough an option written after a command is not offered to the tool, so
  // AddSharedOptions has to give each command its own copy of the shared ones.
  _Tool.fallthrough(false);
  // Before any command is added: commands take their parent's formatter.
  _Tool.formatter(std::make_shared<HelpFormatter>());
}

std::vector<std::string> CommandLine::CommandNames() const {
  std::vector<std::string> names;
  // The filter that accepts everything is needed: without a filter CLI11 returns just the
  // subcommands seen in the last parse, none before parsing.
  for (const CLI::App* command : _Tool.get_subcommands([](const CLI::App*) { return true; })) {
    names.push_back(command->get_name());
  }
  return names;
}

std::string CommandLine::UnknownCommand(const std::string& iName) const {
  return "unknown command " + Shown(iName) + DidYouMean(iName, CommandNames()) +
         " (see zeqimm --help)";
}

// Runs from Parse rather than the constructor because it walks the commands registered so far; one
// added later would lack these options. The flag makes a second call do nothing, since CLI11
// throws when an option name is added twice.
void CommandLine::AddSharedOptions() {
  if (_SharedOptionsAdded) return;
  _SharedOptionsAdded = true;
  // "help COMMAND" is turned into "COMMAND --help" before parsing; the
  // command is here for its place in the listing and its own --help.
  CLI::App* help = _Tool.add_subcommand("help", "Show the help of the tool, or of COMMAND");
  help->add_option("COMMAND", _HelpTopic, "The command to show the help of");
  help->footer("Examples:\n  zeqimm help\n  zeqimm help diff\n  zeqimm diff --help");
  // Taken after "help" was added, so that it gets the shared options too. The tool itself joins
  // the list so that they also work before the command.
  std::vector<CLI::App*> apps = _Tool.get_subcommands([](CLI::App*) { return true; });
  apps.insert(apps.begin(), &_Tool);
  for (CLI::App* app : apps) {
    // All the copies write to the same member, so "--color never diff" and "diff --color never"
    // have the same effect.
    app->add_option("--color", _ColorText,
                    "Colour the human output: auto (a terminal, unless NO_COLOR is set and not "
                    "empty or TERM is dumb), always or never; default: auto")
        ->type_name("WHEN");
    app->add_flag("--quiet", _Quiet,
                  "Print no warnings (nor progress) on standard error; errors still are");
    // The exception ends parsing at once and is caught in Parse; Translate prints the version.
    app->add_flag_callback(
        "--version", [] { throw CLI::CallForVersion(); }, "Print the version and exit");
    // The tool does not get --output itself: Arrange moves one given up front behind the command,
    // and a command that writes no document then rejects it as unknown.
    if (app != &_Tool && WritesDocument(*app)) {
      app->add_option("--output", _OutputPath,
                      "Write standard output to FILE instead, whole or not at all (FILE is "
                      "replaced only when the command did its work)")
          ->type_name("FILE");
    }
    // Stray arguments are reported by name, in the tool's words.
    app->allow_extras(app != &_Tool);
  }
}

// Returns null when no command matches. The cast is there because a const method gets const
// pointers from _Tool, while the return type is mutable.
CLI::App* CommandLine::FindCommand(const std::string& iName) const {
  for (const CLI::App* command : _Tool.get_subcommands([](const CLI::App*) { return true; })) {
    if (command->check_name(iName)) return const_cast<CLI::App*>(command);
  }
  return nullptr;
}

// Options before the command are the tool's own (kept in place) or
// command-wide ones (moved behind the command's name).
std::vector<std::string> CommandLine::Arrange(const std::vector<std::string>& iArguments,
                                              std::string& oError) const {
  // For "--model m --quiet diff a", kept becomes "--quiet", moved becomes "--model m", and the
  // result is "--quiet diff --model m a". On failure oError is set and the returned list means
  // nothing.
  std::vector<std::string> kept, moved;
  std::size_t i = 0;
  for (; i < iArguments.size(); ++i) {
    const std::string& token = iArguments[i];
    // The first token that is neither an option nor an option's value is taken as the command's
    // name.
    if (!LooksLikeOption(token)) break;
    std::string name = OptionName(token);
    const CLI::Option* option = _Tool.get_option_no_throw(name);
    bool commandWide = option == nullptr && IsCommandWide(name);
    if (option == nullptr && !commandWide) {
      std::vector<std::string> known = OptionNames(_Tool);
      known.insert(known.end(), std::begin(kCommandWideOptions), std::end(kCommandWideOptions));
      oError = "unknown option " + Shown(name) + DidYouMean(name, known) + " (see zeqimm --help)";
      return {};
    }
    std::vector<std::string>& into = commandWide ? moved : kept;
    into.push_back(token);
    // commandWide must be tested first: option is null for those names and TakesValue would
    // dereference it.
    if ((commandWide || TakesValue(*option)) && !HasAttachedValue(token)) {
      if (i + 1 >= iArguments.size() || LooksLikeOption(iArguments[i + 1])) {
        oError = "option " + Shown(name) + " needs a value (see zeqimm --help)";
        return {};
      }
      // Steps over the value as well, so that "never" in "--color never diff" is not taken for the
      // command.
      into.push_back(iArguments[++i]);
    }
  }
  // Reached when options are all there is. Help and version need no command; moved options have
  // none to go behind and are dropped.
  if (i == iArguments.size()) {
    bool asksForHelp = false;
    for (const std::string& token : kept) {
      if (token == "-h" || token == "--help" || token == "--version") asksForHelp = true;
    }
    if (!asksForHelp) oError = "no command given (see zeqimm --help)";
    return kept;
  }
  // Tested before the lookup because "help" is a registered command too and would be found there.
  // Options in moved are not passed on, as help does not use them.
  if (iArguments[i] == "help") return ArrangeHelp(kept, iArguments, i + 1, oError);
  if (FindCommand(iArguments[i]) == nullptr) {
    oError = UnknownCommand(iArguments[i]);
    return {};
  }
  // The moved options go directly behind the name, ahead of the user's own arguments, so that a
  // "--" among those cannot turn them into positionals.
  std::vector<std::string> arranged = kept;
  arranged.push_back(iArguments[i]);
  arranged.insert(arranged.end(), moved.begin(), moved.end());
  arranged.insert(arranged.end(), iArguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                  iArguments.end());
  return arranged;
}

// "help" alone is "--help"; "help COMMAND" is "COMMAND --help" (options
// after it are ignored, as --help ignores them).
std::vector<std::string> CommandLine::ArrangeHelp(const std::vector<std::string>& iKept,
                                                  const std::vector<std::string>& iArguments,
                                                  std::size_t iFirst, std::string& oError) const {
  // "help diff --quiet" becomes "diff --help", and "help --help" becomes "help --help" with "help"
  // as the command. The loop stops at the first command named.
  std::vector<std::string> arranged = iKept;
  for (std::size_t i = iFirst; i < iArguments.size(); ++i) {
    const std::string& token = iArguments[i];
    if (token == "-h" || token == "--help") {
      arranged.push_back("help");  // the help of help itself
      break;
    }
    if (LooksLikeOption(token)) continue;
    if (FindCommand(token) == nullptr) {
      oError = UnknownCommand(token);
      return {};
    }
    arranged.push_back(token);
    break;
  }
  arranged.push_back("--help");
  return arranged;
}

// Unknown options, options without their value and values that are not
// numbers where a number is wanted, named as the user wrote them.
std::optional<std::string> CommandLine::CheckTokens(const CLI::App& iCommand,
                                                    const std::vector<std::string>& iTokens,
                                                    std::size_t iFirst) const {
  // Returns the first problem found, or nothing. It runs before the parser so that these mistakes
  // get the tool's wording and its suggestions.
  for (std::size_t i = iFirst; i < iTokens.size(); ++i) {
    const std::string& token = iTokens[i];
    // Everything after "--" is positional, even if it starts with a dash.
    if (token == "--") break;
    if (!LooksLikeOption(token)) continue;
    std::string name = OptionName(token);
    const CLI::Option* option = iCommand.get_option_no_throw(name);
    if (option == nullptr)
      return "unknown option " + Shown(name) + DidYouMean(name, OptionNames(iCommand));
    // A value attached to a flag is left to the parser, whose complaint Translate rewords.
    if (!TakesValue(*option)) continue;
    std::string value;
    if (HasAttachedValue(token)) {
      value = token.substr(token.find('=') + 1);
    } else if (i + 1 < iTokens.size() && !LooksLikeOption(iTokens[i + 1])) {
      value = iTokens[++i];
    } else {
      return "option " + Shown(name) + " needs a value";
    }
    // The type name "N" is what marks an option as numeric here; an option with another type name
    // gets no number check at this point.
    if (option->get_type_name() == "N" && !IsNumber(value)) {
      return "option " + Shown(name) + ": " + Shown(value) + " is not a number";
    }
  }
  return std::nullopt;
}

int CommandLine::Usage(const CLI::App* iCommand, const std::string& iMessage) const {
  std::string help =
      iCommand == nullptr ? "zeqimm --help" : "zeqimm " + iCommand->get_name() + " --help";
  return ReportError(iMessage + " (see " + help + ")");
}

int CommandLine::Translate(const CLI::ParseError& iError, const CLI::App* iCommand) {
  // Must come before the exit code test, since CallForVersion carries the success code as well and
  // would be handled as help.
  if (dynamic_cast<const CLI::CallForVersion*>(&iError) != nullptr) {
    std::cout << "zeqimm " << ZEQIMM_VERSION << '\n';
    return kExitOk;
  }
  if (iError.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
    return _Tool.exit(iError);  // help goes out as the parser prints it
  }
  if (dynamic_cast<const CLI::RequiredError*>(&iError) != nullptr && iCommand != nullptr) {
    // Names the first required option that was not given, in the order the options were added,
    // even if several are missing.
    for (const CLI::Option* option : iCommand->get_options()) {
      if (option->get_required() && option->count() == 0) {
        // A positional's name, else the option's own (a required --option).
        std::string name = option->get_name(true);
        if (name.empty()) name = option->get_name();
        return Usage(iCommand, "missing " + name);
      }
    }
  }
  // An option given twice or more ("--model a --model b").
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&iError) != nullptr) {
    std::string text = iError.what();
    std::size_t colon = text.find(": ");
    // Text that does not start with "--", such as one about a positional, or that reports another
    // kind of mismatch goes on to the general wording below.
    if (colon != std::string::npos && text.rfind("--", 0) == 0 &&
        text.find("At Most", colon) != std::string::npos) {
      return Usage(iCommand, "option " + Shown(text.substr(0, colon)) +
                                 " is given more than once; give it once");
    }
  }
  if (dynamic_cast<const CLI::ValidationError*>(&iError) != nullptr) {
    std::string message = RangeMessage(iError.what());
    // An empty message means a validation other than a range, which also falls through to the
    // general wording.
    if (!message.empty()) return Usage(iCommand, message);
  }
  // A flag given a value it cannot take ("--json=maybe").
  const std::string kConversion = "Could not convert: ";
  std::string text = iError.what();
  // In "Could not convert: --json = maybe" the prefix is 19 characters and " = " is at 25, so the
  // name is the 6 characters from 19 and the value starts at 28.
  std::size_t equals = text.find(" = ");
  if (text.rfind(kConversion, 0) == 0 && equals != std::string::npos) {
    std::string name = text.substr(kConversion.size(), equals - kConversion.size());
    return Usage(iCommand, "option " + Shown(name) + ": " + Shown(text.substr(equals + 3)) +
                               " is not a valid value");
  }
  // Anything else in the parser's words, at least in the tool's case.
  std::string message = iError.what();
  if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') {
    message[0] = static_cast<char>(message[0] - 'A' + 'a');
  }
  return Usage(iCommand, message);
}

// A returned number is the final exit status and no command is to run; nothing returned means that
// parsing succeeded and Run may go on.
std::optional<int> CommandLine::Parse(const std::vector<std::string>& iArguments) {
  AddSharedOptions();
  std::string error;
  std::vector<std::string> arranged = Arrange(iArguments, error);
  // The error text decides, not the list, which can hold tokens even when Arrange failed.
  if (!error.empty()) return ReportError(error);

  CLI::App* command = nullptr;
  for (std::size_t i = 0; i < arranged.size() && command == nullptr; ++i) {
    if (!LooksLikeOption(arranged[i])) command = FindCommand(arranged[i]);
    if (command == nullptr) continue;
    // Just the tokens behind the command are checked against its options; Arrange has already
    // dealt with those in front.
    std::optional<std::string> problem = CheckTokens(*command, arranged, i + 1);
    if (problem) return Usage(command, *problem);
  }

  // The parser takes the arguments last first.
  std::vector<std::string> reversed(arranged.rbegin(), arranged.rend());
  try {
    _Tool.parse(reversed);
  } catch (const CLI::ParseError& parseError) {
    return Translate(parseError, command);
  }
  if (command != nullptr) {
    // AddSharedOptions lets commands accept extra arguments, so strays do not fail in the parser
    // but turn up here. A "--" left among them is only a separator and is passed over.
    for (const std::string& extra : command->remaining()) {
      if (extra != "--") return Usage(command, "unexpected argument " + Shown(extra));
    }
  }
  // --color is parsed as plain text, so its value is checked here. Console and Warnings are set
  // only after everything else has passed; errors reported earlier appear under their previous
  // settings.
  std::optional<Console::Choice> choice = Console::ParseChoice(_ColorText);
  if (!choice) {
    return Usage(command,
                 "option '--color': " + Shown(_ColorText) + " is not one of auto, always, never");
  }
  Console::Choose(*choice);
  Warnings::SetQuiet(_Quiet);
  return std::nullopt;
}

int CommandLine::Run(const std::vector<std::string>& iArguments) {
  OutputCheck output;
  std::optional<int> decided = Parse(iArguments);
  if (decided) return output.Finish(*decided);
  OutputFile file;
  std::string error;
  // With no path, or with "-", no file is opened and output stays on standard output.
  if (!_OutputPath.empty() && _OutputPath != "-" && !file.Open(_OutputPath, error)) {
    return output.Finish(ReportError(error));
  }
  int status = kExitOk;
  int lostStatus = kExitProblems;
  bool ran = false;
  try {
    for (const Entry& entry : _Commands) {
      if (!entry.selected()) continue;
      // Set before the command runs, so that the command's own status for lost output applies even
      // if it throws.
      lostStatus = entry.lostStatus;
      status = entry.run();
      ran = true;
      break;
    }
  } catch (const std::exception& error) {
    status = ReportError(std::string("internal error: ") + error.what());
    // Keeps the check below from reporting a missing command on top of the internal error.
    ran = true;
  }
  if (!ran) status = ReportError("no command given (see zeqimm --help)");
  // Finish has to come before the file is closed: its status and output.Lost() decide whether the
  // file is kept.
  status = output.Finish(status, lostStatus);
  // Kept when the command did its work (a finding, status 1, is its work).
  bool keep = status != kExitError && !output.Lost();
  // A failure to close turns even a successful run into an error, since the document did not reach
  // its file.
  if (!file.Close(keep, error)) status = ReportError(error);
  return status;
}

}  // namespace zeqimm
