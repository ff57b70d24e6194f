// The catalogue rows and the formatting of finished messages.
#include "foundation/diagnostics.hpp"

namespace velto::detail {

namespace {

// Holds the fixed wording of the diagnostics and turns a message number, plus an optional
// argument, into finished text. The numeric value of a zarn_message is the index into the
// catalogue, so message_code and format_message are direct lookups, and the rows must stay in the
// enumerator order of the header. format_message first asks stated_limit whether the row quotes a
// fixed limit, and only otherwise puts in the caller's argument. All data is constant, so calls
// share no mutable state and may come in any order.
struct catalogue_row {
  // Both views point at string literals, so they stay valid for the whole run and can be returned
  // without a copy.
  std::string_view code;
  std::string_view text;
};

// ZARN1046 groups its digits with U+202F NARROW NO-BREAK SPACE (E2 80 AF).
constexpr catalogue_row catalogue[zarn_message_count] = {
    {"ZARN1001", "An atom may take only one quantifier. To repeat something already quantified, group it first with parentheses, as in '(A?){2}'."},
    {"ZARN1002", "The counts of an interval are separated by ',', not '-'. Write 'A{2,5}'."},
    {"ZARN1003", "An interval cannot be unbounded. Include both counts, as in 'A{2,5}'."},
    {"ZARN1004", "This interval is not closed. Add a '}'."},
    {"ZARN1005", "An interval count must be one or two digits."},
    {"ZARN1006", "The digits of an interval count cannot be separated by whitespace."},
    {"ZARN1007", "The first count of an interval cannot exceed the second."},
    {"ZARN1008", "An interval count may have at most two digits."},
    {"ZARN1009", "This group is not closed. Add a ')'."},
    {"ZARN1010", "'!!' makes the element before it optional, so that element cannot also have a '?'. Remove the preceding '?'."},
    {"ZARN1011", "'!?' makes the element before it optional, so that element cannot also have a '?'. Remove the preceding '?'."},
    {"ZARN1012", "'!!' must be written as one token. It cannot be split by whitespace."},
    {"ZARN1013", "'!?' must be written as one token. It cannot be split by whitespace."},
    {"ZARN1014", "A '!' must be followed by its rendering. Write 'x!y', 'x!!' or 'x!?'; there is no bare 'x!'."},
    {"ZARN1015", "There should be no whitespace between '#' and '[' in a decimal range."},
    {"ZARN1016", "A '#' introduces a decimal range and must be followed by '['. To match a hash write '\\#'."},
    {"ZARN1017", "The bounds of a decimal range are separated by '-', not ','. Write '#[0-105]'."},
    {"ZARN1018", "This decimal range is not closed. Add a ']'."},
    {"ZARN1019", "A decimal range bound must be a run of one to fifteen digits."},
    {"ZARN1020", "The digits of a decimal range bound cannot be separated by whitespace."},
    {"ZARN1021", "The lower bound of a decimal range may not have more digits than the upper bound."},
    {"ZARN1022", "Where the upper bound of a decimal range has more digits than the lower, it may not have leading zeros."},
    {"ZARN1023", "The lower bound of a decimal range may not exceed the upper bound."},
    {"ZARN1024", "A decimal range bound may have at most fifteen digits."},
    {"ZARN1025", "This character set is not closed. Add a ']'."},
    {"ZARN1026", "A range in a character set runs between two single characters. Its upper bound cannot be a block escape."},
    {"ZARN1027", "A range in a character set must be written lowest first. Write '{0}'."},
    {"ZARN1028", "A character set must contain at least one character. '[]' is invalid."},
    {"ZARN1029", "A '\\' cannot be followed by whitespace. To match a space write '\\s'."},
    {"ZARN1030", "A '\\' must be followed by an escape letter or a reserved character."},
    {"ZARN1031", "'\\{0}' is not an escape. A backslash may be followed by one of the letters 's', '9', 'A', 'a', 'X', 'x', 'C' and 'c', or by a reserved character."},
    {"ZARN1032", "{0} cannot appear in a zarn. The only valid characters in a zarn are whitespace and the printable ASCII characters U+0021 to U+007E."},
    {"ZARN1033", "An element is expected here, but the zarn ends."},
    {"ZARN1034", "An alternative must contain at least one element. To admit the empty string write '()'."},
    {"ZARN1035", "The '!' operator requires a left operand, the subject it unifies. To match an exclamation mark write '\\!'."},
    {"ZARN1036", "The zarn ends before it is complete."},
    {"ZARN1037", "'{0}' is reserved and cannot appear here. To match that character write '\\{0}'."},
    {"ZARN1038", "{0} cannot appear here."},
    {"ZARN1039", "A '!' may not nest. Neither the left operand (the subject) nor the right one (the rendering) may contain another '!'."},
    {"ZARN1040", "The subject of a '!!' must generate exactly one string, because it is also the rendering."},
    {"ZARN1041", "The rendering of a '!' must generate exactly one string."},
    {"ZARN1042", "This element cannot be deleted, because its subject does not generate the empty string. Make the subject optional."},
    {"ZARN1043", "The rendering '{0}' is not one of the strings its subject generates, so reconstituted text could not be encoded."},
    {"ZARN1044", "Text unification must be single valued, but this zarn results in multiple canonical forms for some text inputs."},
    {"ZARN1045", "Text unification must be single valued, but '{0}' results in multiple canonical forms."},
    {"ZARN1046", "This zarn has more than the maximum permitted 18" "\xE2\x80\xAF" "446" "\xE2\x80\xAF" "744" "\xE2\x80\xAF" "073" "\xE2\x80\xAF" "709" "\xE2\x80\xAF" "551" "\xE2\x80\xAF" "615 encoded values."},
    {"ZARN1047", "This element generates a string longer than the maximum permitted {limit} characters."},
    {"ZARN1048", "This zarn exceeds the maximum permitted {limit} states."},
    {"ZARN1049", "This zarn needs more than the maximum permitted {limit} states to canonicalise."},
    {"ZARN1050", "Deciding whether unification is single valued for this zarn needs more than the maximum permitted {limit} pair states."},
    {"ZARN1051", "Deciding whether unification is single valued for this zarn needs an intermediate string longer than the maximum permitted {limit} characters."},
    {"ZARN1052", "'\\{0}' is a case fold and applies to a whole element, so it cannot appear inside a character set. Write it before the set instead."},
    {"ZARN1053", "The '!' or '?' must immediately follow the preceding zero without any separating whitespace."},
    {"ZARN1054", "Only a zero may be marked with '!' or '?'."},
    {"ZARN1055", "Only zeros at the front of a number may be marked with '!' or '?'. The lower bound must always end with a digit without a '!' or a '?'."},
    {"ZARN1056", "Only the lower bound of a decimal range may be marked with '!' or '?'."},
    {"ZARN1057", "There is no group for this ')' to close. To match a parenthesis write '\\)'."},
    {"ZARN1058", "A case fold cannot begin the rendering of a '!'. Write the rendering in the case you want, or case fold the whole text unification."},
    {"ZARN1059", "'{0}' is reserved. zarn has no unbounded repetition, so write an interval such as '{1,9}'. To match the character write '\\{0}'."},
    {"ZARN1060", "'.' is reserved. Write the character set you mean, such as '\\X'. To match a full stop write '\\.'."},
    {"ZARN1061", "'{0}' is reserved. A zarn always matches the whole text, so there are no anchor operators. To match the character write '\\{0}'."},
    {"ZARN1062", "A fixed count of zero matches only the empty string. Write '()' instead."},
    {"ZARN1063", "This zarn nests more deeply than the maximum permitted {limit} levels."},
};

// Must match the spelling in the catalogue rows exactly, because it is found by plain text search.
constexpr std::string_view limit_placeholder = "{limit}";
// Only this exact text is replaced. The '{1,9}' in ZARN1059 is part of the advice to the user and
// comes through unchanged.
constexpr std::string_view argument_placeholder = "{0}";

// The limit that a limit row states, or nullptr for the other rows.
const char* stated_limit(zarn_message message) {
  // The numbers are written out as text here and do not follow the constants in the header: 1999
  // goes with max_text_length, 2000 with state_budget and 1000 with max_nesting_depth. Change both
  // places together, or a message will state a different limit from the constant. A new row with
  // "{limit}" also needs a case here, otherwise the placeholder reaches the user as it stands.
  switch (message) {
    case zarn_message::string_too_long:
    case zarn_message::intermediate_too_long:
      return "1999";
    case zarn_message::too_many_states:
    case zarn_message::too_many_canonicaliser_states:
    case zarn_message::too_many_pair_states:
      return "2000";
    case zarn_message::nesting_too_deep:
      return "1000";
    // ZARN1046 also lands here, although it speaks of a maximum, because its number is part of the
    // row's text.
    default:
      return nullptr;
  }
}

}  // namespace

// The index is not range checked, so the message must be one of the declared enumerators. As an
// example, string_too_long has the value 46 and selects the row ZARN1047.
std::string_view message_code(zarn_message message) {
  return catalogue[static_cast<int>(message)].code;
}

// Works on a copy of the row's text and has three outcomes: a limit filled in, the text unchanged,
// or the text rebuilt around the argument. The argument is only read during the call, so the
// result does not depend on its lifetime.
std::string format_message(zarn_message message, std::string_view argument) {
  const std::string_view text = catalogue[static_cast<int>(message)].text;
  std::string out(text);
  if (const char* limit = stated_limit(message)) {
    const auto at = out.find(limit_placeholder);
    // Replaces one occurrence, which is enough because no limit row holds "{limit}" twice.
    if (at != std::string::npos) out.replace(at, limit_placeholder.size(), limit);
    return out;
  }
  // An empty argument normally means that there is nothing to fill in. ZARN1045 is the exception,
  // because the empty string can itself be the text with several canonical forms, and the message
  // then has to read '' rather than show "{0}".
  if (argument.empty() && message != zarn_message::canonical_form_not_single_witness) return out;
  // The copy made above is dropped, since the result is now put together from pieces of the
  // catalogue text.
  out.clear();
  std::size_t from = 0;
  // The search runs over the catalogue text and not over the output, so an argument that itself
  // contains "{0}" is not expanded again and cannot make the loop endless. For ZARN1037 with the
  // argument '*', the first match is at 1 and the search resumes at 4, then the second
  // placeholder, after the backslash, is filled in the same way.
  for (auto at = text.find(argument_placeholder); at != std::string_view::npos;
       at = text.find(argument_placeholder, from)) {
    out.append(text.substr(from, at - from));
    out.append(argument);
    from = at + argument_placeholder.size();
  }
  // Adds what follows the last placeholder. When a row has no placeholder, from is still 0 and
  // this is the whole text, so an unneeded argument does no harm.
  out.append(text.substr(from));
  return out;
}

}  // namespace velto::detail
