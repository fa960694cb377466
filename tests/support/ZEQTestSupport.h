// Helpers shared by the tests: temporary directories, catalog files, the
// smallest repository model, and running a test body in a child process
// whose environment is set before the library loads.
#ifndef ZEQ_TEST_SUPPORT_H
#define ZEQ_TEST_SUPPORT_H

#include <string>
#include <utility>
#include <vector>

#include "ZEQModel.h"

namespace zeqtest {

// A directory under the system's temporary directory, removed with its
// contents at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return _Path; }
  // Creates (if needed) and gives the subdirectory iName.
  std::string Sub(const std::string& iName) const;

 private:
  std::string _Path;
};

// Writes the catalog iName into iDirectory (as iDirectory/iName.catalog),
// one `Key = "Value";` entry a line, quoting and escaping as needed.
void WriteCatalog(const std::string& iDirectory, const std::string& iName,
                  const std::vector<std::pair<std::string, std::string>>& iEntries);

// Writes iText as the file iPath.
void WriteFile(const std::string& iPath, const std::string& iText);

// A model that knows only its provider iProvider, which is the connected one.
ZEQModel ConnectedModel(const std::string& iProvider = "Repo");

// Runs the current test again in a child process with the variables iSet
// defined and iUnset undefined. Gives true inside the child, where the caller
// runs the test body; in the parent it waits for the child, records a test
// failure unless the child passed, and gives false.
//
//   if (!zeqtest::InChildWithEnv({{"V2_VISIBILITY_INHERITANCE", ""}})) return;
bool InChildWithEnv(const std::vector<std::pair<std::string, std::string>>& iSet,
                    const std::vector<std::string>& iUnset = {});

}  // namespace zeqtest

#endif
