// column_inferrer: the pattern of a column from its distinct texts and their
// counts. The caller (the public zarn_inferrer) gathers the counts; this
// layer clusters the texts by shape (shape_grouper), leaves out shapes too
// rare to be a format of their own as long as the outlier share allows,
// merges groups that differ only in run lengths, writes one alternative per
// group (alternative_writer), most frequent first, and compiles the result.
// When a candidate does not compile (an ambiguous unification, too many
// values or states) it falls back to coarser candidates: without merged
// lengths, without unification, and at last the literal texts. Every text
// the compiled pattern refuses is listed as an outlier, so the pattern
// accepts every other text read. It sits beside relations/ and emit/, above
// compile/, whose compiler it runs on its candidates.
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
