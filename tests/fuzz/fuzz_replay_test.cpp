// Replays every saved fuzz input through the fuzzers' own checks, without
// libFuzzer: the seed corpora (fuzz/corpus/<target>/) and the minimised
// inputs of past findings (fuzz/regressions/<target>/), so that a fixed
// fault stays fixed in the ordinary and the sanitized suites.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_checks.hpp"

namespace velto::detail {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of fuzz/<collection>/<target>/, sorted so failures repeat in
// the same order.
std::vector<fs::path> inputs(const std::string& collection, const std::string& target) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(ZARN_SOURCE_DIR) / "fuzz" / collection / target;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class fuzz_replay : public testing::TestWithParam<const char*> {};

TEST_P(fuzz_replay, SavedInputsKeepEveryInvariant) {
  const std::string target = GetParam();
  const std::vector<fs::path> corpus = inputs("corpus", target);
  EXPECT_FALSE(corpus.empty()) << "the seed corpus of " << target << " is missing";
  for (const std::string collection : {"corpus", "regressions"})
    for (const fs::path& file : inputs(collection, target))
      EXPECT_EQ(check_fuzz_input(target, read_file(file)), "") << file;
}

INSTANTIATE_TEST_SUITE_P(targets, fuzz_replay, testing::Values("parse", "operations", "infer"));

TEST(fuzz_checks, UnknownTargetIsReported) { EXPECT_NE(check_fuzz_input("nothing", ""), ""); }

}  // namespace
}  // namespace velto::detail
