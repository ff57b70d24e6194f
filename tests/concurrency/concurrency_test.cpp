// Compiled patterns used from many threads at once. The answers of every
// operation are first computed on one thread; then several threads, released
// together, repeat them on shared handles, on copies they make and destroy,
// and through the C interface, and must give the same answers. Run under
// ThreadSanitizer (scripts/test) this also shows that no operation writes
// shared state, that handle copies count their owners atomically, and that
// the table of standard patterns and fresh compilations need no lock.
//
// The first test must stay first in this file: it is the process's first
// use of all_standard_zarns().
#include <gtest/gtest.h>
#include <velto/zarn.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <velto/zarn.hpp>

#include "compile/standard_table.hpp"

namespace velto {
namespace {

constexpr int thread_count = 8;

// Runs work(thread index) on thread_count threads that start together.
template <typename Work>
void run_together(Work work) {
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < thread_count; ++i)
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (!go.load()) std::this_thread::yield();
      work(i);
    });
  while (ready.load() < thread_count) std::this_thread::yield();
  go.store(true);
  for (std::thread& t : threads) t.join();
}

// What each thread saw going wrong, reported after all have finished.
class problems {
 public:
  problems() : seen_(thread_count) {}
  void add(int thread, std::string what) {
    if (seen_[static_cast<std::size_t>(thread)].size() < 5)
      seen_[static_cast<std::size_t>(thread)].push_back(std::move(what));
  }
  void expect_none() const {
    for (std::size_t t = 0; t < seen_.size(); ++t)
      for (const std::string& what : seen_[t]) ADD_FAILURE() << "thread " << t << ": " << what;
  }

 private:
  std::vector<std::vector<std::string>> seen_;
};

struct c_deleter {
  void operator()(::zarn* z) const { zarn_free(z); }
};
using c_handle = std::unique_ptr<::zarn, c_deleter>;

c_handle c_compile(std::string_view pattern) { return c_handle(zarn_parse(pattern.data(), pattern.size(), nullptr)); }

std::vector<std::string> test_patterns() {
  std::vector<std::string> patterns;
  for (const standard_entry& row : detail::standard_table) patterns.emplace_back(row.pattern);
  patterns.insert(patterns.end(), {"\\C[a-c]{1,3}\\s?!()\\9", "\\c\\X{2} (\\s|\\-|/)?!\\- #[0?0?1-250]",
                                   "(x|y)!x \\A{0,2} [ab]!a \\9", "[ab]{0,3}"});
  return patterns;
}

// A text and the answers one thread computed for it.
struct text_answer {
  std::string text;
  bool accepted;
  std::uint64_t value;
  std::optional<std::string> canonical;
};

// A compiled pattern with answers for texts and values.
struct pattern_answers {
  zarn compiled;
  c_handle c;
  std::vector<text_answer> texts;
  std::vector<std::pair<std::uint64_t, std::string>> values;
};

// Values spread over the whole range, their texts, spellings of those texts
// that unification may accept, and texts that are refused.
pattern_answers answers_for(const std::string& pattern) {
  pattern_answers a{zarn::parse(pattern), c_compile(pattern), {}, {}};
  const std::uint64_t max = a.compiled.max_encoded_value();
  std::vector<std::string> texts = {"", "\x80", "B1 1AA", "1012-AB", "AC861", "zz"};
  for (std::uint64_t i = 0; i < 40; ++i) {
    const std::uint64_t v = 1 + (max - 1) / 39 * i;
    const std::string text = a.compiled.decode(v);
    a.values.emplace_back(v, text);
    texts.push_back(text);
    std::string squeezed;
    for (const char c : text)
      if (c != ' ' && c != '0') squeezed.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    texts.push_back(squeezed);
    texts.push_back(text + "0");
  }
  for (const std::string& t : texts)
    a.texts.push_back({t, a.compiled.accepts(t), a.compiled.encode(t), a.compiled.canonical_form(t)});
  return a;
}

