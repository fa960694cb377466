/*
 * Sets up what tests run on: scratch directories, catalog files, a minimal model and a child run
 * with its own environment. A catalog is put together as one text from quoted pairs and then
 * written by the same function that writes plain files. For a child run, the process forks and
 * executes the test binary again with a filter for the current test, so the same body is entered a
 * second time. A marker in the environment tells that second entry that it is the child, and the
 * parent learns the result from the exit status alone.
 */
#include "support/ZEQTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zeqtest {

namespace {

// Set between fork and exec. Without it the child would take itself for the parent and start a
// further child, without end.
constexpr const char* kChildMarker = "ZEQ_TEST_IN_CHILD";

// Turns a"b into "a\"b". Characters other than the four handled here pass through unchanged.
std::string Quote(const std::string& iText) {
  std::string out = "\"";
  for (char c : iText) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      // Without this, a text ending in a backslash would escape its own closing quote.
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// The test binary's own path. Read before the fork and exec'ed by path, not
// through /proc/self/exe, which under valgrind names valgrind itself.
std::string OwnExecutable() {
  std::error_code error;
  // The overload with an error code does not throw; if the link cannot be read, the link's own
  // path is used instead.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string("/proc/self/exe") : path.string();
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zeqtest-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
  // the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  _Path = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports a failed removal instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(_Path, ignored);
}

std::string TempDir::Sub(const std::string& iName) const {
  std::filesystem::path path = std::filesystem::path(_Path) / iName;
  std::filesystem::create_directories(path);
  return path.string();
}

void WriteFile(const std::string& iPath, const std::string& iText) {
  std::filesystem::path path(iPath);
  // A bare file name has no parent, and create_directories would be handed an empty path.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(iPath, std::ios::binary | std::ios::trunc);
  out << iText;
}

void WriteCatalog(const std::string& iDirectory, const std::string& iName,
                  const std::vector<std::pair<std::string, std::string>>& iEntries) {
  std::string text = "# written by a test\n";
  for (const auto& [key, value] : iEntries) text += Quote(key) + " = " + Quote(value) + ";\n";
  WriteFile((std::filesystem::path(iDirectory) / (iName + ".catalog")).string(), text);
}

ZEQModel ConnectedModel(const std::string& iProvider) {
  ZEQModel model;
  model.connectedProvider = iProvider;
  ZEQModelProvider provider;
  provider.name = iProvider;
  model.AddProvider(provider);
  return model;
}

bool InChildWithEnv(const std::vector<std::pair<std::string, std::string>>& iSet,
                    const std::vector<std::string>& iUnset) {
  if (std::getenv(kChildMarker) != nullptr) return true;

  // Null outside a running test, so this function must be called from within a test body.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter =
      std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  const std::string executable = OwnExecutable();
  pid_t pid = fork();
  if (pid == 0) {
    setenv(kChildMarker, "1", 1);
    for (const auto& [name, value] : iSet) setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : iUnset) unsetenv(name.c_str());
    execl(executable.c_str(), executable.c_str(), filter.c_str(), static_cast<char*>(nullptr));
    // Reached only if exec fails. _exit skips the exit handlers and stream buffers copied from the
    // parent, and the nonzero status makes the parent record a failure.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status, so both conditions are needed.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "child run of " << filter << " failed (status " << status << ")";
  return false;
}

}  // namespace zeqtest
