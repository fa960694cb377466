#include "ZEQRscCatalog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZEQCallHook.h"

namespace {

// One loaded catalog: entries in file order, the line of each, and where
// each key sits.
struct Catalog {
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<int> lines;
  std::unordered_map<std::string, std::size_t> positions;
};

// Process-wide, by catalog name. Held by value so that the process exit frees
// everything that is still loaded.
// Ordered by std::less<> so that a name is found without copying it.
std::map<std::string, Catalog, std::less<>>& Loaded() {
  static std::map<std::string, Catalog, std::less<>> s_Loaded;
  return s_Loaded;
}

void AppendPrintable(std::string& ioText, std::string_view iText);

std::string& ErrorText() {
  static std::string s_Error;
  return s_Error;
}

// Paths are built in storage kept from call to call (one thread uses the
// platform at a time): a listing tries many. Two, so that the path of a miss
// whose text is still to be written survives the next load.
std::string s_Paths[2];

// The last failure when it is a missing file: its text is written only when
// GetError asks for it, from the path that was tried (a listing misses most
// catalogs it tries, and only a trace reads the text).
struct PendingMiss {
  const std::string* path = nullptr;  // null: ErrorText holds the last failure
  std::size_t directoryLength = 0;    // the directory as given, at the start of *path
  std::size_t nameLength = 0;         // the catalog name, before ".catalog" at its end
};
PendingMiss s_Miss;

constexpr std::string_view kSuffix = ".catalog";

std::string& LastError() {
  if (!s_Miss.path) return ErrorText();
  const std::string& path = *s_Miss.path;
  std::string& error = ErrorText();
  error.assign("catalog ");
  error.append(path, path.size() - kSuffix.size() - s_Miss.nameLength, s_Miss.nameLength);
  error += " not found in ";
  AppendPrintable(error, std::string_view(path).substr(0, s_Miss.directoryLength));
  s_Miss.path = nullptr;
  return error;
}

void SetError(std::string iText) {
  s_Miss.path = nullptr;
  ErrorText() = std::move(iText);
}

// The path storage that no pending miss refers to.
std::string& FreePath() { return s_Miss.path == &s_Paths[0] ? s_Paths[1] : s_Paths[0]; }

// Names as they may appear in error texts: control bytes escaped.
std::string Printable(std::string_view iText) {
  bool clean = true;
  for (unsigned char c : iText) clean = clean && c >= 0x20 && c != 0x7F;
  if (clean) return std::string(iText);
  std::string out;
  for (unsigned char c : iText) {
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof(hex), "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Appends Printable(iText) without building it when it needs no escape.
void AppendPrintable(std::string& ioText, std::string_view iText) {
  bool clean = true;
  for (unsigned char c : iText) clean = clean && c >= 0x20 && c != 0x7F;
  if (clean) {
    ioText += iText;
    return;
  }
  ioText += Printable(iText);
}

// ---- Parsing -------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Length of the well-formed UTF-8 sequence at iText[iPos], 0 when ill-formed.
std::size_t Utf8SequenceLength(std::string_view iText, std::size_t iPos) {
  unsigned char lead = static_cast<unsigned char>(iText[iPos]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (iPos + length > iText.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char byte = static_cast<unsigned char>(iText[iPos + k]);
    unsigned char min = k == 1 ? low : 0x80;
    unsigned char max = k == 1 ? high : 0xBF;
    if (byte < min || byte > max) return 0;
  }
  return length;
}

// Checks one line's bytes: well-formed UTF-8 and no control character other
// than a tab. Gives the problem, or "" when the line is clean.
std::string CheckLineBytes(std::string_view iLine) {
  for (std::size_t i = 0; i < iLine.size();) {
    unsigned char c = static_cast<unsigned char>(iLine[i]);
    if (c == '\0') return "NUL byte";
    if ((c < 0x20 && c != '\t') || c == 0x7F) return "control character";
    std::size_t length = Utf8SequenceLength(iLine, i);
    if (length == 0) return "invalid UTF-8";
    i += length;
  }
  return "";
}

class LineParser {
 public:
  explicit LineParser(std::string_view iLine) : _Line(iLine) {}

  // Parses `Key = "Value";`. Gives "" on success, else what is wrong.
  std::string Parse(std::string& oKey, std::string& oValue) {
    SkipBlanks();
    std::string problem =
        _Pos < _Line.size() && _Line[_Pos] == '"' ? Quoted(oKey, "key") : BareKey(oKey);
    if (!problem.empty()) return problem;
    if (oKey.empty()) return "empty key";
    SkipBlanks();
    if (!Take('=')) return "expected '=' after the key";
    SkipBlanks();
    if (_Pos >= _Line.size() || _Line[_Pos] != '"') return "expected a quoted value after '='";
    problem = Quoted(oValue, "value");
    if (!problem.empty()) return problem;
    SkipBlanks();
    if (!Take(';')) return "expected ';' after the value";
    SkipBlanks();
    if (_Pos != _Line.size()) return "unexpected text after ';'";
    return "";
  }

 private:
  void SkipBlanks() {
    while (_Pos < _Line.size() && IsBlank(_Line[_Pos])) ++_Pos;
  }

  bool Take(char iChar) {
    if (_Pos >= _Line.size() || _Line[_Pos] != iChar) return false;
    ++_Pos;
    return true;
  }

  std::string BareKey(std::string& oKey) {
    std::size_t start = _Pos;
    while (_Pos < _Line.size() && !IsBlank(_Line[_Pos]) &&
           std::strchr("=\";#", _Line[_Pos]) == nullptr) {
      ++_Pos;
    }
    if (_Pos == start) return "missing key";
    oKey.assign(_Line.substr(start, _Pos - start));
    return "";
  }

  // At an opening quote: reads up to the closing one, resolving escapes.
  std::string Quoted(std::string& oText, const char* iWhat) {
    ++_Pos;
    oText.clear();
    while (_Pos < _Line.size()) {
      char c = _Line[_Pos++];
      if (c == '"') return "";
      if (c != '\\') {
        oText += c;
        continue;
      }
      if (_Pos >= _Line.size()) break;
      char escaped = _Line[_Pos++];
      switch (escaped) {
        case '"':
          oText += '"';
          break;
        case '\\':
          oText += '\\';
          break;
        case 'n':
          oText += '\n';
          break;
        case 't':
          oText += '\t';
          break;
        default:
          return std::string("unknown escape '\\") + Printable(std::string(1, escaped)) +
                 "' in the " + iWhat;
      }
    }
    return std::string("unterminated ") + iWhat;
  }

  std::string_view _Line;
  std::size_t _Pos = 0;
};

bool IsCommentOrEmpty(std::string_view iLine) {
  std::size_t pos = 0;
  while (pos < iLine.size() && IsBlank(iLine[pos])) ++pos;
  std::string_view rest = iLine.substr(pos);
  return rest.empty() || rest[0] == '#' || rest.substr(0, 2) == "//";
}

// Parses a whole file into oCatalog. Gives "" or "<path>:<line>: <problem>".
std::string ParseCatalog(const std::string& iPath, std::string_view iText, Catalog& oCatalog) {
  if (iText.substr(0, 3) == "\xEF\xBB\xBF") iText.remove_prefix(3);
  int lineNumber = 0;
  while (!iText.empty()) {
    ++lineNumber;
    std::size_t end = iText.find('\n');
    std::string_view line = iText.substr(0, end);
    iText.remove_prefix(end == std::string_view::npos ? iText.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    auto failure = [&](const std::string& iProblem) {
      return iPath + ":" + std::to_string(lineNumber) + ": " + iProblem;
    };
    std::string problem = CheckLineBytes(line);
    if (!problem.empty()) return failure(problem);
    if (IsCommentOrEmpty(line)) continue;

    std::string key, value;
    problem = LineParser(line).Parse(key, value);
    if (!problem.empty()) return failure(problem);
    auto [where, inserted] = oCatalog.positions.try_emplace(key, oCatalog.entries.size());
    if (!inserted) {
      return failure("duplicate key \"" + Printable(key) + "\" (first on line " +
                     std::to_string(oCatalog.lines[where->second]) + ")");
    }
    oCatalog.entries.emplace_back(std::move(key), std::move(value));
    oCatalog.lines.push_back(lineNumber);
  }
  return "";
}

// ---- Files ---------------------------------------------------------------

enum class ReadResult { Read, Missing, Failed };

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads at most kMaxFileSize bytes of a regular file. The size is checked on
// the open file itself and again while reading, so a file that grows or a
// special file (a FIFO would block) is never read without bound.
ReadResult ReadCatalogFile(const std::string& iPath, std::string& oText) {
  FileDescriptor file{::open(iPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    SetError(iPath + ": cannot open: " + std::strerror(errno));
    return ReadResult::Failed;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    SetError(iPath + ": not a regular file");
    return ReadResult::Failed;
  }
  auto tooLarge = [&] {
    return iPath + ": file larger than " + std::to_string(ZEQRscCatalog::kMaxFileSize) + " bytes";
  };
  if (info.st_size > ZEQRscCatalog::kMaxFileSize) {
    SetError(tooLarge());
    return ReadResult::Failed;
  }
  // One read fills the text for the usual small file.
  oText.reserve(static_cast<std::size_t>(info.st_size));

  oText.clear();
  char chunk[8192];
  for (;;) {
    ssize_t count = ::read(file.fd, chunk, sizeof(chunk));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      SetError(iPath + ": cannot read: " + std::strerror(errno));
      return ReadResult::Failed;
    }
    if (count == 0) return ReadResult::Read;
    oText.append(chunk, static_cast<std::size_t>(count));
    if (static_cast<long>(oText.size()) > ZEQRscCatalog::kMaxFileSize) {
      SetError(tooLarge());
      return ReadResult::Failed;
    }
  }
}

// ---- Values --------------------------------------------------------------

// Replaces "/p<k>" by iParams[k-1] for 1 <= k <= iCount, in one pass: text
// that comes from a parameter is never scanned again.
std::string Substitute(const std::string& iValue, const ZEQString* iParams, int iCount) {
  if (iParams == nullptr || iCount <= 0) return iValue;
  std::string out;
  std::size_t i = 0;
  while (i < iValue.size()) {
    if (iValue.compare(i, 2, "/p") != 0) {
      out += iValue[i++];
      continue;
    }
    std::size_t digits = i + 2;
    long number = 0;
    while (digits < iValue.size() && iValue[digits] >= '0' && iValue[digits] <= '9' &&
           number <= iCount) {
      number = number * 10 + (iValue[digits] - '0');
      ++digits;
    }
    bool allDigitsRead = digits >= iValue.size() || iValue[digits] < '0' || iValue[digits] > '9';
    if (digits == i + 2 || !allDigitsRead || number < 1 || number > iCount) {
      out += iValue[i++];
      continue;
    }
    out += iParams[number - 1].Std();
    i = digits;
  }
  return out;
}

// Looks iKey up in iCatalogName: 1 with oValue set, 0 when the key is
// missing, -1 when the catalog is not loaded. Sets the error when not found.
int Lookup(const std::string& iCatalogName, const char* iKey, ZEQString& oValue,
           const ZEQString* iParams, int iParamCount) {
  auto catalog = Loaded().find(iCatalogName);
  if (catalog == Loaded().end()) {
    SetError("catalog " + Printable(iCatalogName) + " not loaded");
    return -1;
  }
  if (iKey == nullptr) {
    SetError("no key given for catalog " + Printable(iCatalogName));
    return 0;
  }
  auto position = catalog->second.positions.find(iKey);
  if (position == catalog->second.positions.end()) {
    SetError("key " + Printable(iKey) + " not found in catalog " + Printable(iCatalogName));
    return 0;
  }
  oValue =
      ZEQString(Substitute(catalog->second.entries[position->second].second, iParams, iParamCount));
  return 1;
}

// Reads and parses iPath and, when it parses, loads it as iCatalogName.
// iDirectoryLength and iNameLength: the directory as given and the name, at
// the start and before the suffix of iPath, kept for the text of a miss.
int LoadFile(const std::string& iPath, const char* iCatalogName, std::size_t iDirectoryLength,
             std::size_t iNameLength, std::string& oCatalogName) {
  std::string text;
  switch (ReadCatalogFile(iPath, text)) {
    case ReadResult::Missing:
      s_Miss = {&iPath, iDirectoryLength, iNameLength};
      return 0;
    case ReadResult::Failed:
      return -1;
    case ReadResult::Read:
      break;
  }

  Catalog catalog;
  std::string problem = ParseCatalog(iPath, text, catalog);
  if (!problem.empty()) {
    SetError(problem);
    return -1;
  }
  Loaded()[iCatalogName] = std::move(catalog);
  oCatalogName = iCatalogName;
  return 1;
}

}  // namespace

ZEQRscCatalog::ZEQRscCatalog() = default;

ZEQRscCatalog::~ZEQRscCatalog() = default;

namespace {

// The last name found safe. A catalog is looked for under one name in
// several directories, each load checks that name again, and comparing it
// with the one before costs less than checking it.
std::string& LastSafeName() {
  static std::string s_Name;
  return s_Name;
}

}  // namespace

bool ZEQRscCatalog::IsSafeCatalogName(const char* iCatalogName) {
  if (iCatalogName == nullptr || *iCatalogName == '\0') return false;
  std::string& lastSafe = LastSafeName();
  if (std::strcmp(iCatalogName, lastSafe.c_str()) == 0) return true;
  // One pass over the name: a byte that may not appear, or a '.' followed
  // by a '.'. A plain byte, the usual one, costs one look-up in the table;
  // the end of the text is a byte of its own kind.
  enum : unsigned char { kPlain, kRefused, kDot, kEnd };
  static constexpr auto kKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (int c = 1; c < 0x20; ++c) kinds[static_cast<std::size_t>(c)] = kRefused;
    kinds[0x7F] = kinds['/'] = kinds['\\'] = kRefused;
    kinds['.'] = kDot;
    kinds[0] = kEnd;
    return kinds;
  }();
  std::size_t length = 0;
  for (const char* at = iCatalogName;; ++at) {
    const unsigned char kind = kKinds[static_cast<unsigned char>(*at)];
    if (kind == kPlain) continue;
    if (kind == kRefused) return false;
    if (kind == kEnd) {
      length = static_cast<std::size_t>(at - iCatalogName);
      break;
    }
    if (at[1] == '.') return false;
  }
  try {
    lastSafe.assign(iCatalogName, length);
  } catch (...) {
    lastSafe.clear();  // out of memory: the next name is checked in full
  }
  return true;
}

int ZEQRscCatalog::LoadRscCatalog(const char* iCatalogName, const char* iDirectory) {
  // Whatever happens below, a failed load leaves this instance without a
  // catalog rather than still reading the one it loaded before.
  _CatalogName.clear();
  zeq_internal::ZEQCallOutcome outcome =
      zeq_internal::ZEQEnterCall("ZEQRscCatalog::LoadRscCatalog", iCatalogName, iDirectory);
  if (!outcome.Proceed()) {
    SetError(std::string("catalog ") + Printable(iCatalogName ? iCatalogName : "") +
             " not loaded: injected fault");
    return outcome.Fail() ? -1 : 0;
  }
  if (!IsSafeCatalogName(iCatalogName)) {
    SetError("unsafe catalog name \"" + Printable(iCatalogName ? iCatalogName : "") + "\"");
    return -1;
  }

  // The default location is read at each call, so that a program may move it.
  const char* directory = iDirectory ? iDirectory : std::getenv("ZEQ_RSC_DEFAULT_DIR");
  if (directory == nullptr || *directory == '\0') {
    SetError(std::string("catalog ") + iCatalogName + " not found: no directory" +
             (iDirectory ? "" : " (ZEQ_RSC_DEFAULT_DIR is not defined)"));
    return 0;
  }

  // The path is written in place, each length measured once: a listing
  // tries a path for most of its types.
  const std::size_t directoryLength = std::strlen(directory);
  const std::size_t nameLength = std::strlen(iCatalogName);
  const std::size_t slash = directory[directoryLength - 1] != '/' ? 1 : 0;
  std::string& path = FreePath();
  path.resize(directoryLength + slash + nameLength + kSuffix.size());
  char* at = std::copy_n(directory, directoryLength, path.data());
  if (slash) *at++ = '/';
  at = std::copy_n(iCatalogName, nameLength, at);
  std::copy_n(kSuffix.data(), kSuffix.size(), at);

  try {
    return LoadFile(path, iCatalogName, directoryLength, nameLength, _CatalogName);
  } catch (...) {
    // Out of memory while reading or parsing: nothing is loaded.
    SetError(path + ": out of memory");
    return -1;
  }
}

int ZEQRscCatalog::GetCatalogRsc(const char* iKey, ZEQString& oValue, const ZEQString* iParams,
                                 int iParamCount) const {
  zeq_internal::ZEQCallOutcome outcome =
      zeq_internal::ZEQEnterCall("ZEQRscCatalog::GetCatalogRsc", iKey);
  if (!outcome.Proceed()) {
    SetError(std::string("key ") + Printable(iKey ? iKey : "") + " not read: injected fault");
    return outcome.Fail() ? -1 : 0;
  }
  if (_CatalogName.empty()) {
    SetError("no catalog loaded by this instance");
    return 0;
  }
  // The instance's catalog may have been unloaded since: that is "missing".
  int found = Lookup(_CatalogName, iKey, oValue, iParams, iParamCount);
  return found > 0 ? 1 : 0;
}

int ZEQRscCatalog::BuildResource(const char* iCatalogName, const char* iKey, ZEQString& oValue,
                                 const ZEQString* iParams, int iParamCount, const char* iDefault) {
  zeq_internal::ZEQCallOutcome outcome =
      zeq_internal::ZEQEnterCall("ZEQRscCatalog::BuildResource", iCatalogName, iKey);
  int found = 0;
  if (!outcome.Proceed()) {
    SetError(std::string("key ") + Printable(iKey ? iKey : "") + " not read: injected fault");
    found = outcome.Fail() ? -1 : 0;
  } else if (iCatalogName == nullptr) {
    SetError("no catalog name given");
    found = -1;
  } else {
    found = Lookup(iCatalogName, iKey, oValue, iParams, iParamCount);
  }
  if (found <= 0 && iDefault != nullptr) oValue = iDefault;
  return found;
}

void ZEQRscCatalog::UnloadRscCatalog(const char* iCatalogName) {
  if (!zeq_internal::ZEQEnterCall("ZEQRscCatalog::UnloadRscCatalog", iCatalogName).Proceed()) {
    return;
  }
  if (iCatalogName == nullptr) return;
  auto& loaded = Loaded();
  auto found = loaded.find(std::string_view(iCatalogName));
  if (found != loaded.end()) loaded.erase(found);
}

const char* ZEQRscCatalog::GetError() { return LastError().c_str(); }

bool ZEQRscCatalog::GetEntries(const char* iCatalogName,
                               std::vector<ZEQRscCatalogEntry>& oEntries) {
  oEntries.clear();
  if (iCatalogName == nullptr) return false;
  auto catalog = Loaded().find(std::string_view(iCatalogName));
  if (catalog == Loaded().end()) return false;
  try {
    oEntries.reserve(catalog->second.entries.size());
    for (std::size_t i = 0; i < catalog->second.entries.size(); ++i) {
      const auto& [key, value] = catalog->second.entries[i];
      oEntries.push_back({key, value, catalog->second.lines[i]});
    }
  } catch (...) {
    oEntries.clear();
    return false;
  }
  return true;
}
