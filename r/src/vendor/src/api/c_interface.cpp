// The C interface: thin wrappers over velto::zarn that let no exception out.
//
// A C `zarn*` is a velto::zarn allocated with new and a C `zarn_error*` a
// velto::zarn_error; both are opaque to C callers. Out-parameters are reset
// on entry where callers may ignore the result.
#include <velto/zarn.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include <velto/zarn.hpp>

namespace {

// Undoes the cast in to_c. There is no null check, so z must be a live pointer from zarn_parse or
// zarn_standard_zarn.
const velto::zarn& handle(const zarn* z) { return *reinterpret_cast<const velto::zarn*>(z); }
zarn* to_c(velto::zarn* z) { return reinterpret_cast<zarn*>(z); }
const velto::zarn_error& record(const zarn_error* e) { return *reinterpret_cast<const velto::zarn_error*>(e); }

// Null text reads as empty whatever the length says: null with length 5 gives an empty view, not
// one over five bytes.
std::string_view view(const char* text, std::size_t length) {
  return text == nullptr ? std::string_view() : std::string_view(text, length);
}

// The length is found by scanning to the first NUL, so text with a NUL inside must go through the
// forms that take a length.
std::string_view view(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

// The _cstr forms reserve the last byte of the buffer for the NUL.
template <typename Produce>
bool with_terminator(char* buffer, std::size_t capacity, Produce produce) noexcept {
  // Capacity is unsigned, so without this test capacity - 1 would wrap around to the largest size.
  if (capacity == 0) return false;
  std::size_t length = 0;
  // A buffer of 10 bytes offers 9, so a text of 9 leaves index 9 for the NUL and a text of 10
  // fails. On failure no NUL is written, and the buffer must not be read as a string.
  if (!produce(buffer, capacity - 1, length)) return false;
  buffer[length] = '\0';
  return true;
}

// A NUL-terminated copy owned by a C result.
char* copy_text(std::string_view text) {
  auto* copy = new char[text.size() + 1];
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// An inference as the C result; every allocation is released by
// zarn_inference_free, also when a later one fails here.
struct inference_deleter {
  void operator()(zarn_inference* inference) const noexcept { zarn_inference_free(inference); }
};

std::unique_ptr<zarn_inference, inference_deleter> to_c(velto::inference found) {
  std::unique_ptr<zarn_inference, inference_deleter> result(new zarn_inference{});
  result->pattern = copy_text(found.pattern);
  result->pattern_length = found.pattern.size();
  result->texts = found.texts;
  result->distinct = found.distinct;
  result->accepted = found.accepted;
  auto* outliers = new zarn_outlier[found.outliers.size()]{};
  result->outliers = outliers;
  for (const auto& outlier : found.outliers) {
    outliers[result->outlier_count] = {copy_text(outlier.text), outlier.text.size(), outlier.count};
    ++result->outlier_count;
  }
  return result;
}

}  // namespace

extern "C" {

// A null result has two meanings: with *error set the pattern was refused, with *error still null
// an exception was caught, such as a failed allocation. The caller owns whichever object it gets
// and gives it back to zarn_free or zarn_error_free.
zarn* zarn_parse(const char* pattern, size_t length, zarn_error** error) {
  if (error != nullptr) *error = nullptr;
  try {
    velto::zarn_error diagnostic;
    auto compiled = velto::zarn::try_parse(view(pattern, length), &diagnostic);
    if (compiled) return to_c(new velto::zarn(std::move(*compiled)));
    if (error != nullptr)
      *error = reinterpret_cast<zarn_error*>(new velto::zarn_error(std::move(diagnostic)));
  } catch (...) {
  }
  return nullptr;
}

// Deleting a null pointer does nothing, so a failed parse may be freed too.
void zarn_free(zarn* z) { delete reinterpret_cast<velto::zarn*>(z); }

// The pointer leads into the record's own string and dies with zarn_error_free.
const char* zarn_error_code(const zarn_error* e) { return record(e).code.c_str(); }
const char* zarn_error_message(const zarn_error* e) { return record(e).message.c_str(); }
size_t zarn_error_offset(const zarn_error* e) { return record(e).offset; }
size_t zarn_error_length(const zarn_error* e) { return record(e).length; }
void zarn_error_free(zarn_error* e) { delete reinterpret_cast<velto::zarn_error*>(e); }

// A compiled pattern holds no NUL byte (the parser refuses it), and the text
// is stored in a std::string, so the view is NUL-terminated.
const char* zarn_pattern(const zarn* z) { return handle(z).pattern().data(); }
uint64_t zarn_max_encoded_value(const zarn* z) { return handle(z).max_encoded_value(); }
size_t zarn_max_length(const zarn* z) { return handle(z).max_length(); }

bool zarn_accepts(const zarn* z, const char* text, size_t length) { return handle(z).accepts(view(text, length)); }
bool zarn_accepts_cstr(const zarn* z, const char* text) { return handle(z).accepts(view(text)); }
uint64_t zarn_encode(const zarn* z, const char* text, size_t length) { return handle(z).encode(view(text, length)); }
uint64_t zarn_encode_cstr(const zarn* z, const char* text) { return handle(z).encode(view(text)); }

// A buffer of zarn_max_length bytes holds every decoded text; the _cstr form needs one byte more
// for the NUL.
bool zarn_decode(const zarn* z, uint64_t value, char* buffer, size_t capacity, size_t* length) {
  // The count goes to a local first, so that the caller may pass a null length.
  std::size_t written = 0;
  const bool ok = handle(z).try_decode(value, buffer, capacity, written);
  if (length != nullptr) *length = ok ? written : 0;
  return ok;
}

bool zarn_decode_cstr(const zarn* z, uint64_t value, char* buffer, size_t capacity) {
  return with_terminator(buffer, capacity, [&](char* out, std::size_t room, std::size_t& written) {
    return handle(z).try_decode(value, out, room, written);
  });
}

bool zarn_canonical_form(const zarn* z, const char* text, size_t text_length, char* buffer, size_t capacity,
                         size_t* length) {
  // try_canonical_form sets the length to 0 when it fails. With a length
  // to set, the call is the whole of the function (and compiles to a jump).
  if (length != nullptr) return handle(z).try_canonical_form(view(text, text_length), buffer, capacity, *length);
  std::size_t written = 0;
  return handle(z).try_canonical_form(view(text, text_length), buffer, capacity, written);
}

bool zarn_canonical_form_cstr(const zarn* z, const char* text, char* buffer, size_t capacity) {
  return with_terminator(buffer, capacity, [&](char* out, std::size_t room, std::size_t& written) {
    return handle(z).try_canonical_form(view(text), out, room, written);
  });
}

zarn* zarn_standard_zarn(const char* id, const char* variant) {
  // A null id must stop here, because building a string_view from a null pointer is undefined. A
  // null variant is allowed and becomes the empty one through view.
  if (id == nullptr) return nullptr;
  try {
    auto compiled = velto::zarn::try_standard_zarn(id, view(variant));
    if (compiled) return to_c(new velto::zarn(std::move(*compiled)));
  } catch (...) {
  }
  return nullptr;
}

// On false the result holds three zeros, which stand for no answer and must not be read as one.
bool zarn_compare_within(const zarn* a, const zarn* b, zarn_comparison_result* result, int budget) {
  if (result == nullptr) return false;
  *result = zarn_comparison_result{0, 0, 0};
  try {
    // The comparison fills a local, and the caller's struct is written only once all three
    // relations are known.
    velto::zarn_comparison found;
    if (!velto::zarn::try_compare(handle(a), handle(b), found, budget)) return false;
    result->accepted_text = static_cast<int>(found.accepted_text);
    result->encoding = static_cast<int>(found.encoding);
    result->canonical_forms = static_cast<int>(found.canonical_forms);
    return true;
  } catch (...) {
    *result = zarn_comparison_result{0, 0, 0};
  }
  return false;
}

bool zarn_compare(const zarn* a, const zarn* b, zarn_comparison_result* result) {
  return zarn_compare_within(a, b, result, velto::zarn_default_comparison_budget);
}

// A caught exception also gives 0, since nothing may be thrown into C code.
uint64_t zarn_first_divergent_value(const zarn* a, const zarn* b) {
  try {
    return velto::zarn::first_divergent_value(handle(a), handle(b));
  } catch (...) {
  }
  return 0;
}

char* zarn_emit(const zarn* z, int language, const char* name, int value_type, const char* margin,
                const char* newline, const char* indent, size_t* length) {
  return zarn_emit_with_layout(z, language, name, value_type, margin, newline, indent, 0, length);
}

char* zarn_emit_with_layout(const zarn* z, int language, const char* name, int value_type, const char* margin,
                            const char* newline, const char* indent, int layout, size_t* length) {
  if (length != nullptr) *length = 0;
  try {
    const std::string source = handle(z).emit(static_cast<velto::output_language>(language & 0xFF), view(name),
                                              static_cast<velto::zarn_value_type>(value_type & 0xFF), view(margin),
                                              newline == nullptr ? "\n" : newline, indent == nullptr ? "\t" : indent,
                                              static_cast<velto::emit_layout>(layout & 0xFF));
    char* copy = copy_text(source);
    if (length != nullptr) *length = source.size();
    return copy;
  } catch (...) {
    return nullptr;
  }
}

void zarn_infer_options_init(zarn_infer_options* options) {
  if (options == nullptr) return;
  options->max_outliers = 0.01;
  options->unify = true;
}

zarn_inference* zarn_infer(const char* const* texts, const size_t* lengths, size_t count,
                           const zarn_infer_options* options) {
  if (texts == nullptr && count > 0) return nullptr;
  try {
    velto::infer_options chosen;
    if (options != nullptr) {
      if (!(options->max_outliers >= 0.0 && options->max_outliers <= 1.0)) return nullptr;
      chosen.max_outliers = options->max_outliers;
      chosen.unify = options->unify;
    }
    velto::zarn_inferrer inferrer;
    for (size_t i = 0; i < count; ++i) {
      const char* text = texts[i] == nullptr ? "" : texts[i];
      inferrer.add(lengths == nullptr ? std::string_view(text) : view(texts[i], lengths[i]));
    }
    auto found = inferrer.infer(chosen);
    if (!found) return nullptr;
    return to_c(std::move(*found)).release();
  } catch (...) {
  }
  return nullptr;
}

void zarn_inference_free(zarn_inference* inference) {
  if (inference == nullptr) return;
  for (size_t i = 0; i < inference->outlier_count; ++i) delete[] inference->outliers[i].text;
  delete[] inference->outliers;
  delete[] inference->pattern;
  delete inference;
}

// Matches the new[] in zarn_emit_with_layout; the C library's free must not be used on these
// strings.
void zarn_string_free(char* s) { delete[] s; }

const char* zarn_version(void) { return "0.15.0"; }

int zarn_default_budget(void) { return 200000; }

}  // extern "C"
