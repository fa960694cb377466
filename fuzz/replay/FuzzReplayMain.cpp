// Replays fuzz inputs through a fuzz target's entry function without
// libFuzzer: every regular file of every directory given (or each file
// given), in name order. A fault shows as a crash, an abort or, in a
// sanitizer or valgrind build, their report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& iPlace) {
  std::vector<std::filesystem::path> inputs;
  std::error_code error;
  // A target without regressions has no directory of them.
  if (!std::filesystem::exists(iPlace, error)) return inputs;
  if (!std::filesystem::is_directory(iPlace, error)) {
    inputs.push_back(iPlace);
    return inputs;
  }
  for (const auto& entry : std::filesystem::directory_iterator(iPlace, error)) {
    if (entry.is_regular_file(error)) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY|FILE...\n", argv[0]);
    return 2;
  }
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const std::filesystem::path& input : InputsOf(argv[i])) {
      std::ifstream in(input, std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 1;
      }
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      std::fprintf(stderr, "replaying %s\n", input.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  std::fprintf(stderr, "%d inputs replayed\n", replayed);
  return 0;
}
