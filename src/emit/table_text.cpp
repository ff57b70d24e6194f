// Listing the tables of the tables layout.
#include "emit/table_text.hpp"

#include <algorithm>

#include "emit/code_writer.hpp"

namespace velto::detail {

namespace {

// Turns a table_model into a list of named, commented number tables and prints numbers in lines.
// tables_of() chooses the tables and their order, passing each through listing(), which settles
// the element width from the largest value. Tables per character are stretched or cut to the
// length the caller asks for, while tables per cell take their column count as line length, so
// that a printed line is one row of the machine. numbers() and write_numbers() then turn a listing
// into text.
int bits_for(std::uint64_t largest) {
  if (largest <= 0xFF) return 8;
  if (largest <= 0xFFFF) return 16;
  if (largest <= 0xFFFFFFFFULL) return 32;
  return 64;
}

table_listing listing(std::string word, std::string comment, std::vector<std::uint64_t> values, std::size_t per_line,
                      bool running = false) {
  table_listing t;
  // No language declares an empty array.
  if (values.empty()) values.push_back(0);
  t.word = std::move(word);
  t.comment = std::move(comment);
  t.values = std::move(values);
  t.per_line = per_line;
  t.running = running;
  // The narrowest of 8, 16, 32 and 64 bits that holds every value: a largest value of 255 gives 8,
  // 256 gives 16. It has to be worked out after the values are in place.
  t.bits = bits_for(*std::max_element(t.values.begin(), t.values.end()));
  return t;
}

// The source covers 128 characters. A larger length is filled with beyond, so with 256 the entries
// 128 to 255 all hold it; a smaller length drops the tail.
std::vector<std::uint64_t> per_character(const std::array<std::uint8_t, 128>& of, std::size_t characters,
                                         std::uint8_t beyond) {
  std::vector<std::uint64_t> out(of.begin(), of.end());
  out.resize(characters, beyond);
  return out;
}

// Characters past the 128 known ones get column 1, the refused column, and offset 0, so a walk
// treats them like any character no transition takes. Offsets are listed on request, since only
// ranking needs the distance within a class.
void add_columns(std::vector<table_listing>& out, const std::string& machine, const std::string& whose,
                 const table_columns& columns, std::size_t characters, bool offsets) {
  out.push_back(listing(machine + "Columns",
                        "The column of each character in the " + whose +
                            " table: 1 for a character no transition takes, from 2 on the classes of characters "
                            "that every transition takes or leaves alike.",
                        per_character(columns.column, characters, 1), 16));
  if (offsets)
    out.push_back(listing(machine + "Offsets", "How far each character lies above the first character of its class.",
                          per_character(columns.offset, characters, 0), 16));
}

}  // namespace

// The suffix goes only on values of at least from: with suffix U and from 100, 99 stays 99 and 100
// becomes 100U. Signed listings ignore both arguments.
std::vector<std::string> table_listing::numbers(std::string_view suffix, std::uint64_t from) const {
  std::vector<std::string> out;
  if (is_signed()) {
    for (std::int64_t v : signed_values) out.push_back(std::to_string(v));
    return out;
  }
  for (std::uint64_t v : values) out.push_back(std::to_string(v) + (v >= from ? std::string(suffix) : ""));
  return out;
}

// The acceptor, encoder and canonicaliser tables are listed only where the model has them, whereas
// the decoder's always appear. Without a canonicaliser no Accept tables are written, because the
// canonical language's table then does the accepting.
std::vector<table_listing> table_text::tables_of(const table_model& model, bool has_canonicaliser,
                                                 std::size_t characters) {
  std::vector<table_listing> out;
  const std::string row_words =
      " table: a row per state after the dead row 0, a column per class; a cell holds the offset of the row after "
      "the character, and column 0 is 1 where the text may end.";
  if (has_canonicaliser) {
    add_columns(out, "Accept", "acceptor's", model.acceptor.columns, characters, false);
    out.push_back(listing("AcceptNext", "The acceptor's" + row_words, model.acceptor.next, model.acceptor.columns.count));
  }
  const rank_rows& rank = model.ranker;
  // With an encoder, the rank walk's own tables are left out altogether; its constants and
  // multipliers are listed further down under the Encode names.
  if (model.encoder) {
    // The one-walk encoder needs only the distances within the classes.
    out.push_back(listing("RankOffsets",
                          "How far each character lies above the first character of its class in the canonical "
                          "language.",
                          per_character(rank.columns.offset, characters, 0), 16));
  } else {
    add_columns(out, "Rank", "canonical language's", rank.columns, characters, true);
    out.push_back(listing("RankNext", "The canonical language's" + row_words, rank.next, rank.columns.count));
    // The final true marks listings whose values are rank amounts, such as bases, multipliers,
    // widths and counts, as opposed to offsets, states or characters.
    out.push_back(listing("RankBase",
                          "What each cell adds to the rank: the values before the transition and before its class.",
                          rank.base, rank.columns.count, true));
    out.push_back(listing("RankMultiplier",
                          "What each cell adds per step of the character above its class's first: the strings after "
                          "it.",
                          rank.multiplier, rank.columns.count, true));
  }

  const decode_pieces& d = model.decoder;
  // Byte vectors are copied into 64-bit ones because listing() takes a single element type.
  std::vector<std::uint64_t> accepting(d.accepting.begin(), d.accepting.end());
  out.push_back(listing("DecodeAccepting", "Per state of the canonical language: 1 where a string may end.", accepting, 16));
  out.push_back(listing("DecodeFirst", "Per state, and one past the last: its first piece, a run of characters of one "
                                       "transition.",
                        d.first, 16));
  out.push_back(listing("PieceWidth", "Per piece: how many values it spans, its count times its characters.", d.width,
                        8, true));
  out.push_back(listing("PieceCount", "Per piece: how many strings follow each of its characters.", d.count, 8, true));
  std::vector<std::uint64_t> character(d.character.begin(), d.character.end());
  out.push_back(listing("PieceCharacter", "Per piece: its first character.", character, 16));
  out.push_back(listing("PieceTarget", "Per piece: the state after it.", d.target, 16));

  if (model.encoder) {
    const encode_rows& e = *model.encoder;
    add_columns(out, "Encode", "one-walk encoder's", e.columns, characters, false);
    out.push_back(listing("EncodeNext",
                          "The one-walk encoder's table: a row per state of the canonicalising machine, state of the "
                          "canonical language and classes of the characters later copied, a column per class; a cell "
                          "holds the offset of the next row, and column 0 is 1 where the text may end.",
                          e.next, e.columns.count));
    out.push_back(listing("EncodeBase", "What each cell's output adds to the rank, and column 0 what ending adds.",
                          e.base, e.columns.count, true));
    // One table per age in use, with the age in its name: two used ages give EncodeMultiplier0 for
    // the character just read and EncodeMultiplier1 for the one before it.
    for (std::size_t a = 0; a < e.used_ages; ++a)
      out.push_back(listing("EncodeMultiplier" + std::to_string(a),
                            "What each cell adds per step of the character " + std::to_string(a) +
                                " places back above its canonical class's first.",
                            e.multiplier[a], e.columns.count, true));
  }
  if (has_canonicaliser) {
    const canonical_rows& c = model.canonicaliser;
    add_columns(out, "Canonical", "canonicalising machine's", c.columns, characters, false);
    out.push_back(listing("CanonicalNext", "The canonicalising machine's" + row_words, c.next, c.columns.count));
    out.push_back(listing("CanonicalFirstUnit",
                          "The first unit of what each cell writes; column 0 for what ending there writes.",
                          c.first_unit, c.columns.count));
    out.push_back(listing("CanonicalEndUnit", "One past the last unit of what each cell writes.", c.end_unit,
                          c.columns.count));
    // Copies are negative and cannot go through the unsigned values, so the listing is made empty,
    // which leaves a lone 0 in it, and the real units are put into signed_values afterwards.
    table_listing units = listing("OutputUnits",
                                  "The units of the outputs: a character, or -1 - age for a copy of the character "
                                  "age places before the one just read.",
                                  {}, 16);
    // An empty list gets one 0 here as well, since listing() guards only the unsigned values.
    units.signed_values = c.units.empty() ? std::vector<std::int64_t>{0} : c.units;
    // Set by hand, because listing() saw just the placeholder and not the signed units.
    units.bits = 8;
    out.push_back(units);
  }
  return out;
}

// Every number is followed by a comma, the last one included, and the final line may be shorter:
// five numbers at two per line give lines of two, two and one. per_line must be above 0, or the
// outer loop would not advance.
void table_text::write_numbers(code_writer& writer, const std::vector<std::string>& numbers, std::size_t per_line) {
  for (std::size_t i = 0; i < numbers.size(); i += per_line) {
    std::string line;
    for (std::size_t j = i; j < std::min(numbers.size(), i + per_line); ++j) {
      if (!line.empty()) line += ' ';
      line += numbers[j] + ",";
    }
    writer.line(line);
  }
}

}  // namespace velto::detail
