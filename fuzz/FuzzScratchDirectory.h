// FuzzScratchDirectory is a private directory for one fuzzing process: made
// empty under $TMPDIR (or /tmp) when first asked for, removed with all it
// holds at exit. Fuzz targets write their inputs there and point every
// directory the code may read at it, so that no run reads the machine's files.
#ifndef ZEQ_FUZZ_SCRATCH_DIRECTORY_H
#define ZEQ_FUZZ_SCRATCH_DIRECTORY_H

#include <string>
#include <string_view>

class FuzzScratchDirectory {
 public:
  // The process's directory (absolute, no trailing '/'); aborts when it
  // cannot be made, since nothing hermetic can run then.
  static const std::string& Path();

  // Writes iBytes to Path()/iName, replacing the file; aborts on failure.
  static std::string WriteFile(const std::string& iName, std::string_view iBytes);

  // Copies the tree iSource into Path()/iName (once; later calls do nothing).
  static void CopyTree(const std::string& iSource, const std::string& iName);

 private:
  explicit FuzzScratchDirectory(std::string iPath);
  ~FuzzScratchDirectory();
  FuzzScratchDirectory(const FuzzScratchDirectory&) = delete;
  FuzzScratchDirectory& operator=(const FuzzScratchDirectory&) = delete;

  static FuzzScratchDirectory& Instance();

  std::string _Path;
};

#endif
