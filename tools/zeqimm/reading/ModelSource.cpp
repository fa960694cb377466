/*
 * Finds the model file, has ZEQModelLoader build a ZEQModel from it and passes that to ZEQStandIn.
 * Every load and replacement ends in Install, which keeps a share of the model then in force. Load
 * and LoadStandardInput set _Path and _Directory only after Install succeeds, so a failed load
 * leaves the earlier model and its paths together. Display and DisplayMessage shorten paths
 * against _Directory.
 */
#include "reading/ModelSource.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ZEQModelLoader.h"
#include "ZEQStandIn.h"
#include "output/Progress.h"
#include "reading/InputFile.h"

#ifndef ZEQIMM_SAMPLE_MODEL
#define ZEQIMM_SAMPLE_MODEL ""
#endif
#ifndef ZEQIMM_INSTALLED_SAMPLE_MODEL
// Relative to the executable's folder: a tool in /opt/z/bin looks for
// /opt/z/share/zeqimm/sample/model.json.
#define ZEQIMM_INSTALLED_SAMPLE_MODEL "../share/zeqimm/sample/model.json"
#endif

namespace zeqimm {

namespace fs = std::filesystem;

namespace {

std::string ExecutableDirectory() {
  std::error_code error;
  // Linux's link to the running program. Where it cannot be read, "" makes SamplePath leave out
  // the installed copy.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return self.parent_path().string();
}

bool IsFile(const fs::path& iPath) {
  std::error_code error;
  // The overload with an error code does not throw: a path that is missing or cannot be examined
  // counts as no file.
  return fs::is_regular_file(iPath, error);
}

}  // namespace

std::string ModelSource::SamplePath(std::vector<std::string>* oLookedAt) {
  std::vector<fs::path> candidates;
  std::string executableDirectory = ExecutableDirectory();
  if (!executableDirectory.empty()) {
    candidates.push_back(fs::path(executableDirectory) / ZEQIMM_INSTALLED_SAMPLE_MODEL);
  }
  if (*ZEQIMM_SAMPLE_MODEL != '\0') candidates.emplace_back(ZEQIMM_SAMPLE_MODEL);
  for (const fs::path& candidate : candidates) {
    fs::path normal = candidate.lexically_normal();
    // Noted before the test, so the list also holds the place where the sample is found.
    if (oLookedAt) oLookedAt->push_back(normal.string());
    if (IsFile(normal)) return normal.string();
  }
  return "";
}

std::string ModelSource::DefaultPath() {
  const char* path = std::getenv("ZEQ_MODEL_FILE");
  // A std::string must not be built from a null pointer. Unset and empty both give "", which sends
  // Load on to the sample.
  return path == nullptr ? std::string() : std::string(path);
}

bool ModelSource::LoadStandardInput(std::string& oError) {
  std::string text;
  if (!InputFile::ReadStandardInput(kStandardInput, text, oError)) return false;
  std::error_code current;
  // With no readable working folder this is "" instead of an exception, and Display then shows
  // paths unchanged.
  std::string directory = fs::current_path(current).string();
  ZEQModel model;
  if (!ZEQModelLoader::LoadText(text, directory, kStandardInput, model, oError)) return false;
  if (!Install(std::move(model), oError)) {
    // Install's message names no file, so its callers put the name in front.
    oError = std::string(kStandardInput) + ": " + oError;
    return false;
  }
  _Path = kStandardInput;
  _Directory = directory;
  return true;
}

bool ModelSource::Load(const std::string& iPath, std::string& oError) {
  if (iPath == "-") return LoadStandardInput(oError);
  std::string path = iPath.empty() ? DefaultPath() : iPath;
  // Tested again because ZEQ_MODEL_FILE may itself hold "-".
  if (path == "-") return LoadStandardInput(oError);
  if (path.empty()) {
    std::vector<std::string> lookedAt;
    path = SamplePath(&lookedAt);
    if (path.empty()) {
      std::string places;
      for (const std::string& place : lookedAt) places += (places.empty() ? "" : ", ") + place;
      oError = "no --model given and the sample model was not found (looked at " + places + ")";
      return false;
    }
  }
  // A large model takes seconds to read: say so at once.
  std::error_code sizeError;
  // 32 MiB, 33554432 bytes. On failure file_size returns the largest uintmax_t, which would pass
  // this limit, hence the test of sizeError as well.
  constexpr std::uintmax_t kLongToRead = 32u << 20;
  std::uintmax_t size = fs::file_size(path, sizeError);
  Progress progress("reading " + fs::path(path).filename().string(), 0,
                    !sizeError && size > kLongToRead);
  // Read as a stream: the model is built while the file is read, without
  // the whole text or a document of it in memory.
  if (!InputFile::Check(path, oError)) return false;
  // Filled apart from the installed model, so a file that fails halfway changes nothing.
  ZEQModel model;
  if (!ZEQModelLoader::LoadFile(path, model, oError)) return false;
  if (!Install(std::move(model), oError)) {
    oError = path + ": " + oError;
    return false;
  }
  std::error_code error;
  // Made absolute so that _Directory keeps its meaning if the working folder changes:
  // a/../m/model.json loaded in /work gives the folder /work/m.
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  _Path = absolute.lexically_normal().string();
  _Directory = absolute.lexically_normal().parent_path().string();
  return true;
}

void ModelSource::LoadEmpty() {
  std::string error;
  Install(ZEQModel(), error);
  _Path.clear();
  std::error_code current;
  _Directory = fs::current_path(current).string();
}

bool ModelSource::Install(ZEQModel iModel, std::string& oError) {
  // Holding this share keeps the old model alive, so a new one cannot get the same address and the
  // comparison below is reliable.
  std::shared_ptr<const ZEQModel> before = ZEQStandIn::Current();
  ZEQStandIn::Install(std::move(iModel));
  std::shared_ptr<const ZEQModel> after = ZEQStandIn::Current();
  // The stand-in keeps the model in force when it cannot take a new one.
  if (after == nullptr || after == before) {
    oError = "out of memory";
    return false;
  }
  _Model = std::move(after);
  return true;
}

const ZEQModel& ModelSource::Model() const {
  // Static, so the returned reference outlives the call. A reference to a loaded model should not
  // be kept across another Install, which drops this object's share of it.
  static const ZEQModel kEmpty;
  return _Model ? *_Model : kEmpty;
}

std::vector<std::string> ModelSource::VisibilityDirectories() const {
  std::vector<std::string> directories;
  auto add = [&directories](const std::vector<std::string>& iList) {
    for (const std::string& directory : iList) {
      // A linear search keeps the order of first appearance: top-level a, b and a provider's b, c
      // give a, b, c. ReplaceVisibilityDirectories pairs by this order.
      if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
        directories.push_back(directory);
      }
    }
  };
  add(Model().visibilityDirectories);
  for (const ZEQModelProvider& provider : Model().providers) add(provider.visibilityDirectories);
  return directories;
}

