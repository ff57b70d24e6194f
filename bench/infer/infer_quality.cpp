// Quality and speed of inference on columns of formats a person would
// recognise. Each column is drawn from a pattern of ours, with messy
// spellings (missing or other separators, lower case) mixed in at their
// shares and 1% junk. The pattern inferred from a training column is then
// measured on fresh values:
//   recall     fresh valid values, in every spelling the training column used,
//              accepted;
//   precision  near misses (a character of the wrong class, one too many or
//              too few, a wrong separator) refused; a near miss that the
//              source pattern accepts is a valid value and is skipped;
//   canonical  fresh values whose spellings all print as the majority's
//              spelling (the source pattern's canonical text);
//   junk       junk lines of the column accepted (goal: none).
// Beside it, as contrast, an exact-from-examples baseline (the training
// texts themselves) and a class-run baseline (each text's runs of digits,
// upper and lower case letters widened to "one or more", as rexpy does).
// Then a learning curve, shuffle invariance and the speed of inference on
// 10^5 and 10^6 texts, timed beside the class-run baseline on the same
// column.
//
//   infer_quality [--quick] [--speed] [--verbose] [--training N]
// (--quick: no 10^6 run; --speed: only the speed; --verbose: the outliers;
// --training: the table's training texts, 10000 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <velto/zarn.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using velto::zarn;

struct spelling {
  double share;                                // of the column's texts
  std::function<std::string(std::string)> of;  // from the canonical text
};

struct format {
  const char* id;
  const char* pattern;
  std::vector<spelling> spellings;  // beside the canonical one
};

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}
std::string without(std::string s, char c) {
  s.erase(std::remove(s.begin(), s.end(), c), s.end());
  return s;
}
std::string swapped(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}
auto drop(char c) { return [c](std::string s) { return without(std::move(s), c); }; }
auto swap(char from, char to) { return [from, to](std::string s) { return swapped(std::move(s), from, to); }; }
std::string lowered(std::string s) { return lower(std::move(s)); }

const std::vector<format>& formats() {
  static const std::vector<format> all = {
      {"uk-postcode",
       "([A-PR-UWYZ]\\9{1,2}|[A-PR-UWYZ][A-HK-Y]\\9{1,2}|[A-PR-UWYZ]\\9[A-HJKSTUW]|[A-PR-UWYZ][A-HK-Y]\\9[ABEHMNPRVWXY])"
       "\\s\\9[ABD-HJLNP-UW-Z]{2}",
       {{0.10, drop(' ')}, {0.08, lowered}}},
      {"nl-postcode", "[1-9]\\9{3}\\s[A-Z]{2}", {{0.20, drop(' ')}, {0.05, lowered}}},
      {"ca-postcode", "[ABCEGHJ-NPRSTVXY]\\9[ABCEGHJ-NPRSTV-Z]\\s\\9[ABCEGHJ-NPRSTV-Z]\\9",
       {{0.15, drop(' ')}, {0.10, lowered}, {0.05, swap(' ', '-')}}},
      {"ie-eircode", "[AC-FHKNPRTV-Y]\\9[\\9W]\\s[\\9AC-FHKNPRTV-Y]{4}", {{0.20, drop(' ')}, {0.10, lowered}}},
      {"de-plz", "#[01067-99998]", {}},
      {"us-zip", "\\9{5}(\\-\\9{4})?", {{0.05, drop('-')}}},
      {"uk-vehicle", "[A-HJ-PR-Y][A-HJ-PR-Z]\\9\\9\\s[A-HJ-PR-Z]{3}", {{0.20, drop(' ')}, {0.05, lowered}}},
      {"nl-iban", "NL\\9\\9\\s(ABNA|INGB|RABO|TRIO)\\s\\9{4}\\s\\9{4}\\s\\9\\9", {{0.30, drop(' ')}, {0.05, lowered}}},
      {"uk-bank-account", "\\9\\9\\-\\9\\9\\-\\9\\9\\s\\9{8}", {{0.10, swap('-', ' ')}, {0.10, drop('-')}}},
      {"uk-phone", "0[1-9]\\9{3}\\s\\9{6}", {{0.10, swap(' ', '-')}, {0.10, drop(' ')}}},
      {"us-phone", "\\([2-9]\\9\\9\\)\\s[2-9]\\9\\9\\-\\9{4}",
       {{0.15, [](std::string s) { return swapped(without(without(s, '('), ' '), ')', '-'); }}}},
      {"iso-date", "(19[5-9]\\9|20[0-2]\\9)\\-(0[1-9]|1[0-2])\\-(0[1-9]|[12]\\9|3[01])",
       {{0.10, swap('-', '/')}, {0.05, drop('-')}}},
      {"time-of-day", "([01]\\9|2[0-3]):[0-5]\\9", {{0.10, swap(':', '.')}}},
      {"sku", "SKU\\-\\9{4,6}", {{0.10, lowered}, {0.10, drop('-')}}},
      {"hex-id", "[0-9A-F]{8}", {{0.20, lowered}}},
  };
  return all;
}

