#include "compare/StateProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <utility>

#include "reading/DeepChain.h"
#include "reading/FreshProcess.h"
#include "reading/ModelSource.h"
#include "reasons/OrderDependence.h"

namespace zeqimm {

namespace {

// Parent-side pipe ends of every running StateProcess: a child closes them
// all, so that no child keeps another one's pipe open.
std::vector<int>& ParentEnds() {
  static std::vector<int> ends;
  return ends;
}

void Forget(int iEnd) {
  std::vector<int>& ends = ParentEnds();
  for (std::size_t i = 0; i < ends.size(); ++i) {
    if (ends[i] == iEnd) {
      ends.erase(ends.begin() + static_cast<long>(i));
      return;
    }
  }
}

void CloseEnd(int& ioEnd) {
  if (ioEnd < 0) return;
  Forget(ioEnd);
  ::close(ioEnd);
  ioEnd = -1;
}

// A message on the pipe: its length on a line, then its bytes.
std::string Framed(const std::string& iPayload) {
  return std::to_string(iPayload.size()) + "\n" + iPayload;
}

// Tree records are lines of tab-separated fields; fields escape \, tab and
// line end.
std::string Escape(const std::string& iText) {
  std::string text;
  text.reserve(iText.size());
  for (char c : iText) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c == '\n') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  return text;
}

std::vector<std::string> Fields(const std::string& iLine) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < iLine.size(); ++i) {
    char c = iLine[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < iLine.size()) {
      char escaped = iLine[++i];
      fields.back() += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void Record(std::string& ioText, char iTag, const std::string& iName, const std::string& iNLS) {
  ioText += iTag;
  ioText += '\t';
  ioText += Escape(iName);
  ioText += '\t';
  ioText += Escape(iNLS);
}

// Which listings offer it, then for which uses the offer depends on the
// order of the checks.
void Marks(std::string& ioText, bool iQuery, bool iFilter, bool iOrderQuery, bool iOrderFilter) {
  ioText += iQuery ? "\t1" : "\t0";
  ioText += iFilter ? "\t1" : "\t0";
  ioText += iOrderQuery ? "\t1" : "\t0";
  ioText += iOrderFilter ? "\t1\n" : "\t0\n";
}

std::string EncodeTree(const std::string& iModelPath, const ScreenSettings& iSettings,
                       const MetadataTree& iTree) {
  std::string text = "M\t" + Escape(iModelPath) + "\n";
  text += "S\t" + Escape(iSettings.Describe()) + (iSettings.ProviderKnown() ? "\t1\t" : "\t0\t") +
          Escape(iSettings.Json().dump()) + "\n";
  text += "C\t" + std::to_string(iTree.environmentCount) + (iTree.queryListing ? "\t1" : "\t0") +
          (iTree.filterListing ? "\t1\n" : "\t0\n");
  for (const TreeEnvironment& environment : iTree.environments) {
    Record(text, 'E', environment.name, environment.nls);
    text += environment.selected ? "\t1\n" : "\t0\n";
    for (const TreeType& type : environment.types) {
      Record(text, 'T', type.name, type.nls);
      Marks(text, type.query, type.filter, type.orderQuery, type.orderFilter);
      for (const TreeAttribute& attribute : type.attributes) {
        Record(text, 'A', attribute.name, attribute.nls);
        text += '\n';
      }
      for (const TreeExtension& extension : type.extensions) {
        Record(text, 'X', extension.name, extension.nls);
        Marks(text, extension.query, extension.filter, extension.orderQuery, extension.orderFilter);
        for (const TreeAttribute& attribute : extension.attributes) {
          Record(text, 'B', attribute.name, attribute.nls);
          text += '\n';
        }
      }
    }
  }
  return text;
}

bool DecodeTree(const std::string& iText, std::string& oModelPath, std::string& oSettings,
                bool& oProviderKnown, nlohmann::ordered_json& oSettingsJson,
                bool& oEnvironmentListed, MetadataTree& oTree) {
  std::size_t start = 0;
  while (start < iText.size()) {
    std::size_t end = iText.find('\n', start);
    if (end == std::string::npos) end = iText.size();
    std::vector<std::string> fields = Fields(iText.substr(start, end - start));
    start = end + 1;
    const std::string& tag = fields[0];
    bool marked = fields.size() >= 7;
    if (tag == "M" && fields.size() == 2) {
      oModelPath = fields[1];
    } else if (tag == "S" && fields.size() == 4) {
      oSettings = fields[1];
      oProviderKnown = fields[2] == "1";
      oSettingsJson = nlohmann::ordered_json::parse(fields[3], nullptr, false);
    } else if (tag == "V" && fields.size() == 2) {
      oEnvironmentListed = fields[1] == "1";
    } else if (tag == "C" && fields.size() == 4) {
      oTree.environmentCount = std::stoi(fields[1]);
      oTree.queryListing = fields[2] == "1";
      oTree.filterListing = fields[3] == "1";
    } else if (tag == "E" && fields.size() == 4) {
      oTree.environments.push_back({fields[1], fields[2], fields[3] == "1", {}});
    } else if (tag == "T" && marked && !oTree.environments.empty()) {
      oTree.environments.back().types.push_back({fields[1],
                                                 fields[2],
                                                 fields[3] == "1",
                                                 fields[4] == "1",
                                                 {},
                                                 {},
                                                 fields[5] == "1",
                                                 fields[6] == "1"});
    } else if (tag == "A" && fields.size() == 3 && !oTree.environments.empty() &&
               !oTree.environments.back().types.empty()) {
      oTree.environments.back().types.back().attributes.push_back({fields[1], fields[2]});
    } else if (tag == "X" && marked && !oTree.environments.empty() &&
               !oTree.environments.back().types.empty()) {
      oTree.environments.back().types.back().extensions.push_back({fields[1],
                                                                   fields[2],
                                                                   fields[3] == "1",
                                                                   fields[4] == "1",
                                                                   {},
                                                                   fields[5] == "1",
                                                                   fields[6] == "1"});
    } else if (tag == "B" && fields.size() == 3 && !oTree.environments.empty() &&
               !oTree.environments.back().types.empty() &&
               !oTree.environments.back().types.back().extensions.empty()) {
      oTree.environments.back().types.back().extensions.back().attributes.push_back(
          {fields[1], fields[2]});
    } else {
      return false;
    }
  }
  return true;
}

std::string EncodeRequests(const std::vector<ReasonRequest>& iRequests) {
  std::string text;
  for (const ReasonRequest& request : iRequests) {
    text += request.forQuery ? "q" : "f";
    text += request.extension ? "x\t" : "t\t";
    text += Escape(request.type) + "\n";
  }
  return text;
}

std::vector<ReasonRequest> DecodeRequests(const std::string& iText) {
  std::vector<ReasonRequest> requests;
  std::size_t start = 0;
  while (start < iText.size()) {
    std::size_t end = iText.find('\n', start);
    if (end == std::string::npos) end = iText.size();
    std::vector<std::string> fields = Fields(iText.substr(start, end - start));
    start = end + 1;
    if (fields.size() == 2 && fields[0].size() == 2) {
      requests.push_back({fields[1], fields[0][0] == 'q', fields[0][1] == 'x'});
    }
  }
  return requests;
}

// Keeps SIGPIPE from ending the tool while it writes to a child that died:
// the write then fails and the child's status tells.
class SigPipeIgnored {
 public:
  SigPipeIgnored() { _Previous = ::signal(SIGPIPE, SIG_IGN); }
  ~SigPipeIgnored() { ::signal(SIGPIPE, _Previous); }
  SigPipeIgnored(const SigPipeIgnored&) = delete;
  SigPipeIgnored& operator=(const SigPipeIgnored&) = delete;

 private:
  void (*_Previous)(int);
};

}  // namespace

StateProcess::StateProcess(StateSource iSource, const ScreenSettings& iSettings)
    : _Source(std::move(iSource)), _Settings(iSettings) {}

StateProcess::~StateProcess() { Finish(); }

bool StateProcess::Start(std::string& oError) {
  int results[2], requests[2];
  if (::pipe(results) != 0) {
    oError = "cannot create a pipe to read a repository state";
    return false;
  }
  if (::pipe(requests) != 0) {
    ::close(results[0]);
    ::close(results[1]);
    oError = "cannot create a pipe to read a repository state";
    return false;
  }
  std::cout.flush();
  std::cerr.flush();
  _Child = ::fork();
  if (_Child < 0) {
    for (int end : {results[0], results[1], requests[0], requests[1]}) ::close(end);
    oError = "cannot start a process to read a repository state";
    return false;
  }
  if (_Child == 0) {
    for (int end : ParentEnds()) ::close(end);
    ::close(results[0]);
    ::close(requests[1]);
    _ChildWrite = results[1];
    _ChildRead = requests[0];
    ChildMain();
    ::_exit(0);
  }
  ::close(results[1]);
  ::close(requests[0]);
  _FromChild = results[0];
  _ToChild = requests[1];
  ParentEnds().push_back(_FromChild);
  ParentEnds().push_back(_ToChild);
  return true;
}

void StateProcess::ChildMain() {
  auto fail = [this](const std::string& iError) {
    FreshProcess::WriteAll(_ChildWrite, Framed("!" + iError));
  };
  ModelSource model;
  std::string error;
  if (!model.Load(_Source.modelPath, error)) return fail(error);
  // Said once for a model whose two states differ only by their catalogs.
  if (!_Source.replaceCatalogs) DeepChain::WarnIfSlow(model.Model());
  if (_Source.replaceCatalogs && !model.ReplaceVisibilityDirectories(_Source.catalogs, error)) {
    return fail(error);
  }
  if (!_Settings.Resolve(model.Model(), error)) {
    return fail(error + " (in " + (_Source.modelPath.empty() ? model.Path() : _Source.modelPath) +
                ")");
  }

  // Which answers depend on the order of the checks: asked in fresh
  // processes forked from this one, which has run no check.
  OrderDependence order(model, _Settings);
  if (_Settings.ProviderKnown()) order.Read();

  // The listings fill the visibility cache: they run in a grandchild, so
  // that this process stays as fresh as the model left it.
  std::string tree;
  bool read = FreshProcess::InFreshProcess(
      [&]() {
        // A provider that the state does not have offers nothing.
        MetadataTree metadata;
        metadata.queryListing = !_Settings.FilterOnly();
        std::string listingError;
        // An environment asked for that the state does not list: an empty
        // tree, marked so.
        MetadataTreeReader reader(_Settings);
        bool environmentListed = true;
        if (_Settings.ProviderKnown() &&
            !reader.Read(_Source.environment, metadata, listingError)) {
          environmentListed = false;
          if (_Source.environment.empty() || !metadata.environments.empty() ||
              listingError.rfind("unknown environment", 0) != 0) {
            return "!" + listingError;
          }
        }
        order.Mark(metadata);
        return EncodeTree(model.Path(), _Settings, metadata) + "V\t" +
               (environmentListed ? "1" : "0") + "\n";
      },
      tree);
  if (!read) return fail("the process that reads the tree failed");
  if (!FreshProcess::WriteAll(_ChildWrite, Framed(tree)) || tree.compare(0, 1, "!") == 0) return;

  std::vector<ReasonRequest> requests = DecodeRequests(FreshProcess::ReadAll(_ChildRead));
  if (requests.empty()) return;
  // One process reads every reason in order; an answer that the cache gave
  // and the reader cannot trace to an earlier check is read again, alone, in
  // a process of its own.
  auto readReasons = [&](const std::vector<ReasonRequest>& iRequests) {
    VisibilityReasonReader reader(model, _Settings);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const ReasonRequest& request : iRequests) {
      list.push_back(reader.Read(request.type, request.forQuery, request.extension).Json());
    }
    return list.dump();
  };
  std::string text;
  if (!FreshProcess::InFreshProcess([&]() { return readReasons(requests); }, text)) {
    return fail("the process that reads the reasons failed");
  }
  nlohmann::ordered_json reasons = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!reasons.is_array() || reasons.size() != requests.size()) {
    return fail("the process that reads the reasons failed");
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (reasons[i].value("decidedBy", "") != "cache") continue;
    std::string alone;
    if (!FreshProcess::InFreshProcess([&]() { return readReasons({requests[i]}); }, alone))
      continue;
    nlohmann::ordered_json again = nlohmann::ordered_json::parse(alone, nullptr, false);
    if (again.is_array() && again.size() == 1) reasons[i] = again[0];
  }
  FreshProcess::WriteAll(_ChildWrite, Framed(reasons.dump()));
}

