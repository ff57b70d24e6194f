// The C++ side of the extension's boundary (zarn_boundary.h): the cache of
// compiled patterns and every call into the core, each behind a catch-all
// so that no exception leaves and nothing here ever reaches the server.
#include "zarn_boundary.h"

#include <velto/zarn.hpp>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using velto::zarn;

char* copy_text(std::string_view text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

std::string_view view(zarn_text_view text) { return {text.data, text.length}; }

// A failure with its texts, thrown inside the boundary and turned into a
// status at its edge.
struct failure {
  zarn_status status;
  std::string message;
  std::string detail;
  std::string hint;
};

// The heap in use, so that an entry's cost is what its compilation keeps.
std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Up to ZARN_CACHE_SLOTS compiled patterns, least recently used evicted
// first, and fewer when their compilations together exceed
// ZARN_CACHE_BYTES (the newest is kept even alone above it). A slot's
// generation changes whenever it is given to another pattern, so a stale
// zarn_ref is noticed without looking the pattern up.
class pattern_cache {
 public:
  pattern_cache() : slots_(ZARN_CACHE_SLOTS) {}

  // The compiled pattern, from `ref` when it is current, else looked up or
  // compiled; `ref` then names its slot. The reference stays valid until
  // the next find, which may evict it: a caller that needs two patterns
  // copies the first handle.
  const zarn& find(zarn_ref& ref, std::string_view pattern) {
    const std::uint64_t now = ++clock_;
    if (ref.generation != 0 && ref.slot < slots_.size()) {
      slot& held = slots_[ref.slot];
      if (held.generation == ref.generation && held.compiled) {
        held.last_used = now;
        return *held.compiled;
      }
    }
    const auto known = index_.find(std::string(pattern));
    if (known != index_.end()) {
      slot& held = slots_[known->second];
      held.last_used = now;
      ref = {static_cast<std::uint32_t>(known->second), held.generation};
      return *held.compiled;
    }
    const std::size_t before = heap_in_use();
    velto::zarn_error error;
    std::optional<zarn> compiled = zarn::try_parse(pattern, &error);
    if (!compiled) refuse(pattern, error);
    const std::size_t after = heap_in_use();
    const std::size_t cost = pattern.size() + (after > before ? after - before : 0);
    while (bytes_ + cost > ZARN_CACHE_BYTES && !index_.empty()) evict(oldest());
    std::size_t free_slot = slots_.size();
    for (std::size_t i = 0; i < slots_.size() && free_slot == slots_.size(); ++i)
      if (!slots_[i].compiled) free_slot = i;
    if (free_slot == slots_.size()) {
      free_slot = oldest();
      evict(free_slot);
    }
    slot& held = slots_[free_slot];
    held.pattern.assign(pattern);
    held.compiled = std::move(compiled);
    held.generation = ++generations_;
    held.last_used = now;
    held.bytes = cost;
    bytes_ += cost;
    index_.emplace(held.pattern, free_slot);
    ref = {static_cast<std::uint32_t>(free_slot), held.generation};
    return *held.compiled;
  }

  [[noreturn]] static void refuse(std::string_view pattern, const velto::zarn_error& error) {
    // The detail is the display the zarn tool prints: the diagnostic, the
    // pattern line and the carets under it.
    std::string detail = velto::diagnostic_report(pattern, error);
    while (!detail.empty() && detail.back() == '\n') detail.pop_back();
    throw failure{ZARN_REFUSED_PATTERN, error.code + ": " + error.message, std::move(detail), {}};
  }

 private:
  struct slot {
    std::string pattern;
    std::optional<zarn> compiled;
    std::uint64_t generation = 0;
    std::uint64_t last_used = 0;
    std::size_t bytes = 0;
  };

  std::size_t oldest() const {
    std::size_t found = 0;
    std::uint64_t least = UINT64_MAX;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].compiled && slots_[i].last_used < least) {
        least = slots_[i].last_used;
        found = i;
      }
    return found;
  }

  void evict(std::size_t index) {
    slot& held = slots_[index];
    if (!held.compiled) return;
    index_.erase(held.pattern);
    bytes_ -= held.bytes;
    held.compiled.reset();
    held.generation = 0;
    held.bytes = 0;
    std::string().swap(held.pattern);
  }

  std::vector<slot> slots_;
  std::unordered_map<std::string, std::size_t> index_;
  std::size_t bytes_ = 0;
  std::uint64_t clock_ = 0;
  std::uint64_t generations_ = 0;
};