bool ModelSource::ReplaceVisibilityDirectories(const std::vector<std::string>& iDirectories,
                                               std::string& oError) {
  std::vector<std::string> current = VisibilityDirectories();
  // Directories are paired by position, so the counts must agree; the message lists the current
  // ones to show the order expected.
  if (current.size() != iDirectories.size()) {
    std::vector<std::string> shown;
    for (const std::string& directory : current) shown.push_back(Display(directory));
    std::string list;
    for (const std::string& item : shown) list += (list.empty() ? "" : ", ") + item;
    oError = "--catalogs gives " + std::to_string(iDirectories.size()) + " director" +
             (iDirectories.size() == 1 ? "y" : "ies") + " but " + Display(_Path) + " has " +
             std::to_string(current.size()) + (current.empty() ? "" : " (" + list + ")") +
             ": give one for each, in that order";
    return false;
  }
  std::vector<std::string> replacements;
  // All new directories are checked before the model is touched, so one bad name leaves everything
  // as it was.
  for (const std::string& directory : iDirectories) {
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
      oError = "--catalogs: " + directory +
               (fs::exists(directory, error) ? ": not a directory" : ": no such directory");
      return false;
    }
    // Kept as given (relative to the working folder), so that the catalogs
    // under review are shown as the user named them.
    replacements.push_back(fs::path(directory).lexically_normal().string());
  }
  // Each entry is looked up once in the old list, so results do not chain: replacing a, b by b, a
  // swaps them. A directory used in several places changes in all of them.
  auto replace = [&](std::vector<std::string>& ioList) {
    for (std::string& directory : ioList) {
      auto at = std::find(current.begin(), current.end(), directory);
      if (at != current.end())
        directory = replacements[static_cast<std::size_t>(at - current.begin())];
    }
  };
  // The installed model is shared with objects handed out from it, so the
  // changed one is a copy, installed in its place.
  ZEQModel changed = Model();
  replace(changed.visibilityDirectories);
  for (ZEQModelProvider& provider : changed.providers) replace(provider.visibilityDirectories);
  // _Path and _Directory stay, so paths are still shown relative to the original model's folder. A
  // further replacement pairs with the new directories.
  if (!Install(std::move(changed), oError)) {
    oError = "--catalogs: " + oError;
    return false;
  }
  return true;
}

std::string ModelSource::DisplayMessage(std::string iText) const {
  if (_Directory.empty()) return iText;
  // The slash keeps /work/m from matching in /work/m2/x. An empty _Directory would leave just "/"
  // and strip every slash, hence the return above.
  std::string prefix = _Directory + "/";
  for (std::size_t at = iText.find(prefix); at != std::string::npos; at = iText.find(prefix, at)) {
    iText.erase(at, prefix.size());
  }
  return iText;
}

std::string ModelSource::Display(const std::string& iPath) const {
  if (_Directory.empty() || iPath.empty()) return iPath;
  // lexically_normal keeps a trailing slash, so it is trimmed first: cat and cat/ inside the
  // folder both show as cat. A lone "/" stays.
  std::string trimmed = iPath;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  fs::path path = fs::path(trimmed).lexically_normal();
  fs::path relative = path.lexically_relative(_Directory);
  // The result is empty when only one of the two paths is absolute, and starts with ".." outside
  // the folder. With /work/m, /work/m/cat gives cat, while /work/other is returned as given.
  if (relative.empty() || *relative.begin() == "..") return iPath;
  std::string text = relative.string();
  return text == "." ? "." : text;
}

}  // namespace zeqimm
