#include "reading/ModelSource.h"

#include <unistd.h>

#include <algorithm>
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
#define ZEQIMM_INSTALLED_SAMPLE_MODEL "../share/zeqimm/sample/model.json"
#endif

namespace zeqimm {

namespace fs = std::filesystem;

namespace {

std::string ExecutableDirectory() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  return self.parent_path().string();
}

bool IsFile(const fs::path& iPath) {
  std::error_code error;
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
    if (oLookedAt) oLookedAt->push_back(normal.string());
    if (IsFile(normal)) return normal.string();
  }
  return "";
}

bool ModelSource::Load(const std::string& iPath, std::string& oError) {
  std::string path = iPath;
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
  constexpr std::uintmax_t kLongToRead = 32u << 20;
  std::uintmax_t size = fs::file_size(path, sizeError);
  Progress progress("reading " + fs::path(path).filename().string(), 0,
                    !sizeError && size > kLongToRead);
  std::string text;
  if (!InputFile::Read(path, text, oError)) return false;
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) absolute = path;
  ZEQModel model;
  if (!ZEQModelLoader::LoadText(text, absolute.parent_path().string(), path, model, oError)) {
    return false;
  }
  text = std::string();  // the text is not needed beside the model
  _Path = absolute.lexically_normal().string();
  _Directory = absolute.lexically_normal().parent_path().string();
  _Model = model;
  ZEQStandIn::Install(std::move(model));
  return true;
}

void ModelSource::LoadEmpty() {
  _Model = ZEQModel();
  _Path.clear();
  std::error_code error;
  _Directory = fs::current_path(error).string();
  ZEQStandIn::Install(ZEQModel());
}

std::vector<std::string> ModelSource::VisibilityDirectories() const {
  std::vector<std::string> directories;
  auto add = [&directories](const std::vector<std::string>& iList) {
    for (const std::string& directory : iList) {
      if (std::find(directories.begin(), directories.end(), directory) == directories.end()) {
        directories.push_back(directory);
      }
    }
  };
  add(_Model.visibilityDirectories);
  for (const ZEQModelProvider& provider : _Model.providers) add(provider.visibilityDirectories);
  return directories;
}

bool ModelSource::ReplaceVisibilityDirectories(const std::vector<std::string>& iDirectories,
                                               std::string& oError) {
  std::vector<std::string> current = VisibilityDirectories();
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
  auto replace = [&](std::vector<std::string>& ioList) {
    for (std::string& directory : ioList) {
      auto at = std::find(current.begin(), current.end(), directory);
      if (at != current.end())
        directory = replacements[static_cast<std::size_t>(at - current.begin())];
    }
  };
  replace(_Model.visibilityDirectories);
  for (ZEQModelProvider& provider : _Model.providers) replace(provider.visibilityDirectories);
  ZEQStandIn::Install(_Model);
  return true;
}

std::string ModelSource::DisplayMessage(std::string iText) const {
  if (_Directory.empty()) return iText;
  std::string prefix = _Directory + "/";
  for (std::size_t at = iText.find(prefix); at != std::string::npos; at = iText.find(prefix, at)) {
    iText.erase(at, prefix.size());
  }
  return iText;
}

std::string ModelSource::Display(const std::string& iPath) const {
  if (_Directory.empty() || iPath.empty()) return iPath;
  std::string trimmed = iPath;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  fs::path path = fs::path(trimmed).lexically_normal();
  fs::path relative = path.lexically_relative(_Directory);
  if (relative.empty() || *relative.begin() == "..") return iPath;
  std::string text = relative.string();
  return text == "." ? "." : text;
}

}  // namespace zeqimm
