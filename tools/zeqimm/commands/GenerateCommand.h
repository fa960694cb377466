// GenerateCommand is `zeqimm generate`: it writes a synthetic repository of
// any size (model file and visibility catalogs) into a new directory, for
// trying a screen or the tool at scale. The repository is the stand-in's
// shared generator's (ZEQModelGenerator), the one the benchmarks use.
#ifndef ZEQIMM_TOOL_GENERATE_COMMAND_H
#define ZEQIMM_TOOL_GENERATE_COMMAND_H

#include <string>

namespace CLI {
class App;
}

namespace zeqimm {

class GenerateCommand {
 public:
  explicit GenerateCommand(CLI::App& ioTool);

  bool Selected() const;
  int Run();

 private:
  CLI::App* _pCommand;
  int _Types = 0;
  int _Depth = 1;
  int _CatalogEvery = 10;
  std::string _Directory;
  bool _Force = false;
  bool _Json = false;
};

}  // namespace zeqimm

#endif
