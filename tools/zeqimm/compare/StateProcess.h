// StateProcess reads one repository state (a model file, optionally with its
// visibility directories replaced by others) in a child process of its own.
// The library's visibility cache and the settings it reads once are
// process-wide, so two states read in one process would share them and the
// second would be answered from the first one's cache.
//
// The child loads the model and checks the screen settings, then reads the
// tree in a fresh grandchild, which sends it over the pipe as it reads it:
// a header (the environments that follow, without their types), then each
// environment with its types, so that neither side holds the whole tree;
// the parent takes an environment at a time. The child then waits
// for the types whose reasons are wanted, reads them with the library's own
// check (VisibilityReasonReader) in another fresh grandchild, and exits. The
// child itself never runs a check, so that a reason the cache would blur can
// be read again as the first check of a fresh process.
//
// Usage: Start, ReadHeader, ReadEnvironment for each environment of the
// header, ReadEnd, then optionally ReadReasons (the child ends after it, or
// when the object is destroyed). Several StateProcess objects may run at
// once; each owns its child and the two pipe ends on its side. Two states
// read side by side drain each other's pipe while they wait, so that both
// children go on reading at once.
#ifndef ZEQIMM_TOOL_STATE_PROCESS_H
#define ZEQIMM_TOOL_STATE_PROCESS_H

#include <sys/types.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reading/MetadataTree.h"
#include "reading/ScreenSettings.h"
#include "reasons/VisibilityReason.h"

namespace zeqimm {

struct StateSource {
  std::string modelPath;              // "": the bundled sample
  bool replaceCatalogs = false;       // replace the model's visibility directories
  std::vector<std::string> catalogs;  // by these, one for one (ModelSource)
  std::string environment;            // "": every environment, else this one only
};

struct ReasonRequest {
  std::string type;  // type identifier, or dictionary type name
  bool forQuery = true;
  bool extension = false;  // checked as a type node checks its extensions
};

class StateProcess {
 public:
  // iSettings as parsed from the command line, not yet resolved: each child
  // resolves them against its own model.
  StateProcess(StateSource iSource, const ScreenSettings& iSettings);
  ~StateProcess();
  StateProcess(const StateProcess&) = delete;
  StateProcess& operator=(const StateProcess&) = delete;

  // Starts the child; it begins reading at once.
  bool Start(std::string& oError);
  // The tree's listings and count, and its environments without their
  // types. oError is the child's one-line error (a model that does not
  // load, an unknown setting) or says that the child failed. ioOther: the
  // state read beside this one (or null), whose pipe is drained meanwhile.
  bool ReadHeader(MetadataTree& oHeader, StateProcess* ioOther, std::string& oError);
  // Environment iIndex of the header (0-based) with its types; each one
  // once, in any order.
  bool ReadEnvironment(std::size_t iIndex, StateProcess* ioOther, TreeEnvironment& oEnvironment,
                       std::string& oError);
  // Waits for the end of the tree, before the reasons.
  bool ReadEnd(StateProcess* ioOther, std::string& oError);
  // One reason per request, in order. Ends the child. SendRequests then
  // ReadReasons lets several states read their reasons at once.
  bool ReadReasons(const std::vector<ReasonRequest>& iRequests,
                   std::vector<VisibilityReason>& oReasons, std::string& oError);
  void SendRequests(const std::vector<ReasonRequest>& iRequests);
  bool ReadReasons(std::vector<VisibilityReason>& oReasons, std::string& oError);

  // The model file as loaded (absolute), known once the header is read.
  const std::string& ModelPath() const { return _ModelPath; }
  // The settings in force, as ScreenSettings::Describe tells them in the
  // child; known once the header is read.
  const std::string& SettingsDescription() const { return _SettingsDescription; }
  // Whether the state's model knows the provider in context (the settings
  // accept one it does not); known once the header is read.
  bool ProviderKnown() const { return _ProviderKnown; }
  // Whether the state lists the environment asked for (StateSource);
  // known once the header is read. When not, the tree is empty.
  bool EnvironmentListed() const { return _EnvironmentListed; }
  // The settings as ScreenSettings::Json gives them in the child.
  const nlohmann::ordered_json& SettingsJson() const { return _SettingsJson; }

 private:
  void ChildMain();
  bool ReadMessage(std::string& oMessage, std::string& oError);
  void Finish();
  // Reads from this state's pipe and ioOther's until iReady, decoding the
  // tree's frames as they come.
  template <class Ready>
  bool ReadUntil(Ready iReady, StateProcess* ioOther, std::string& oError);
  // Reads once from the pipe and decodes the whole frames received.
  void Receive();
  void Decode(const std::string& iFrame);
  bool DecodeRecord(const std::vector<std::string>& iFields);

  StateSource _Source;
  ScreenSettings _Settings;
  pid_t _Child = -1;
  int _FromChild = -1, _ToChild = -1;     // the parent's ends
  int _ChildWrite = -1, _ChildRead = -1;  // the child's ends (in the child)
  std::string _Buffer;
  std::string _ModelPath;
  std::string _SettingsDescription;
  bool _ProviderKnown = true;
  bool _EnvironmentListed = true;
  nlohmann::ordered_json _SettingsJson;
  std::size_t _Requested = 0;
  bool _Sent = false;
  // The tree as it comes: the header, the environment being received, those
  // received and not taken yet, and the end.
  MetadataTree _Header;
  bool _HeaderRead = false, _Ended = false;
  bool _InEnvironment = false;
  TreeEnvironment _Current;
  std::size_t _Received = 0;
  std::map<std::size_t, TreeEnvironment> _Ready;
  std::string _Error;  // the child's error, or a frame that cannot be read
};

}  // namespace zeqimm

#endif