const std::vector<std::string> junk_lines = {"",     "N/A",  "n/a",     "unknown", "-",    "?",   "TBD",
                                             "none", "0",    "#REF!",   "xxx",     "12",   "null", "see notes",
                                             "???",  "TEST", "  ",      "9999999999999", "x", "NaN"};

struct column {
  std::vector<std::string> texts;
  std::vector<std::string> junk;  // the junk lines it holds
  std::vector<bool> spelled;      // per spelling of the format: whether the column uses it
};

// A training column of n texts: values of the format in its spellings, and
// junk at 1% of the texts.
column draw_column(const format& f, std::size_t n, std::uint64_t seed) {
  velto::zarn_sampler sampler(zarn::parse(f.pattern), seed);
  std::mt19937_64 random(seed ^ 0x9e3779b97f4a7c15u);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  column c;
  c.spelled.assign(f.spellings.size(), false);
  const std::size_t junk = n / 100;
  for (std::size_t i = 0; i < n - junk; ++i) {
    std::string text = sampler.next_text();
    double u = unit(random);
    for (std::size_t k = 0; k < f.spellings.size(); ++k) {
      if (u < f.spellings[k].share) {
        text = f.spellings[k].of(text);
        c.spelled[k] = true;
        break;
      }
      u -= f.spellings[k].share;
    }
    c.texts.push_back(std::move(text));
  }
  for (std::size_t i = 0; i < junk; ++i) {
    c.junk.push_back(junk_lines[random() % junk_lines.size()]);
    c.texts.push_back(c.junk.back());
  }
  std::shuffle(c.texts.begin(), c.texts.end(), random);
  return c;
}

// Near misses of a canonical text: a character of the wrong class, one too
// many, one too few, a wrong separator.
std::vector<std::string> near_misses(const std::string& text, const std::string& spelled_with,
                                     std::mt19937_64& random) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  auto pick = [&](auto pred) -> std::ptrdiff_t {
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < text.size(); ++i)
      if (pred(text[i])) at.push_back(i);
    return at.empty() ? -1 : static_cast<std::ptrdiff_t>(at[random() % at.size()]);
  };
  auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  if (std::ptrdiff_t i = pick(alnum); i >= 0) {
    std::string t = text;
    t[i] = std::isdigit(static_cast<unsigned char>(t[i])) ? static_cast<char>('A' + random() % 26)
                                                           : static_cast<char>('0' + random() % 10);
    out.push_back(t);
    t = text;
    t.insert(t.begin() + i, text[i]);
    out.push_back(t);
    t = text;
    t.erase(t.begin() + i);
    out.push_back(t);
  }
  // A separator that no spelling of the format uses.
  std::string wrong;
  for (char c : std::string("._/+*"))
    if (spelled_with.find(c) == std::string::npos) wrong += c;
  std::string t = text;
  if (std::ptrdiff_t i = pick([&](char c) { return !alnum(c); }); i >= 0) t[i] = wrong[random() % wrong.size()];
  else t.insert(t.begin() + static_cast<std::ptrdiff_t>(text.size() / 2), wrong[random() % wrong.size()]);
  out.push_back(t);
  return out;
}

// rexpy's kind: runs of digits, upper and lower case letters widened to
// "one or more", every other character kept; a text is accepted when its
// signature was seen in training.
std::string class_runs(const std::string& text) {
  std::string s;
  for (char c : text) {
    const char k = std::isdigit(static_cast<unsigned char>(c)) ? 'D'
                   : std::isupper(static_cast<unsigned char>(c)) ? 'U'
                   : std::islower(static_cast<unsigned char>(c)) ? 'L'
                                                                 : c;
    if (!(k == 'D' || k == 'U' || k == 'L') || s.empty() || s.back() != k) s += k;
  }
  return s;
}

struct scores {
  double recall = 0, precision = 0, canonical = 0;
  std::size_t junk_accepted = 0, junk_distinct = 0;
};