// Every operation on one pattern, through a handle of the class and the C
// interface, compared with the answers.
void check_answers(const zarn& z, const ::zarn* c, const pattern_answers& a, int thread, problems& seen) {
  char buffer[2000];
  std::size_t length = 0;
  for (const text_answer& t : a.texts) {
    if (z.accepts(t.text) != t.accepted || z.encode(t.text) != t.value || z.canonical_form(t.text) != t.canonical)
      seen.add(thread, "class answers differ for '" + t.text + "' on " + std::string(z.pattern()));
    const bool formed = zarn_canonical_form(c, t.text.data(), t.text.size(), buffer, sizeof buffer, &length);
    if (formed != t.canonical.has_value() || (formed && std::string(buffer, length) != *t.canonical) ||
        zarn_encode(c, t.text.data(), t.text.size()) != t.value ||
        zarn_accepts(c, t.text.data(), t.text.size()) != t.accepted)
      seen.add(thread, "C answers differ for '" + t.text + "' on " + std::string(z.pattern()));
  }
  for (const auto& [value, text] : a.values) {
    std::string out;
    if (!z.try_decode(value, out) || out != text || z.encode(text) != value)
      seen.add(thread, "class decode differs for " + std::to_string(value) + " on " + std::string(z.pattern()));
    if (!zarn_decode_cstr(c, value, buffer, sizeof buffer) || buffer != text ||
        !zarn_canonical_form_cstr(c, text.c_str(), buffer, sizeof buffer) || buffer != text)
      seen.add(thread, "C decode differs for " + std::to_string(value) + " on " + std::string(z.pattern()));
  }
}

TEST(Concurrency, FirstUseOfTheStandardTableFromManyThreads) {
  std::vector<const std::vector<standard_entry>*> tables(thread_count);
  run_together([&](int thread) { tables[static_cast<std::size_t>(thread)] = &zarn::all_standard_zarns(); });
  for (const auto* table : tables) EXPECT_EQ(table, tables.front());
  ASSERT_EQ(tables.front()->size(), std::size(detail::standard_table));
  for (std::size_t i = 0; i < tables.front()->size(); ++i)
    EXPECT_EQ((*tables.front())[i].pattern, detail::standard_table[i].pattern);
}

TEST(Concurrency, SharedHandlesCopiesAndCHandlesGiveOneThreadsAnswers) {
  std::vector<pattern_answers> all;
  for (const std::string& pattern : test_patterns()) all.push_back(answers_for(pattern));
  problems seen;
  run_together([&](int thread) {
    for (int round = 0; round < 3; ++round)
      for (std::size_t k = 0; k < all.size(); ++k) {
        const pattern_answers& a = all[(k + static_cast<std::size_t>(thread)) % all.size()];
        check_answers(a.compiled, a.c.get(), a, thread, seen);
        // A copy made here and dropped here, while others use the original.
        const zarn copy = a.compiled;
        check_answers(copy, a.c.get(), a, thread, seen);
      }
  });
  seen.expect_none();
}

// Some walking tables are built by the first operation that needs them:
// here the first use of every operation of fresh handles (class and C) is
// made by all threads at once, racing to build and publish those tables.
TEST(Concurrency, FirstUseOfFreshHandlesFromManyThreads) {
  std::vector<pattern_answers> all;
  std::vector<zarn> fresh;
  for (const std::string& pattern : test_patterns()) {
    all.push_back(answers_for(pattern));
    fresh.push_back(zarn::parse(pattern));
  }
  problems seen;
  run_together([&](int thread) {
    for (std::size_t k = 0; k < all.size(); ++k) check_answers(fresh[k], all[k].c.get(), all[k], thread, seen);
  });
  seen.expect_none();
}

