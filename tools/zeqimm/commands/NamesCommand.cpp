/*
 * Prints the names of one kind, one on each line, so that a shell can offer them as completions.
 * Run checks the kind against kKinds, loads the model when the kind needs it, and prints what
 * Names collects. Most kinds come out sorted and without duplicates; environments and core types
 * keep their own order.
 */
#include "commands/NamesCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <set>
#include <vector>

#include "output/Text.h"
#include "output/ToolError.h"
#include "reading/ModelSource.h"

namespace zeqimm {

namespace {

// Each entry needs a branch of its own in Names: a kind accepted here without one would print
// nothing and still succeed.
constexpr const char* kKinds[] = {"types",     "dictionary-types", "environments",
                                  "providers", "modelers",         "core-types"};

// Environments are those the screen lists: of the provider in context
// (iProvider, else the connected one) or of every repository.
std::vector<std::string> Names(const ZEQModel& iModel, const std::string& iKind,
                               const std::string& iProvider) {
  std::vector<std::string> names;
  if (iKind == "types" || iKind == "dictionary-types") {
    std::set<std::string> sorted;
    // Dictionary names are added for both kinds, so "types" offers everything a TYPE argument
    // accepts. The set prints a name found in both lists once.
    if (iKind == "types") {
      for (const ZEQModelType& type : iModel.types) sorted.insert(type.id);
    }
    for (const ZEQModelDictType& type : iModel.dictTypes) sorted.insert(type.name);
    names.assign(sorted.begin(), sorted.end());
  } else if (iKind == "environments") {
    // An environment without a provider is listed whatever the context. With provider P in
    // context, those of P and those without provider are printed, in the model's order.
    const std::string& provider = iProvider.empty() ? iModel.connectedProvider : iProvider;
    for (const ZEQModelEnvironment& environment : iModel.environments) {
      if (environment.provider.empty() || environment.provider == provider) {
        names.push_back(environment.id);
      }
    }
  } else if (iKind == "providers") {
    std::set<std::string> sorted;
    // The connected provider is added separately since the model's provider list need not contain
    // it; the set drops the repetition when it does.
    if (!iModel.connectedProvider.empty()) sorted.insert(iModel.connectedProvider);
    for (const ZEQModelProvider& provider : iModel.providers) sorted.insert(provider.name);
    names.assign(sorted.begin(), sorted.end());
  } else if (iKind == "modelers") {
    std::set<std::string> sorted;
    for (const ZEQModelModeler& modeler : iModel.modelers) sorted.insert(modeler.id);
    // Modelers named by a type are offered even when the model does not declare them.
    for (const ZEQModelType& type : iModel.types) {
      if (!type.modeler.empty()) sorted.insert(type.modeler);
    }
    names.assign(sorted.begin(), sorted.end());
  } else if (iKind == "core-types") {
    // The values are tried from 0 upwards and the first empty identifier ends the list, so the
    // identifiers must be numbered without gaps.
    for (int value = 0; !CoreTypeIdentifier(value).empty(); ++value) {
      names.push_back(CoreTypeIdentifier(value));
    }
  }
  return names;
}

}  // namespace

NamesCommand::NamesCommand(CLI::App& ioTool) {
  _pCommand = ioTool.add_subcommand("names", "Print the model's names of a kind, for completion");
  _pCommand->group("");  // not in the help: the completion's helper
  _pCommand
      ->add_option("KIND", _Kind,
                   "types, dictionary-types, environments, providers, "
                   "modelers or core-types")
      ->required();
  _pCommand->add_option("--model", _ModelPath, "Model file")->type_name("FILE");
  _pCommand->add_option("--provider", _Provider, "Provider in context")->type_name("NAME");
}

bool NamesCommand::Selected() const { return _pCommand->parsed(); }

int NamesCommand::Run() {
  std::vector<std::string> kinds(std::begin(kKinds), std::end(kKinds));
  // The kind is checked before the model is loaded, so a misspelt kind is reported as such even
  // when the model cannot be read.
  if (std::find(kinds.begin(), kinds.end(), _Kind) == kinds.end()) {
    return ReportError("unknown kind '" + _Kind + "'" + DidYouMean(_Kind, kinds) + " (one of " +
                       Join(kinds, ", ") + ")");
  }
  ModelSource model;
  std::string error;
  // Core types do not come from the model, so they are printed without loading it; Names then
  // receives the unloaded model but does not read it in that branch.
  if (_Kind != "core-types" && !model.Load(_ModelPath, error)) return ReportError(error);
  // A kind with no names prints nothing and is not an error.
  for (const std::string& name : Names(model.Model(), _Kind, _Provider)) std::cout << name << '\n';
  return kExitOk;
}

}  // namespace zeqimm
