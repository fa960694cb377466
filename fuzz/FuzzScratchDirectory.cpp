/*
 * Creates a uniquely named directory on first use and keeps it in a function-local static, whose
 * destructor deletes the tree at normal exit. WriteFile and CopyTree both reach it through Path,
 * so whichever call comes first creates it. A failure to create, write or copy ends in Die, which
 * aborts; abort skips static destructors, so the directory then stays on disk.
 */
#include "FuzzScratchDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

[[noreturn]] void Die(const std::string& iWhat) {
  std::fprintf(stderr, "fuzz scratch directory: %s\n", iWhat.c_str());
  std::abort();
}

std::string MakeDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zeq-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Die("cannot create " + pattern);
  std::error_code error;
  // Resolves symbolic links and makes the path absolute even when TMPDIR is relative.
  std::string path = std::filesystem::canonical(pattern, error).string();
  if (error) Die("cannot resolve " + pattern);
  return path;
}

}  // namespace

FuzzScratchDirectory::FuzzScratchDirectory(std::string iPath) : _Path(std::move(iPath)) {}

FuzzScratchDirectory::~FuzzScratchDirectory() {
  std::error_code error;
  std::filesystem::remove_all(_Path, error);
}

FuzzScratchDirectory& FuzzScratchDirectory::Instance() {
  static FuzzScratchDirectory s_Directory(MakeDirectory());
  return s_Directory;
}

const std::string& FuzzScratchDirectory::Path() { return Instance()._Path; }

std::string FuzzScratchDirectory::WriteFile(const std::string& iName, std::string_view iBytes) {
  std::string path = Path() + "/" + iName;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(iBytes.data(), static_cast<std::streamsize>(iBytes.size()));
  // Closing flushes the buffer, so the test below also catches errors that appear only then.
  out.close();
  if (!out) Die("cannot write " + path);
  return path;
}

void FuzzScratchDirectory::CopyTree(const std::string& iSource, const std::string& iName) {
  std::filesystem::path target = std::filesystem::path(Path()) / iName;
  std::error_code error;
  if (std::filesystem::exists(target, error)) return;
  std::filesystem::copy(iSource, target, std::filesystem::copy_options::recursive, error);
  if (error) Die("cannot copy " + iSource + ": " + error.message());
}