template <class Accepts, class Canonical>
scores measure(const format& f, const column& training, Accepts accepts, Canonical canonical, std::uint64_t seed) {
  const zarn source = zarn::parse(f.pattern);
  velto::zarn_sampler fresh(source, seed * 7919 + 17);
  std::mt19937_64 random(seed + 99);
  std::size_t spelled = 0, recalled = 0, values = 0, agreed = 0, misses = 0, refused = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string value = fresh.next_text();
    ++values;
    bool all_agree = true;
    std::vector<std::string> spellings{value};
    for (std::size_t k = 0; k < f.spellings.size(); ++k)
      if (training.spelled[k]) spellings.push_back(f.spellings[k].of(value));
    for (const std::string& s : spellings) {
      ++spelled;
      const bool ok = accepts(s);
      recalled += ok ? 1 : 0;
      if (!ok || canonical(s) != value) all_agree = false;
    }
    agreed += all_agree ? 1 : 0;
    // Wrong separators are those of no spelling of the format.
    std::string spelled_with = value;
    for (const spelling& s : f.spellings) spelled_with += s.of(value);
    for (const std::string& miss : near_misses(value, spelled_with, random)) {
      if (source.accepts(miss)) continue;
      ++misses;
      refused += accepts(miss) ? 0 : 1;
    }
  }
  scores out;
  out.recall = 100.0 * recalled / spelled;
  out.precision = 100.0 * refused / std::max<std::size_t>(misses, 1);
  out.canonical = 100.0 * agreed / values;
  std::set<std::string> junk(training.junk.begin(), training.junk.end());
  out.junk_distinct = junk.size();
  for (const std::string& j : junk) out.junk_accepted += accepts(j) ? 1 : 0;
  return out;
}

struct inferred {
  velto::inference result;
  zarn pattern;
};

inferred infer_column(const column& c) {
  auto result = velto::infer(c.texts);
  if (!result) {
    std::fprintf(stderr, "nothing inferred\n");
    std::exit(1);
  }
  zarn z = zarn::parse(result->pattern);
  return {std::move(*result), std::move(z)};
}

