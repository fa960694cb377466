/*
 * Resolves the link and its directory to canonical paths before comparing them, so a link in the
 * directory's own path does not count as leaving it.
 */
#include "reading/CatalogLink.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zeqimm {

namespace fs = std::filesystem;

bool CatalogLink::LeavesDirectory(const std::string& iDirectory, const std::string& iFile,
                                  std::string& oTarget) {
  std::error_code failure;
  fs::path path = fs::path(iDirectory) / iFile;
  if (!fs::is_symlink(fs::symlink_status(path, failure)) || failure) return false;
  fs::path target = fs::canonical(path, failure);
  if (failure) return false;
  fs::path directory = fs::canonical(iDirectory, failure);
  if (failure) return false;
  // Within: the directory's components lead the target's.
  auto [inDirectory, inTarget] =
      std::mismatch(directory.begin(), directory.end(), target.begin(), target.end());
  // Whole components are compared, so /a/bc is not taken to be inside /a/b. A target equal to the
  // directory itself counts as outside.
  if (inDirectory == directory.end() && inTarget != target.end()) return false;
  oTarget = target.string();
  return true;
}

}  // namespace zeqimm
