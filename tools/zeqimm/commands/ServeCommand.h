// ServeCommand is `zeqimm serve`: a local web page that previews what the
// search screens get (the tree of browse, the decision path of explain, the
// problems of check-catalogs, with --catalogs the differences of diff),
// served by WebServer over ServeApi. It binds
// the loopback address unless --bind says otherwise, prints the address it
// listens on, stops cleanly on SIGINT and SIGTERM, and reloads by starting
// itself again on the same address, so that the new state starts with an
// empty visibility cache.
#ifndef ZEQIMM_TOOL_SERVE_COMMAND_H
#define ZEQIMM_TOOL_SERVE_COMMAND_H

#include <string>

namespace CLI {
class App;
}

namespace zeqimm {

class ServeCommand {
 public:
  explicit ServeCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  // Why a new state could not start ("": it can): the catalog directories
  // and the model as a new start would read them.
  std::string ReloadProblem() const;
  // Runs this program again as "serve" on iPort; returns only on failure.
  int Restart(int iPort) const;

  CLI::App* _pCommand;
  std::string _ModelPath;
  std::string _CatalogsText;
  std::string _Bind = "127.0.0.1";
  int _Port = 8080;
};

}  // namespace zeqimm

#endif