scores zarn_scores(const format& f, const column& c, const inferred& inf, std::uint64_t seed) {
  return measure(
      f, c, [&](const std::string& s) { return inf.pattern.accepts(s); },
      [&](const std::string& s) { return inf.pattern.canonical_form(s).value_or(std::string("\x01")); }, seed);
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The process's resident memory now and at its peak since the last reset,
// in MB (Linux; 0 elsewhere).
double status_mb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0.0;
  char line[256];
  double kb = 0.0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n + 1);
  std::fclose(f);
  return kb / 1024.0;
}
void reset_peak_memory() {
#ifdef __GLIBC__
  malloc_trim(0);  // what earlier rounds freed, so that their peak does not hide this one
#endif
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Texts of no format: random printable lengths and characters.
std::vector<std::string> random_texts(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::string> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string t(4 + random() % 20, ' ');
    for (char& c : t) c = static_cast<char>(0x21 + random() % 94);
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  bool verbose = false;
  bool speed_only = false;
  std::size_t training_size = 10000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--training") == 0 && i + 1 < argc) training_size = std::stoul(argv[++i]);
    quick = quick || std::strcmp(argv[i], "--quick") == 0;
    verbose = verbose || std::strcmp(argv[i], "--verbose") == 0;
    speed_only = speed_only || std::strcmp(argv[i], "--speed") == 0;
  }
  if (!speed_only) {
  std::printf("## Quality, %zu training texts per column (1%% junk), 2000 fresh values\n\n", training_size);
  std::printf("| format | pattern inferred | recall %% | precision %% | canonical %% | junk accepted | exact: recall / precision %% | class runs: recall / precision %% / junk |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
  double sum_recall = 0, sum_precision = 0, sum_canonical = 0;
  std::size_t junk_total = 0, junk_accepted = 0;
  double exact_recall = 0, exact_precision = 0, runs_recall = 0, runs_precision = 0;
  std::size_t runs_junk = 0;
  bool shuffle_invariant = true;
  for (std::size_t k = 0; k < formats().size(); ++k) {
    const format& f = formats()[k];
    const column c = draw_column(f, training_size, 1000 + k);
    const inferred inf = infer_column(c);
    const scores z = zarn_scores(f, c, inf, k);
    if (verbose) {
      std::fprintf(stderr, "%s: %zu outliers\n", f.id, inf.result.outliers.size());
      for (std::size_t i = 0; i < inf.result.outliers.size() && i < 40; ++i)
        std::fprintf(stderr, "  [%s] %llu\n", inf.result.outliers[i].text.c_str(),
                     static_cast<unsigned long long>(inf.result.outliers[i].count));
    }
    const std::unordered_set<std::string> seen(c.texts.begin(), c.texts.end());
    const scores exact = measure(
        f, c, [&](const std::string& s) { return seen.count(s) > 0; }, [](const std::string& s) { return s; }, k);
    std::unordered_set<std::string> signatures;
    for (const std::string& t : c.texts) signatures.insert(class_runs(t));
    const scores runs = measure(
        f, c, [&](const std::string& s) { return signatures.count(class_runs(s)) > 0; },
        [](const std::string& s) { return s; }, k);
    // The same column in another order.
    std::vector<std::string> shuffled = c.texts;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(k + 5));
    const auto again = velto::infer(shuffled);
    if (!again || again->pattern != inf.result.pattern) shuffle_invariant = false;
    std::string shown = inf.result.pattern;
    for (std::size_t p = shown.find('|'); p != std::string::npos; p = shown.find('|', p + 2)) shown.replace(p, 1, "\\|");
    std::printf("| %s | `%s` | %.2f | %.2f | %.2f | %zu of %zu | %.2f / %.2f | %.2f / %.2f / %zu |\n", f.id,
                shown.c_str(), z.recall, z.precision, z.canonical, z.junk_accepted, z.junk_distinct, exact.recall,
                exact.precision, runs.recall, runs.precision, runs.junk_accepted);
    std::fflush(stdout);
    sum_recall += z.recall;
    sum_precision += z.precision;
    sum_canonical += z.canonical;
    junk_total += z.junk_distinct;
    junk_accepted += z.junk_accepted;
    exact_recall += exact.recall;
    exact_precision += exact.precision;
    runs_recall += runs.recall;
    runs_precision += runs.precision;
    runs_junk += runs.junk_accepted;
  }
  const double n = static_cast<double>(formats().size());
  std::printf("| **mean** | | %.2f | %.2f | %.2f | %zu of %zu | %.2f / %.2f | %.2f / %.2f / %zu |\n\n", sum_recall / n,
              sum_precision / n, sum_canonical / n, junk_accepted, junk_total, exact_recall / n, exact_precision / n,
              runs_recall / n, runs_precision / n, runs_junk);
  std::printf("Shuffled columns give the same pattern: %s\n\n", shuffle_invariant ? "yes, every format" : "NO");

  std::printf("## Learning curve (mean over the formats)\n\n| training texts | recall %% | precision %% | canonical %% | junk accepted |\n|---:|---:|---:|---:|---:|\n");
  for (const std::size_t size : {std::size_t{10}, std::size_t{100}, std::size_t{1000}, std::size_t{10000}}) {
    double r = 0, p = 0, can = 0;
    std::size_t jt = 0, ja = 0;
    for (std::size_t k = 0; k < formats().size(); ++k) {
      const format& f = formats()[k];
      const column c = draw_column(f, size, 2000 + k);
      const inferred inf = infer_column(c);
      const scores z = zarn_scores(f, c, inf, k + 50);
      r += z.recall;
      p += z.precision;
      can += z.canonical;
      jt += z.junk_distinct;
      ja += z.junk_accepted;
    }
    std::printf("| %zu | %.2f | %.2f | %.2f | %zu of %zu |\n", size, r / n, p / n, can / n, ja, jt);
    std::fflush(stdout);
  }

  }

  std::printf("\n## Speed (best of 3)\n\n| column | texts | distinct | infer s | class-run baseline s | ratio | peak MB |\n|---|---:|---:|---:|---:|---:|---:|\n");
  struct speed_case {
    const char* id;
    std::size_t format, texts, distinct;  // format: formats()'s index, or none for random texts
  };
  const std::size_t none = formats().size();
  for (const speed_case& run : {speed_case{nullptr, 0, 100000, 10000}, speed_case{nullptr, 0, 1000000, 100000},
                                speed_case{"random", none, 100000, 100000}, speed_case{nullptr, 7, 1000000, 1000000}}) {
    const std::size_t texts = run.texts;
    const std::size_t distinct = run.distinct;
    if (quick && texts > 100000) continue;
    const std::vector<std::string> pool =
        run.format == none ? random_texts(distinct, 77) : draw_column(formats()[run.format], distinct, 77).texts;
    std::vector<std::string> col;
    std::mt19937_64 random(5);
    col.reserve(texts);
    for (std::size_t i = 0; i < texts; ++i) col.push_back(pool[i < distinct ? i : random() % distinct]);
    double best = 1e9, best_runs = 1e9, peak = 0;
    std::size_t found_distinct = 0;
    for (int round = 0; round < 3; ++round) {
      const double before = status_mb("VmRSS:");
      reset_peak_memory();
      auto start = std::chrono::steady_clock::now();
      {
        velto::zarn_inferrer inferrer;
        for (const std::string& t : col) inferrer.add(t);
        const auto result = inferrer.infer();
        best = std::min(best, seconds_since(start));
        found_distinct = result ? result->distinct : 0;
      }
      peak = std::max(peak, status_mb("VmHWM:") - before);
      start = std::chrono::steady_clock::now();
      std::unordered_set<std::string> signatures;
      for (const std::string& t : col) signatures.insert(class_runs(t));
      best_runs = std::min(best_runs, seconds_since(start));
    }
    std::printf("| %s | %zu | %zu | %.3f | %.3f | %.1f | %.0f |\n", run.id ? run.id : formats()[run.format].id, texts,
                found_distinct, best, best_runs, best / best_runs, peak);
    std::fflush(stdout);
  }
  return 0;
}