// Never destroyed: a backend may exit from anywhere.
pattern_cache& cache() {
  static pattern_cache* const the_cache = new pattern_cache();
  return *the_cache;
}

const zarn& find(zarn_ref* ref, zarn_text_view pattern) {
  if (ref == nullptr) {
    zarn_ref scratch{0, 0};
    return cache().find(scratch, view(pattern));
  }
  return cache().find(*ref, view(pattern));
}

// Runs `work`, turning whatever it throws into a status and a problem.
// Nothing is allocated unless it throws: this runs once a row.
template <typename Work>
zarn_status guarded(zarn_problem* problem, Work&& work) noexcept {
  problem->message = problem->detail = problem->hint = nullptr;
  zarn_status status = ZARN_INTERNAL;
  const char* fallback = "zarn: an internal error occurred";
  std::string message, detail, hint;
  try {
    work();
    return ZARN_OK;
  } catch (failure& raised) {
    status = raised.status;
    message = std::move(raised.message);
    detail = std::move(raised.detail);
    hint = std::move(raised.hint);
  } catch (const std::bad_alloc&) {
    status = ZARN_OUT_OF_MEMORY;
    fallback = "zarn: out of memory";
  } catch (const std::exception& unexpected) {
    try {
      message = std::string("zarn: ") + unexpected.what();
    } catch (...) {
    }
  } catch (...) {
  }
  try {
    problem->message = copy_text(message.empty() ? std::string_view(fallback) : std::string_view(message));
    if (!detail.empty()) problem->detail = copy_text(detail);
    if (!hint.empty()) problem->hint = copy_text(hint);
  } catch (...) {
    // Without memory for the texts the status alone tells the failure.
  }
  return status;
}

// A whole number of at most 20 digits from its decimal text as the server
// writes a bigint or a numeric ("-5", "12", "12.000", "NaN"), or a failure.
std::uint64_t whole_value(const char* text, std::uint64_t max) {
  const std::string_view written(text);
  const auto outside = [&] {
    return failure{ZARN_OUT_OF_RANGE,
                   "zarn_decode: the value " + std::string(written) + " is outside 1 to " + std::to_string(max),
                   {},
                   {}};
  };
  std::size_t at = 0;
  bool negative = false;
  if (at < written.size() && (written[at] == '-' || written[at] == '+')) negative = written[at++] == '-';
  const std::size_t digits_from = at;
  while (at < written.size() && written[at] >= '0' && written[at] <= '9') ++at;
  const std::size_t digits_to = at;
  if (at < written.size() && written[at] == '.') {
    ++at;
    while (at < written.size() && written[at] == '0') ++at;
  }
  if (digits_to == digits_from || at != written.size())
    throw failure{ZARN_OUT_OF_RANGE, "zarn_decode: the value " + std::string(written) + " is not a whole number", {},
                  {}};
  std::uint64_t value = 0;
  for (std::size_t i = digits_from; i < digits_to; ++i) {
    const auto digit = static_cast<std::uint64_t>(written[i] - '0');
    if (value > (UINT64_MAX - digit) / 10) throw outside();
    value = value * 10 + digit;
  }
  if (value == 0 || negative || value > max) throw outside();
  return value;
}

}  // namespace

