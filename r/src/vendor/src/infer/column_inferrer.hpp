// Inference of a zarn pattern from a column's distinct texts and their
// counts. The caller (the public zarn_inferrer) gathers the counts; this
// layer finds the pattern, the texts it leaves out, and checks that the
// pattern compiles. It sits beside relations/ and emit/, above compile/,
// whose compiler it runs on its candidates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto::detail {

struct text_count {
  std::string_view text;
  std::uint64_t count = 0;
};

struct column_outlier {
  std::string text;
  std::uint64_t count = 0;
};

struct column_pattern {
  bool found = false;  // false: nothing to infer from
  std::string pattern;
  std::uint64_t accepted = 0;
  std::vector<column_outlier> outliers;  // most frequent first, ties in byte order
};

class column_inferrer {
 public:
  // `column` holds each distinct text once, in any order.
  static column_pattern infer(std::vector<text_count> column, double max_outliers, bool unify);
};

}  // namespace velto::detail
