/*
 * Reads one repository state in a forked child and rebuilds its metadata tree in the parent, with
 * both halves in one class: ChildMain runs in the child, the reading methods in the parent.
 * TreeSender turns the tree into tagged records, sent as frames with a length in front; Receive
 * cuts the frames out of the pipe, Decode and DecodeRecord rebuild the header and the
 * environments, and ReadUntil waits until the wanted part is there. Requests for reasons go down a
 * second pipe, and closing it tells the child that the list is complete. The tree has to be read
 * to its end before the answer about reasons, because both arrive on the same pipe and buffer.
 */
#include "compare/StateProcess.h"

#include <poll.h>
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

// Done before the descriptor is closed: the system may give the same number to a later file, and a
// stale entry would make the next child close that one.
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
  // The -1 makes a second call do nothing, so Finish can run again after an end was closed
  // earlier.
  ioEnd = -1;
}

// A message on the pipe: its length on a line, then its bytes.
std::string Framed(const std::string& iPayload) {
  // The length counts the payload's bytes, so a payload may itself hold line ends: "Z\n" travels
  // as "2\nZ\n".
  return std::to_string(iPayload.size()) + "\n" + iPayload;
}

// Tree records are lines of tab-separated fields; fields escape \, tab and
// line end.
std::string Escape(const std::string& iText) {
  std::string text;
  text.reserve(iText.size());
  for (char c : iText) {
    // The backslash is escaped too; otherwise a name holding a backslash followed by t would come
    // back from Fields as a tab.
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
  // Starts with one field, so even an empty line gives a first field and DecodeRecord can read the
  // tag without a check.
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < iLine.size(); ++i) {
    char c = iLine[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < iLine.size()) {
      char escaped = iLine[++i];
      // A character other than t or n stands for itself, which turns a doubled backslash back into
      // one. A single backslash at the end of the line is kept as it is.
      fields.back() += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Leaves the line open after three fields (tag, name, NLS): the caller adds the flags or the line
// end.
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
  // Four flags after Record's three fields make the seven that DecodeRecord expects of a type or
  // an extension; the last flag also ends the line.
  ioText += iQuery ? "\t1" : "\t0";
  ioText += iFilter ? "\t1" : "\t0";
  ioText += iOrderQuery ? "\t1" : "\t0";
  ioText += iOrderFilter ? "\t1\n" : "\t0\n";
}

// Records of a type and its attributes and extensions.
void TypeRecords(std::string& ioText, const TreeType& iType) {
  // The order matters to the decoder, which hangs an A or X record on the last type and a B record
  // on the last extension. Extension attributes have a tag of their own so that they are not taken
  // for the type's.
  Record(ioText, 'T', iType.name, iType.nls);
  Marks(ioText, iType.query, iType.filter, iType.orderQuery, iType.orderFilter);
  for (const TreeAttribute& attribute : iType.attributes) {
    Record(ioText, 'A', attribute.name, attribute.nls);
    ioText += '\n';
  }
  for (const TreeExtension& extension : iType.extensions) {
    Record(ioText, 'X', extension.name, extension.nls);
    Marks(ioText, extension.query, extension.filter, extension.orderQuery, extension.orderFilter);
    for (const TreeAttribute& attribute : extension.attributes) {
      Record(ioText, 'B', attribute.name, attribute.nls);
      ioText += '\n';
    }
  }
}

// Sends the tree to the parent as it is read, in frames of whole records:
// the header (model, settings, listings, the environments that follow and
// whether the one asked for is listed), then each environment ("E") with its
// types. The end ("Z") is the reading process's result, sent by the child.
class TreeSender : public TreeSink {
 public:
  // A threshold, not a limit: it is tested after a whole type was added, so a frame can be larger
  // than 65536 bytes but does not cut a record in two.
  static constexpr std::size_t kFrame = 1 << 16;

  TreeSender(int iFd, const OrderDependence& iOrder, const std::string& iModelPath,
             const ScreenSettings& iSettings)
      : _Fd(iFd), _Order(iOrder), _ModelPath(iModelPath), _Settings(iSettings) {}

  void Begin(const MetadataTree& iHeader) override { Header(iHeader, true); }

  void Environment(const TreeEnvironment& iEnvironment, std::size_t) override {
    Record(_Text, 'E', iEnvironment.name, iEnvironment.nls);
    _Text += iEnvironment.selected ? "\t1\n" : "\t0\n";
  }

  void Type(TreeType& ioType) override {
    // Comes before TypeRecords, which writes the order flags into the text.
    _Order.Mark(ioType);
    TypeRecords(_Text, ioType);
    if (_Text.size() >= kFrame) Send();
  }

  // Sends what is left below the threshold. The parent counts the environment as complete when the
  // next E or Z record arrives.
  void EndEnvironment() override { Send(); }

  // The header of a tree that was not read through this sink (a provider
  // the state does not have, an environment it does not list).
  void Header(const MetadataTree& iHeader, bool iListed) {
    _Text += "M\t" + Escape(_ModelPath) + "\n";
    _Text += "S\t" + Escape(_Settings.Describe()) +
             (_Settings.ProviderKnown() ? "\t1\t" : "\t0\t") + Escape(_Settings.Json().dump()) +
             "\n";
    _Text += "C\t" + std::to_string(iHeader.environmentCount) +
             (iHeader.queryListing ? "\t1" : "\t0") + (iHeader.filterListing ? "\t1\n" : "\t0\n");
    for (const TreeEnvironment& environment : iHeader.environments) {
      Record(_Text, 'L', environment.name, environment.nls);
      _Text += environment.selected ? "\t1\n" : "\t0\n";
    }
    // V has to be the last header record: on it the decoder stops accepting header tags. Sending
    // at once lets the parent's ReadHeader return before any type was read.
    _Text += iListed ? "V\t1\n" : "V\t0\n";
    _HeaderSent = true;
    Send();
  }
  bool HeaderSent() const { return _HeaderSent; }

 private:
  void Send() {
    if (_Text.empty()) return;
    FreshProcess::WriteAll(_Fd, Framed(_Text));
    _Text.clear();
  }

  int _Fd;
  const OrderDependence& _Order;
  const std::string& _ModelPath;
  const ScreenSettings& _Settings;
  std::string _Text;
  bool _HeaderSent = false;
};

std::string EncodeRequests(const std::vector<ReasonRequest>& iRequests) {
  std::string text;
  for (const ReasonRequest& request : iRequests) {
    // A query request for the extensions of type Foo becomes the line "qx", tab, "Foo"; a filter
    // request for the type itself starts with "ft".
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
    // A line of another shape is skipped. The answer then has fewer reasons than were asked for,
    // and the parent's ReadReasons refuses it.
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
  // The signal's handling belongs to the whole process, so the previous one is kept and put back
  // when the scope ends.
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
  // Text still buffered at the fork would exist in both processes and could be printed twice.
  std::cout.flush();
  std::cerr.flush();
  _Child = ::fork();
  if (_Child < 0) {
    for (int end : {results[0], results[1], requests[0], requests[1]}) ::close(end);
    oError = "cannot start a process to read a repository state";
    return false;
  }
  if (_Child == 0) {
    // If this child kept the write end of another state's request pipe, that state's child would
    // not see the end of its requests. This state's own ends are not in the list yet, so they are
    // closed separately.
    for (int end : ParentEnds()) ::close(end);
    ::close(results[0]);
    ::close(requests[1]);
    _ChildWrite = results[1];
    _ChildRead = requests[0];
    // Returns on failure as well as on success, since errors travel as frames. The _exit after it
    // skips destructors and exit handlers, so the copies of the parent's objects in this process
    // are not torn down here.
    ChildMain();
    ::_exit(0);
  }
  ::close(results[1]);
  ::close(requests[0]);
  // The parent has just closed its copies of the child's ends: with its own write end open,
  // reading would not report the end when the child dies.
  _FromChild = results[0];
  _ToChild = requests[1];
  ParentEnds().push_back(_FromChild);
  ParentEnds().push_back(_ToChild);
  return true;
}

void StateProcess::ChildMain() {
  // A payload starting with "!" is an error text. No record tag is "!", so Decode and ReadMessage
  // can tell it from the first byte.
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
    // The path is added because the same settings may resolve against one state's model and not
    // against the other's.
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
  // The grandchild writes its frames straight to the pipe, while the string it returns comes back
  // in tree. The child sends that string afterwards, so the end mark follows the last environment.
  bool read = FreshProcess::InFreshProcess(
      [&]() {
        // A provider that the state does not have offers nothing.
        MetadataTree metadata;
        metadata.queryListing = !_Settings.FilterOnly();
        std::string listingError;
        // An environment asked for that the state does not list: an empty
        // tree, marked so.
        MetadataTreeReader reader(_Settings);
        // Sent to the parent as it is read, the order marks on each type.
        TreeSender sender(_ChildWrite, order, model.Path(), _Settings);
        bool environmentListed = true;
        if (_Settings.ProviderKnown() &&
            !reader.Read(_Source.environment, metadata, sender, listingError)) {
          environmentListed = false;
          // Failure counts as "not listed" when an environment was asked for, the header came back
          // without environments and the message starts with "unknown environment". Any other
          // failure goes to the parent as an error.
          if (_Source.environment.empty() || !metadata.environments.empty() ||
              listingError.rfind("unknown environment", 0) != 0) {
            return "!" + listingError;
          }
        }
        // Reached without a header when the provider is unknown or the environment is not listed.
        // With an unknown provider environmentListed is still true, so the parent sees V 1 and an
        // empty tree.
        if (!sender.HeaderSent()) sender.Header(metadata, environmentListed);
        return std::string("Z\n");
      },
      tree);
  if (!read) return fail("the process that reads the tree failed");
  if (!FreshProcess::WriteAll(_ChildWrite, Framed(tree)) || tree.compare(0, 1, "!") == 0) return;

  // Blocks until the parent closes its end of the request pipe, in SendRequests or in Finish. An
  // empty text means that no reasons are wanted, and the child ends without an answer.
  std::vector<ReasonRequest> requests = DecodeRequests(FreshProcess::ReadAll(_ChildRead));
  if (requests.empty()) return;
  // One process reads every reason in order; an answer that the cache gave
  // and the reader cannot trace to an earlier check is read again, alone, in
  // a process of its own.
  auto readReasons = [&](const std::vector<ReasonRequest>& iRequests) {
    // Created inside the lambda and so in the grandchild; one reader takes the requests in order,
    // which keeps reason i the answer to request i.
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
  // Parsing without exceptions gives a discarded value for bad text, which the is_array test then
  // catches.
  nlohmann::ordered_json reasons = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!reasons.is_array() || reasons.size() != requests.size()) {
    return fail("the process that reads the reasons failed");
  }
  for (std::size_t i = 0; i < requests.size(); ++i) {
    if (reasons[i].value("decidedBy", "") != "cache") continue;
    std::string alone;
    // If the second reading fails or cannot be parsed, the first answer stays, so the list keeps
    // its length and order.
    if (!FreshProcess::InFreshProcess([&]() { return readReasons({requests[i]}); }, alone))
      continue;
    nlohmann::ordered_json again = nlohmann::ordered_json::parse(alone, nullptr, false);
    if (again.is_array() && again.size() == 1) reasons[i] = again[0];
  }
  FreshProcess::WriteAll(_ChildWrite, Framed(reasons.dump()));
}

// Takes one frame, starting with bytes that Receive may already have left in _Buffer behind the
// end of the tree. An error frame returns false with its text in oError.
bool StateProcess::ReadMessage(std::string& oMessage, std::string& oError) {
  auto fill = [this]() {
    char buffer[65536];
    while (true) {
      ssize_t count = ::read(_FromChild, buffer, sizeof(buffer));
      if (count < 0 && errno == EINTR) continue;
      // A count of 0 is the end of the pipe: the child is gone before the message was complete.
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

void StateProcess::Receive() {
  char buffer[65536];
  ssize_t count = 0;
  do {
    // Reads once per call, because poll promises only that one read will not block; a second could
    // hang while the other state's pipe fills.
    count = ::read(_FromChild, buffer, sizeof(buffer));
  } while (count < 0 && errno == EINTR);
  if (count <= 0) {
    CloseEnd(_FromChild);
    return;
  }
  _Buffer.append(buffer, static_cast<std::size_t>(count));
  // Whole frames, up to the end of the tree (the reasons' answer is read
  // by ReadMessage).
  std::size_t start = 0;
  while (!_Ended && _Error.empty()) {
    std::size_t lineEnd = _Buffer.find('\n', start);
    if (lineEnd == std::string::npos) break;
    std::size_t length = std::stoul(_Buffer.substr(start, lineEnd - start));
    // An incomplete frame stays in the buffer with its length line. With "5\nabc" only 3 of 5
    // bytes are there, so start does not move and the next call tries again.
    if (_Buffer.size() - (lineEnd + 1) < length) break;
    Decode(_Buffer.substr(lineEnd + 1, length));
    start = lineEnd + 1 + length;
  }
  _Buffer.erase(0, start);
}

// Each frame holds whole records and can be decoded by itself; the first bad record sets _Error,
// which stops this loop and the one in Receive.
void StateProcess::Decode(const std::string& iFrame) {
  if (iFrame.compare(0, 1, "!") == 0) {
    _Error = iFrame.substr(1);
    return;
  }
  std::size_t start = 0;
  while (start < iFrame.size() && _Error.empty()) {
    std::size_t end = iFrame.find('\n', start);
    if (end == std::string::npos) end = iFrame.size();
    if (!DecodeRecord(Fields(iFrame.substr(start, end - start)))) {
      _Error = "the process that reads a repository state sent a tree that cannot be read";
    }
    start = end + 1;
  }
}

bool StateProcess::DecodeRecord(const std::vector<std::string>& iFields) {
  const std::string& tag = iFields[0];
  std::size_t size = iFields.size();
  // Tag, name, NLS and the four flags that Marks writes.
  bool marked = size >= 7;
  if (!_HeaderRead) {
    if (tag == "M" && size == 2) {
      _ModelPath = iFields[1];
    } else if (tag == "S" && size == 4) {
      _SettingsDescription = iFields[1];
      _ProviderKnown = iFields[2] == "1";
      _SettingsJson = nlohmann::ordered_json::parse(iFields[3], nullptr, false);
    } else if (tag == "C" && size == 4) {
      _Header.environmentCount = std::stoi(iFields[1]);
      _Header.queryListing = iFields[2] == "1";
      _Header.filterListing = iFields[3] == "1";
    } else if (tag == "L" && size == 4) {
      // The list of types stays empty here: the types come later, under the E record of the same
      // environment.
      _Header.environments.push_back({iFields[1], iFields[2], iFields[3] == "1", {}});
    } else if (tag == "V" && size == 2) {
      _EnvironmentListed = iFields[1] == "1";
      _HeaderRead = true;
    } else {
      return false;
    }
    return true;
  }
  if (tag == "E" || tag == "Z") {
    // The next E or the final Z completes an environment, stored under its 0-based position. For
    // E, E, Z the second E stores number 0 and Z stores number 1, leaving _Received at 2.
    if (_InEnvironment) _Ready.emplace(_Received++, std::move(_Current));
    _Current = TreeEnvironment();
    _InEnvironment = tag == "E";
    _Ended = tag == "Z";
    if (tag == "Z") return size == 1;
    if (size != 4) return false;
    _Current = {iFields[1], iFields[2], iFields[3] == "1", {}};
    return true;
  }
  if (!_InEnvironment) return false;
  std::vector<TreeType>& types = _Current.types;
  if (tag == "T" && marked) {
    // The flags are not in the order of the members: the two empty lists, filled by later A and X
    // records, stand between the listing flags and the order flags.
    types.push_back({iFields[1],
                     iFields[2],
                     iFields[3] == "1",
                     iFields[4] == "1",
                     {},
                     {},
                     iFields[5] == "1",
                     iFields[6] == "1"});
  } else if (tag == "A" && size == 3 && !types.empty()) {
    types.back().attributes.push_back({iFields[1], iFields[2]});
  } else if (tag == "X" && marked && !types.empty()) {
    types.back().extensions.push_back({iFields[1],
                                       iFields[2],
                                       iFields[3] == "1",
                                       iFields[4] == "1",
                                       {},
                                       iFields[5] == "1",
                                       iFields[6] == "1"});
  } else if (tag == "B" && size == 3 && !types.empty() && !types.back().extensions.empty()) {
    types.back().extensions.back().attributes.push_back({iFields[1], iFields[2]});
  } else {
    return false;
  }
  return true;
}

template <class Ready>
bool StateProcess::ReadUntil(Ready iReady, StateProcess* ioOther, std::string& oError) {
  // Readiness is tested before errors, so an environment that was received whole can still be
  // taken after the child failed later on.
  while (!iReady()) {
    if (!_Error.empty()) {
      oError = _Error;
      Finish();
      return false;
    }
    // Nothing more can come, so waiting would not end. This is also where a request for an
    // environment already taken, or for an index beyond the header, ends up once the tree is
    // complete.
    if (_FromChild < 0 || _Ended) {
      oError = _HeaderRead && _Ended
                   ? "the process that reads a repository state sent a tree that cannot be read"
                   : "the process that reads a repository state failed";
      Finish();
      return false;
    }
    // The other state is drained too while it sends its tree, so that its
    // child does not wait on a full pipe.
    bool other = ioOther != nullptr && ioOther->_FromChild >= 0 && !ioOther->_Ended &&
                 ioOther->_Error.empty();
    struct pollfd ends[2] = {{_FromChild, POLLIN, 0},
                             {other ? ioOther->_FromChild : -1, POLLIN, 0}};
    if (::poll(ends, other ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      oError = "the process that reads a repository state failed";
      Finish();
      return false;
    }
    // Any event counts, not just POLLIN: a hang-up has to reach Receive, whose read then finds the
    // end and closes the descriptor.
    if (ends[0].revents != 0) Receive();
    // An error met here stays in the other state's _Error and is reported by that state's own next
    // call.
    if (other && ends[1].revents != 0) ioOther->Receive();
  }
  return true;
}

bool StateProcess::ReadHeader(MetadataTree& oHeader, StateProcess* ioOther, std::string& oError) {
  if (!ReadUntil([this]() { return _HeaderRead; }, ioOther, oError)) return false;
  oHeader = _Header;
  return true;
}

bool StateProcess::ReadEnvironment(std::size_t iIndex, StateProcess* ioOther,
                                   TreeEnvironment& oEnvironment, std::string& oError) {
  if (!ReadUntil([&]() { return _Ready.count(iIndex) > 0; }, ioOther, oError)) return false;
  auto found = _Ready.find(iIndex);
  // Moved out and erased, so the parent holds just the environments received and not yet taken.
  oEnvironment = std::move(found->second);
  _Ready.erase(found);
  return true;
}

bool StateProcess::ReadEnd(StateProcess* ioOther, std::string& oError) {
  if (!ReadUntil([this]() { return _Ended; }, ioOther, oError)) return false;
  // The Z record has stored the last environment by now, so _Received covers all that came; it
  // must match the number of L records in the header.
  if (_Received != _Header.environments.size()) {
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
    // The descriptor is negative after an earlier failure has run Finish; _Sent then stays false
    // and ReadReasons reports it.
    _Sent = _ToChild >= 0 && FreshProcess::WriteAll(_ToChild, EncodeRequests(iRequests));
  }
  // The child reads its requests until the end of the pipe, so without this close it would go on
  // waiting and no answer would come.
  CloseEnd(_ToChild);
}

bool StateProcess::ReadReasons(std::vector<VisibilityReason>& oReasons, std::string& oError) {
  oReasons.clear();
  // For an empty list the child sends no answer, and waiting for one would end in an error.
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
  // Reasons carry no request number here and are matched by position, so a different count makes
  // the answer unusable.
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
  // Both ends are closed before the wait: a child waiting for requests then sees their end, and
  // one blocked on a full pipe has its write fail. Otherwise waitpid could wait forever.
  CloseEnd(_ToChild);
  CloseEnd(_FromChild);
  if (_Child > 0) {
    int status = 0;
    while (::waitpid(_Child, &status, 0) < 0 && errno == EINTR) {
    }
    // Marks the child as collected, so that the destructor does not wait for it again after a
    // failure or ReadReasons already did.
    _Child = -1;
  }
}

}  // namespace zeqimm