extern "C" {

zarn_status zarn_pg_accepts_text(zarn_ref* ref, zarn_text_view pattern, zarn_text_view text, bool* accepted,
                              zarn_problem* problem) noexcept {
  return guarded(problem, [&] { *accepted = find(ref, pattern).accepts(view(text)); });
}

zarn_status zarn_pg_canonical_text(zarn_ref* ref, zarn_text_view pattern, zarn_text_view text, char* buffer,
                                std::size_t* length, bool* found, zarn_problem* problem) noexcept {
  return guarded(problem, [&] {
    *found = find(ref, pattern).try_canonical_form(view(text), buffer, ZARN_TEXT_CAPACITY, *length);
  });
}

zarn_status zarn_pg_encode_text(zarn_ref* ref, zarn_text_view pattern, zarn_text_view text, bool fits_bigint,
                             std::uint64_t* value, zarn_problem* problem) noexcept {
  return guarded(problem, [&] {
    const zarn& compiled = find(ref, pattern);
    if (fits_bigint && compiled.max_encoded_value() > static_cast<std::uint64_t>(INT64_MAX))
      throw failure{ZARN_TOO_LARGE_FOR_BIGINT,
                    "zarn_encode: the pattern's maximum encoded value " +
                        std::to_string(compiled.max_encoded_value()) + " is above 9223372036854775807",
                    {},
                    "Use zarn_encode_numeric(text, pattern), which every pattern takes."};
    *value = compiled.encode(view(text));
  });
}

zarn_status zarn_pg_decode_value(zarn_ref* ref, zarn_text_view pattern, const char* value, char* buffer,
                              std::size_t* length, zarn_problem* problem) noexcept {
  return guarded(problem, [&] {
    const zarn& compiled = find(ref, pattern);
    const std::uint64_t whole = whole_value(value, compiled.max_encoded_value());
    if (!compiled.try_decode(whole, buffer, ZARN_TEXT_CAPACITY, *length))
      throw failure{ZARN_INTERNAL, "zarn_decode: the value " + std::string(value) + " could not be decoded", {}, {}};
  });
}

zarn_status zarn_pg_check_pattern(zarn_text_view pattern, zarn_check_result* result, zarn_problem* problem) noexcept {
  return guarded(problem, [&] {
    *result = zarn_check_result{};
    velto::zarn_error error;
    const std::optional<zarn> compiled = zarn::try_parse(view(pattern), &error);
    if (!compiled) {
      result->valid = false;
      std::snprintf(result->code, sizeof result->code, "%s", error.code.c_str());
      result->message = copy_text(error.message);
      result->offset = error.offset;
      result->length = error.length;
      return;
    }
    result->valid = true;
    result->max_encoded_value = compiled->max_encoded_value();
    result->max_length = compiled->max_length();
    result->unifies = compiled->unifies_text();
  });
}

zarn_status zarn_pg_compare_patterns(zarn_text_view left, zarn_text_view right, std::int32_t budget,
                                  zarn_compare_result* result, zarn_problem* problem) noexcept {
  return guarded(problem, [&] {
    if (budget < 0)
      throw failure{ZARN_BAD_ARGUMENT, "zarn_compare: the budget " + std::to_string(budget) + " is negative", {},
                    {}};
    // Held by value, so that compiling one cannot evict the other.
    const zarn left_compiled = find(nullptr, left);
    const zarn right_compiled = find(nullptr, right);
    const std::optional<velto::set_relationship> encoding =
        zarn::try_compare_encoding(left_compiled, right_compiled, budget);
    result->accepted_text =
        velto::relationship_name(zarn::compare_accepted_text(left_compiled, right_compiled));
    result->encoding = encoding ? velto::relationship_name(*encoding) : nullptr;
    result->canonical_forms =
        velto::relationship_name(zarn::compare_canonical_forms(left_compiled, right_compiled));
    result->first_divergent_value = zarn::first_divergent_value(left_compiled, right_compiled);
  });
}

zarn_status zarn_pg_standard_pattern(zarn_text_view id, zarn_text_view variant, zarn_text_view* pattern,
                                  zarn_problem* problem) noexcept {
  return guarded(problem, [&] {
    const auto folded_equal = [](std::string_view a, std::string_view b) {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
      }
      return true;
    };
    const std::string_view wanted_variant = variant.length == 0 ? std::string_view("default") : view(variant);
    for (const velto::standard_entry& row : zarn::all_standard_zarns())
      if (folded_equal(row.id, view(id)) && folded_equal(row.variant, wanted_variant)) {
        *pattern = {row.pattern.data(), row.pattern.size()};
        return;
      }
    // The core names what the table holds.
    try {
      zarn::standard_zarn(view(id), view(variant));
    } catch (const std::invalid_argument& missing) {
      throw failure{ZARN_BAD_ARGUMENT, std::string("zarn_standard: ") + missing.what(), {}, {}};
    }
    throw failure{ZARN_INTERNAL, "zarn_standard: the standard table disagrees with itself", {}, {}};
  });
}

zarn_status zarn_pg_standard_rows(std::size_t* count, zarn_problem* problem) noexcept {
  return guarded(problem, [&] { *count = zarn::all_standard_zarns().size(); });
}

void zarn_pg_standard_row_at(std::size_t index, zarn_standard_row* row) noexcept {
  // The table was built by zarn_pg_standard_rows, so this only reads it.
  const velto::standard_entry& entry = zarn::all_standard_zarns()[index];
  row->id = {entry.id.data(), entry.id.size()};
  row->name = {entry.name.data(), entry.name.size()};
  row->variant = {entry.variant.data(), entry.variant.size()};
  row->pattern = {entry.pattern.data(), entry.pattern.size()};
  row->notes = {entry.notes.data(), entry.notes.size()};
}

}  // extern "C"