TEST(Concurrency, LastHandleMayGoOnAnyThread) {
  std::vector<std::optional<zarn>> handles;
  {
    const zarn original = zarn::parse("\\9\\9\\9\\9 \\s!! \\A\\A");
    for (int i = 0; i < thread_count; ++i) handles.emplace_back(original);
  }
  problems seen;
  run_together([&](int thread) {
    std::vector<zarn> copies;
    const zarn& mine = *handles[static_cast<std::size_t>(thread)];
    for (int i = 0; i < 200; ++i) {
      copies.push_back(mine);
      if (copies.back().encode("1012AB") != copies.front().encode("1012 AB")) seen.add(thread, "copies disagree");
      if (i % 7 == 0) copies.erase(copies.begin());
    }
    copies.clear();
    handles[static_cast<std::size_t>(thread)].reset();
  });
  seen.expect_none();
}

TEST(Concurrency, CompilingDifferentPatternsAtOnce) {
  const std::vector<std::string> patterns = test_patterns();
  const std::vector<std::string> refused = {"a||b", "[z-a]", "[ab]!a | [ab]", "(a{40}){50}!!", "#[5-3]"};
  std::vector<std::pair<std::uint64_t, std::size_t>> sizes;
  for (const std::string& p : patterns) {
    const zarn z = zarn::parse(p);
    sizes.emplace_back(z.max_encoded_value(), z.max_length());
  }
  std::vector<zarn_error> errors(refused.size());
  for (std::size_t i = 0; i < refused.size(); ++i) ASSERT_FALSE(zarn::try_parse(refused[i], &errors[i]));

  problems seen;
  run_together([&](int thread) {
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(thread)) % patterns.size();
      const zarn z = zarn::parse(patterns[i]);
      if (z.max_encoded_value() != sizes[i].first || z.max_length() != sizes[i].second)
        seen.add(thread, "compiled differently: " + patterns[i]);
      const c_handle c = c_compile(patterns[i]);
      if (!c || zarn_max_encoded_value(c.get()) != sizes[i].first)
        seen.add(thread, "C compiled differently: " + patterns[i]);
    }
    for (std::size_t i = 0; i < refused.size(); ++i) {
      zarn_error e;
      if (zarn::try_parse(refused[i], &e) || e.code != errors[i].code || e.message != errors[i].message ||
          e.offset != errors[i].offset || e.length != errors[i].length)
        seen.add(thread, "refused differently: " + refused[i]);
    }
    for (const standard_entry& row : detail::standard_table) {
      const std::optional<zarn> z = zarn::try_standard_zarn(row.id, row.variant);
      const c_handle c(zarn_standard_zarn(std::string(row.id).c_str(), std::string(row.variant).c_str()));
      if (!z || z->pattern() != row.pattern || !c || zarn_pattern(c.get()) != row.pattern)
        seen.add(thread, "standard pattern differs: " + std::string(row.id));
    }
  });
  seen.expect_none();
}

// Comparisons build their tables and term factories per call, so threads
// comparing the same handles give the answers of one thread.
TEST(Concurrency, ComparisonsOfSharedHandles) {
  const auto& table = zarn::all_standard_zarns();
  std::vector<zarn> handles;
  for (const standard_entry& row : table) handles.push_back(zarn::parse(row.pattern));
  struct answer {
    bool decided;
    zarn_comparison found;
    std::uint64_t divergent;
  };
  std::vector<answer> expected;
  for (std::size_t i = 0; i + 1 < handles.size(); ++i) {
    answer a{};
    a.decided = zarn::try_compare(handles[i], handles[i + 1], a.found);
    a.divergent = zarn::first_divergent_value(handles[i], handles[i + 1]);
    expected.push_back(a);
  }
  problems seen;
  run_together([&](int thread) {
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(thread)) % expected.size();
      zarn_comparison found;
      const bool decided = zarn::try_compare(handles[i], handles[i + 1], found);
      const answer& e = expected[i];
      if (decided != e.decided || found.accepted_text != e.found.accepted_text ||
          found.encoding != e.found.encoding || found.canonical_forms != e.found.canonical_forms ||
          zarn::first_divergent_value(handles[i], handles[i + 1]) != e.divergent)
        seen.add(thread, "compared differently: " + std::string(handles[i].pattern()));
    }
  });
  seen.expect_none();
}

}  // namespace
}  // namespace velto