bool StateProcess::ReadMessage(std::string& oMessage, std::string& oError) {
  auto fill = [this]() {
    char buffer[65536];
    while (true) {
      ssize_t count = ::read(_FromChild, buffer, sizeof(buffer));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      _Buffer.append(buffer, static_cast<std::size_t>(count));
      return true;
    }
  };
  std::size_t lineEnd;
  while ((lineEnd = _Buffer.find('\n')) == std::string::npos) {
    if (_FromChild < 0 || !fill()) {
      oError = "the process that reads a repository state failed";
      return false;
    }
  }
  std::size_t length = std::stoul(_Buffer.substr(0, lineEnd));
  _Buffer.erase(0, lineEnd + 1);
  while (_Buffer.size() < length) {
    if (!fill()) {
      oError = "the process that reads a repository state failed";
      return false;
    }
  }
  oMessage = _Buffer.substr(0, length);
  _Buffer.erase(0, length);
  if (oMessage.compare(0, 1, "!") == 0) {
    oError = oMessage.substr(1);
    return false;
  }
  return true;
}

bool StateProcess::ReadTree(MetadataTree& oTree, std::string& oError) {
  std::string message;
  if (!ReadMessage(message, oError)) {
    Finish();
    return false;
  }
  oTree = MetadataTree();
  if (!DecodeTree(message, _ModelPath, _SettingsDescription, _ProviderKnown, _SettingsJson,
                  _EnvironmentListed, oTree)) {
    oError = "the process that reads a repository state sent a tree that cannot be read";
    Finish();
    return false;
  }
  return true;
}

