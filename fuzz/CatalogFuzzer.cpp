// Fuzz target of the catalog parser: the input is the text of one catalog
// file. It is loaded through the public operations from a private directory,
// then every key that the text seems to define is read back, with and
// without parameters, before the catalog is unloaded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratchDirectory.h"
#include "ZEQRscCatalog.h"
#include "ZEQString.h"

namespace {

constexpr const char* kName = "Fuzzed";
constexpr std::size_t kMaxKeys = 16;

[[noreturn]] void Violated(const char* iWhat) {
  std::fprintf(stderr, "catalog fuzz target: %s (error text: %s)\n", iWhat,
               ZEQRscCatalog::GetError());
  std::abort();
}

// The text left of the first '=' of each line, blanks and quotes trimmed: the
// key of the line when the line is well formed.
std::vector<std::string> GuessKeys(std::string_view iText) {
  std::vector<std::string> keys;
  while (!iText.empty() && keys.size() < kMaxKeys) {
    std::size_t end = iText.find('\n');
    std::string_view line = iText.substr(0, end);
    iText.remove_prefix(end == std::string_view::npos ? iText.size() : end + 1);
    std::size_t equal = line.find('=');
    if (equal == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equal);
    while (!key.empty() && (key.front() == ' ' || key.front() == '\t')) key.remove_prefix(1);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
    if (key.size() >= 2 && key.front() == '"' && key.back() == '"') {
      key = key.substr(1, key.size() - 2);
    }
    keys.emplace_back(key);
  }
  return keys;
}

void ReadKey(const ZEQRscCatalog& iCatalog, const std::string& iKey) {
  // A parameter holding a placeholder must come out as it is, never
  // substituted again.
  const ZEQString params[] = {ZEQString("one"), ZEQString("/p1"), ZEQString("")};
  ZEQString plain, withParams, built;
  int found = iCatalog.GetCatalogRsc(iKey.c_str(), plain, nullptr, 0);
  if (found < 0 || found > 1) Violated("GetCatalogRsc gave an unknown code");
  int again = iCatalog.GetCatalogRsc(iKey.c_str(), withParams, params, 3);
  if (again != found) Violated("parameters changed whether a key is found");
  int byName = ZEQRscCatalog::BuildResource(kName, iKey.c_str(), built, params, 3, "default");
  if (byName != found) Violated("BuildResource and GetCatalogRsc disagree");
  if (found == 1 && built.Std() != withParams.Std()) {
    Violated("BuildResource and GetCatalogRsc give different values");
  }
  if (found == 0 && built.Std() != "default") Violated("a missing key did not give the default");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  std::string_view text(reinterpret_cast<const char*>(iData), iSize);
  FuzzScratchDirectory::WriteFile(std::string(kName) + ".catalog", text);

  ZEQRscCatalog catalog;
  int loaded = catalog.LoadRscCatalog(kName, FuzzScratchDirectory::Path().c_str());
  if (loaded == 0) Violated("a catalog file that exists was reported absent");
  if (loaded < 0) {
    if (*ZEQRscCatalog::GetError() == '\0') Violated("a failed load left no error text");
    ZEQString value;
    if (catalog.GetCatalogRsc("anything", value, nullptr, 0) != 0) {
      Violated("a failed load left a catalog behind");
    }
    return 0;
  }
  if (loaded != 1) Violated("LoadRscCatalog gave an unknown code");

  for (const std::string& key : GuessKeys(text)) ReadKey(catalog, key);
  ReadKey(catalog, "");

  ZEQRscCatalog::UnloadRscCatalog(kName);
  ZEQString value;
  if (ZEQRscCatalog::BuildResource(kName, "x", value, nullptr, 0, nullptr) != -1) {
    Violated("an unloaded catalog is still found");
  }
  return 0;
}
