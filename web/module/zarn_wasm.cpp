// The zarn core as a WebAssembly module: a flat C ABI over the public class
// velto::zarn for zarn.mjs, which is its only caller.
//
// Everything crosses the boundary as numbers: handles are pointers to heap
// objects that zarn.mjs frees, texts are a pointer and a length in this
// module's memory, 64-bit values are BigInts and figures that fit are
// doubles. A result text is left in `out_text` or in one of the `out` slots
// for zarn.mjs to read before its next call, so nothing is returned by
// value across the boundary and no call allocates what the caller must
// free, apart from the handles. No exception leaves a function: each one is
// caught and its text left in slot 0, so that the module stays usable after
// a refusal or a failed allocation.
#include <velto/zarn.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define ZW_EXPORT(name) extern "C" __attribute__((export_name(#name), used))

namespace {

// Texts handed back by the last call; slot 0 holds an exception's message.
std::string out[3];
// Canonical and decoded texts: at most 1999 characters.
char out_text[2000];
// The acceptor of the last zw_acceptor call, flattened.
std::vector<std::uint32_t> out_graph;
// The result of the last zw_infer call.
std::optional<velto::inference> last_inference;
// Where the last refused pattern's diagnostic lies.
std::size_t error_offset = 0;
std::size_t error_length = 0;

std::string_view view(const char* text, std::size_t length) { return {text, length}; }

const velto::zarn& z(const velto::zarn* handle) { return *handle; }

// Runs `work`; an exception leaves its message in slot 0 and gives `failed`.
template <typename Work, typename Result>
Result guarded(Work work, Result failed) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    out[0] = "The zarn core ran out of memory.";
  } catch (const std::exception& e) {
    out[0] = e.what();
  } catch (...) {
    out[0] = "The zarn core failed.";
  }
  return failed;
}

int put_text(bool done, std::size_t length) noexcept { return done ? static_cast<int>(length) : -1; }

}  // namespace

ZW_EXPORT(zw_alloc) void* zw_alloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
ZW_EXPORT(zw_release) void zw_release(void* block) { std::free(block); }

ZW_EXPORT(zw_out) const char* zw_out(int slot) { return out[slot].data(); }
ZW_EXPORT(zw_out_length) std::size_t zw_out_length(int slot) { return out[slot].size(); }
ZW_EXPORT(zw_out_text) char* zw_out_text() { return out_text; }

// Compiling. A refused pattern gives null with the code in slot 1, the
// message in slot 0, the caret display in slot 2 and its place in
// zw_error_offset and zw_error_length; a failure without a diagnostic gives
// null with slot 1 empty.
ZW_EXPORT(zw_parse) velto::zarn* zw_parse(const char* pattern, std::size_t length) {
  return guarded(
      [&]() -> velto::zarn* {
        out[1].clear();
        velto::zarn_error error;
        std::optional<velto::zarn> compiled = velto::zarn::try_parse(view(pattern, length), &error);
        if (compiled) return new velto::zarn(std::move(*compiled));
        out[2] = velto::diagnostic_report(view(pattern, length), error);
        out[0] = std::move(error.message);
        out[1] = std::move(error.code);
        error_offset = error.offset;
        error_length = error.length;
        return nullptr;
      },
      static_cast<velto::zarn*>(nullptr));
}
ZW_EXPORT(zw_error_offset) double zw_error_offset() { return static_cast<double>(error_offset); }
ZW_EXPORT(zw_error_length) double zw_error_length() { return static_cast<double>(error_length); }

ZW_EXPORT(zw_destroy) void zw_destroy(velto::zarn* handle) { delete handle; }

ZW_EXPORT(zw_max_value) std::uint64_t zw_max_value(const velto::zarn* h) { return z(h).max_encoded_value(); }
ZW_EXPORT(zw_max_length) double zw_max_length(const velto::zarn* h) { return static_cast<double>(z(h).max_length()); }
ZW_EXPORT(zw_unifies) int zw_unifies(const velto::zarn* h) { return z(h).unifies_text() ? 1 : 0; }
ZW_EXPORT(zw_pattern) const char* zw_pattern(const velto::zarn* h) { return z(h).pattern().data(); }
ZW_EXPORT(zw_pattern_length) std::size_t zw_pattern_length(const velto::zarn* h) { return z(h).pattern().size(); }