bool StateProcess::ReadReasons(const std::vector<ReasonRequest>& iRequests,
                               std::vector<VisibilityReason>& oReasons, std::string& oError) {
  SendRequests(iRequests);
  return ReadReasons(oReasons, oError);
}

void StateProcess::SendRequests(const std::vector<ReasonRequest>& iRequests) {
  _Requested = iRequests.size();
  {
    SigPipeIgnored ignored;
    _Sent = _ToChild >= 0 && FreshProcess::WriteAll(_ToChild, EncodeRequests(iRequests));
  }
  CloseEnd(_ToChild);
}

bool StateProcess::ReadReasons(std::vector<VisibilityReason>& oReasons, std::string& oError) {
  oReasons.clear();
  if (_Requested == 0) {
    Finish();
    return true;
  }
  std::string message;
  if (!_Sent) {
    oError = "the process that reads a repository state failed";
    Finish();
    return false;
  }
  if (!ReadMessage(message, oError)) {
    Finish();
    return false;
  }
  nlohmann::ordered_json list = nlohmann::ordered_json::parse(message, nullptr, false);
  if (!list.is_array() || list.size() != _Requested) {
    oError = "the process that reads the reasons sent an answer that cannot be read";
    Finish();
    return false;
  }
  for (const nlohmann::ordered_json& reason : list) {
    oReasons.push_back(VisibilityReason::FromJson(reason));
  }
  Finish();
  return true;
}

void StateProcess::Finish() {
  CloseEnd(_ToChild);
  CloseEnd(_FromChild);
  if (_Child > 0) {
    int status = 0;
    while (::waitpid(_Child, &status, 0) < 0 && errno == EINTR) {
    }
    _Child = -1;
  }
}

}  // namespace zeqimm
