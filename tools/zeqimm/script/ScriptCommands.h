// The command groups of the command language, each adding its commands to a
// ScriptCommandTable: one command per public member of ZEQImmMetadataEnv,
// one per public service of ZEQImmMetadataEnvServices, and the commands that
// drive the session (model, construction, variables, traces, journal,
// faults, help).
#ifndef ZEQIMM_TOOL_SCRIPT_COMMANDS_H
#define ZEQIMM_TOOL_SCRIPT_COMMANDS_H

namespace zeqimm {

class ScriptCommandTable;

void AddEnvironmentCommands(ScriptCommandTable& ioTable);
void AddServiceCommands(ScriptCommandTable& ioTable);
void AddControlCommands(ScriptCommandTable& ioTable);

}  // namespace zeqimm

#endif