// Texts.
ZW_EXPORT(zw_accepts) int zw_accepts(const velto::zarn* h, const char* text, std::size_t length) {
  return z(h).accepts(view(text, length)) ? 1 : 0;
}
ZW_EXPORT(zw_encode) std::uint64_t zw_encode(const velto::zarn* h, const char* text, std::size_t length) {
  return z(h).encode(view(text, length));
}
// For patterns whose values all fit a double exactly.
ZW_EXPORT(zw_encode_number) double zw_encode_number(const velto::zarn* h, const char* text, std::size_t length) {
  return static_cast<double>(z(h).encode(view(text, length)));
}
// The canonical form in zw_out_text: its length, or -1 for a refused text.
ZW_EXPORT(zw_canonical) int zw_canonical(const velto::zarn* h, const char* text, std::size_t length) {
  std::size_t written = 0;
  return put_text(z(h).try_canonical_form(view(text, length), out_text, sizeof out_text, written), written);
}
ZW_EXPORT(zw_viable_prefix) double zw_viable_prefix(const velto::zarn* h, const char* text, std::size_t length) {
  return static_cast<double>(z(h).viable_prefix_length(view(text, length)));
}

// The text of a value in zw_out_text: its length, or -1 outside 1 to the
// maximum.
ZW_EXPORT(zw_decode) int zw_decode(const velto::zarn* h, std::uint64_t value) {
  std::size_t written = 0;
  return put_text(z(h).try_decode(value, out_text, sizeof out_text, written), written);
}

// The minimal acceptor as 32-bit words: the start state, the number of
// states, one accepting flag per state, the number of arcs, then per arc its
// source, its target, its number of runs and each run's first and last
// character. Null on failure.
ZW_EXPORT(zw_acceptor) const std::uint32_t* zw_acceptor(const velto::zarn* h) {
  return guarded(
      [&]() -> const std::uint32_t* {
        const velto::acceptor_graph graph = z(h).acceptor();
        out_graph.clear();
        out_graph.push_back(static_cast<std::uint32_t>(graph.start));
        out_graph.push_back(static_cast<std::uint32_t>(graph.states.size()));
        for (const velto::acceptor_state& s : graph.states) out_graph.push_back(s.accepting ? 1 : 0);
        out_graph.push_back(static_cast<std::uint32_t>(graph.arcs.size()));
        for (const velto::acceptor_arc& arc : graph.arcs) {
          out_graph.push_back(static_cast<std::uint32_t>(arc.from));
          out_graph.push_back(static_cast<std::uint32_t>(arc.to));
          out_graph.push_back(static_cast<std::uint32_t>(arc.runs.size()));
          for (const velto::character_run& run : arc.runs) {
            out_graph.push_back(static_cast<unsigned char>(run.first));
            out_graph.push_back(static_cast<unsigned char>(run.last));
          }
        }
        return out_graph.data();
      },
      static_cast<const std::uint32_t*>(nullptr));
}
ZW_EXPORT(zw_acceptor_size) std::size_t zw_acceptor_size() { return out_graph.size(); }

// Comparison: the accepted texts' relationship, the canonical forms' times
// 4 and the encodings' times 16, where 4 means undecided within the budget
// (relationships coded as set_relationship); -1 on failure.
ZW_EXPORT(zw_compare) int zw_compare(const velto::zarn* left, const velto::zarn* right, int budget) {
  return guarded(
      [&]() -> int {
        const std::optional<velto::set_relationship> encoding =
            velto::zarn::try_compare_encoding(z(left), z(right), budget);
        return static_cast<int>(velto::zarn::compare_accepted_text(z(left), z(right))) +
               4 * static_cast<int>(velto::zarn::compare_canonical_forms(z(left), z(right))) +
               16 * (encoding ? static_cast<int>(*encoding) : 4);
      },
      -1);
}
ZW_EXPORT(zw_first_divergent_value) std::uint64_t zw_first_divergent_value(const velto::zarn* left,
                                                                          const velto::zarn* right) {
  return guarded([&]() { return velto::zarn::first_divergent_value(z(left), z(right)); }, std::uint64_t{0});
}
ZW_EXPORT(zw_default_budget) int zw_default_budget() { return velto::zarn_default_comparison_budget; }

// Code generation. The four texts lie one after the other at `texts`: the
// name, the margin, the newline and the indentation. Layouts are numbered
// from 0, the switch layout, and this library writes zw_emit_layouts() of
// them. Gives 1 with the source in slot 0, or 0 with the library's refusal
// there.
ZW_EXPORT(zw_emit_layouts) int zw_emit_layouts() { return 2; }
ZW_EXPORT(zw_emit)
int zw_emit(const velto::zarn* h, int language, int value_type, int layout, const char* texts, std::size_t name_length,
            std::size_t margin_length, std::size_t newline_length, std::size_t indent_length) {
  return guarded(
      [&]() -> int {
        const std::string_view name(texts, name_length);
        const std::string_view margin(texts + name_length, margin_length);
        const std::string_view newline(texts + name_length + margin_length, newline_length);
        const std::string_view indent(texts + name_length + margin_length + newline_length, indent_length);
        out[0] = z(h).emit(static_cast<velto::output_language>(language), name,
                           static_cast<velto::zarn_value_type>(value_type), margin, newline, indent,
                           static_cast<velto::emit_layout>(layout));
        return 1;
      },
      0);
}

// The standard table: its size, and one field (id, name, variant, pattern,
// notes) of one row into slot 0.
ZW_EXPORT(zw_standard_count) int zw_standard_count() {
  return static_cast<int>(velto::zarn::all_standard_zarns().size());
}
ZW_EXPORT(zw_standard_field) int zw_standard_field(int row, int field) {
  return guarded(
      [&]() -> int {
        const velto::standard_entry& entry = velto::zarn::all_standard_zarns().at(static_cast<std::size_t>(row));
        const std::array<std::string_view, 5> fields = {entry.id, entry.name, entry.variant, entry.pattern, entry.notes};
        out[0] = std::string(fields.at(static_cast<std::size_t>(field)));
        return 1;
      },
      0);
}
// A compiled standard pattern, or null with the library's message in slot 0.
ZW_EXPORT(zw_standard) velto::zarn* zw_standard(const char* id, std::size_t id_length, const char* variant,
                                                  std::size_t variant_length) {
  return guarded(
      [&]() -> velto::zarn* {
        return new velto::zarn(velto::zarn::standard_zarn(view(id, id_length), view(variant, variant_length)));
      },
      static_cast<velto::zarn*>(nullptr));
}

// Sampling, within one call of zarn.mjs's sample: zw_sampler_next draws the
// next value and leaves its text, decoded by the handle, in zw_out_text.
ZW_EXPORT(zw_sampler_create) velto::zarn_sampler* zw_sampler_create(const velto::zarn* h, std::uint64_t seed) {
  return guarded([&]() { return new velto::zarn_sampler(z(h), seed); }, static_cast<velto::zarn_sampler*>(nullptr));
}
ZW_EXPORT(zw_sampler_next) int zw_sampler_next(velto::zarn_sampler* sampler, const velto::zarn* h) {
  std::size_t written = 0;
  return put_text(z(h).try_decode(sampler->next_value(), out_text, sizeof out_text, written), written);
}
ZW_EXPORT(zw_sampler_destroy) void zw_sampler_destroy(velto::zarn_sampler* sampler) { delete sampler; }

// Inference, as zarn_inferrer: texts are added one distinct text at a time
// with its count, then zw_infer gives 1 with the result kept for the
// accessors below, 0 when there is nothing to infer from, or -1 with the
// library's refusal (options out of range) in slot 0.
ZW_EXPORT(zw_inferrer_create) velto::zarn_inferrer* zw_inferrer_create() {
  return guarded([]() { return new velto::zarn_inferrer(); }, static_cast<velto::zarn_inferrer*>(nullptr));
}
ZW_EXPORT(zw_inferrer_add)
int zw_inferrer_add(velto::zarn_inferrer* inferrer, const char* text, std::size_t length, double count) {
  return guarded(
      [&]() -> int {
        inferrer->add(view(text, length), static_cast<std::uint64_t>(count));
        return 1;
      },
      0);
}
ZW_EXPORT(zw_inferrer_destroy) void zw_inferrer_destroy(velto::zarn_inferrer* inferrer) { delete inferrer; }

ZW_EXPORT(zw_infer) int zw_infer(const velto::zarn_inferrer* inferrer, double max_outliers, int unify) {
  return guarded(
      [&]() -> int {
        last_inference.reset();
        velto::infer_options options;
        options.max_outliers = max_outliers;
        options.unify = unify != 0;
        last_inference = inferrer->infer(options);
        if (!last_inference) return 0;
        out[1] = last_inference->pattern;
        return 1;
      },
      -1);
}
// The last result's counts (all below 2^53: they count texts held in memory).
ZW_EXPORT(zw_inference_count) double zw_inference_count(int which) {
  if (!last_inference) return 0;
  const velto::inference& r = *last_inference;
  const std::uint64_t counts[] = {r.texts, r.distinct, r.accepted, r.outliers.size()};
  return which >= 0 && which < 4 ? static_cast<double>(counts[which]) : 0;
}
// One outlier of the last result: its text in slot 2, its count returned.
ZW_EXPORT(zw_inference_outlier) double zw_inference_outlier(int index) {
  if (!last_inference || index < 0 || static_cast<std::size_t>(index) >= last_inference->outliers.size()) return -1;
  const velto::inferred_outlier& o = last_inference->outliers[static_cast<std::size_t>(index)];
  out[2] = o.text;
  return static_cast<double>(o.count);
}
