// Transducer terms: smart constructors, end-of-text outputs, first sets and
// derivatives.
#include "canonical/tx.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "acceptor/rx_factory.hpp"
#include "acceptor/state_map_builder.hpp"
#include "canonical/tx_converter.hpp"
#include "canonical/tx_factory.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using testing::parse;

const ascii_char_set letters_a_to_c = ascii_char_set::character_range('a', 'c');

// Google Test builds a new fixture for each test, so ids and caches start afresh and no test sees
// another's terms. Equal terms are the same object within one factory, which is why the tests
// compare pointers rather than structure.
class tx_terms : public ::testing::Test {
 protected:
  // The parsed tree is a temporary that dies when this statement ends, so a term must not refer
  // back into it.
  tx const* convert(std::string_view pattern) { return tx_converter::convert(*parse(pattern), terms, subjects); }
  tx const* chars(char c) { return terms.chars(ascii_char_set::single(c)); }
  // repl of a subject that reads one of the characters, or nothing when
  // `optional` is set.
  tx const* repl(ascii_char_set subject, std::string_view rendering, bool optional = false) {
    rx const* s = subjects.chars(subject);
    // Adding epsilon makes the subject nullable, and the repl term takes its own nullability from
    // that: the rendering can then be printed although nothing was read.
    return terms.repl(optional ? subjects.union_(subjects.epsilon(), s) : s, rendering);
  }

  // The order of these two members matters: terms is constructed with a reference to subjects, so
  // subjects must be declared first, and it is then also destroyed last.
  rx_factory subjects;
  tx_factory terms{subjects};
};

TEST_F(tx_terms, ConstantsComeFirst) {
  // The low ids also fix positions: a union sorts its children by id, so epsilon (1) stands ahead
  // of every other child, as in {eps, a, b} in the next test.
  EXPECT_EQ(terms.empty()->id, 0);
  EXPECT_EQ(terms.empty()->kind, tx_kind::empty);
  EXPECT_FALSE(terms.empty()->nullable);
  EXPECT_EQ(terms.epsilon()->id, 1);
  EXPECT_EQ(terms.epsilon()->kind, tx_kind::epsilon);
  EXPECT_TRUE(terms.epsilon()->nullable);
}

TEST_F(tx_terms, ConstructorsSimplify) {
  tx const* a = chars('a');
  tx const* b = chars('b');
  tx const* e = terms.empty();
  tx const* eps = terms.epsilon();
  // A class without characters can read nothing, so it is the empty term and not a chars term of
  // its own.
  EXPECT_EQ(terms.chars({}), e);
  EXPECT_EQ(chars('a'), a);

  EXPECT_EQ(terms.concat(eps, a), a);
  tx const* eps_a_eps[] = {eps, a, eps};
  EXPECT_EQ(terms.concat(eps_a_eps), a);
  // One element that matches nothing makes the whole sequence match nothing, whereas a sequence of
  // no elements is epsilon, the neutral element of concatenation.
  tx const* a_e_b[] = {a, e, b};
  EXPECT_EQ(terms.concat(a_e_b), e);
  EXPECT_EQ(terms.concat(array_view<tx const*>()), eps);
  EXPECT_EQ(terms.concat(eps, eps), eps);
  tx const* ab = terms.concat(a, b);
  EXPECT_EQ(ab->kind, tx_kind::concat);
  tx const* abab = terms.concat(ab, ab);
  EXPECT_EQ(abab->children, (std::vector<tx const*>{a, b, a, b}));  // flattened

  EXPECT_EQ(terms.union_(a, a), a);
  EXPECT_EQ(terms.union_(a, e), a);
  EXPECT_EQ(terms.union_(array_view<tx const*>()), e);
  // Sorting by id makes the order of the arguments irrelevant, so both calls find the same
  // interned union.
  EXPECT_EQ(terms.union_(a, b), terms.union_(b, a));
  tx const* either = terms.union_(b, a);
  EXPECT_EQ(either->children, (std::vector<tx const*>{a, b}));  // by id
  tx const* optional = terms.union_(either, eps);
  EXPECT_EQ(optional->children, (std::vector<tx const*>{eps, a, b}));  // flattened, epsilon kept
  EXPECT_TRUE(optional->nullable);
  EXPECT_FALSE(either->nullable);

  EXPECT_EQ(terms.interval(a, 0, 0), eps);
  EXPECT_EQ(terms.interval(a, 1, 1), a);
  // Zero repetitions of something that cannot match is still a match of the empty text, hence
  // epsilon. With a minimum of 2 a repetition is required, and the result is empty.
  EXPECT_EQ(terms.interval(e, 0, 3), eps);
  EXPECT_EQ(terms.interval(e, 2, 3), e);
  EXPECT_EQ(terms.interval(eps, 2, 3), eps);
  EXPECT_EQ(terms.interval(optional, 1, 1), optional);
  // The bounds matter because a repetition that reads nothing can still print. (\s!!){3} prints
  // three spaces for the empty text, so lowering the minimum to 0 would change the set of outputs.
  tx const* kept = terms.interval(optional, 2, 3);
  EXPECT_EQ(kept->min, 2);  // unlike rx terms, a nullable child keeps its bounds
  EXPECT_TRUE(kept->nullable);
  EXPECT_FALSE(terms.interval(a, 2, 3)->nullable);
  EXPECT_TRUE(terms.interval(a, 0, 3)->nullable);
}

TEST_F(tx_terms, ReplOfAnEmptySubjectIsEmptyAndRenderingsAreRecorded) {
  // No term is made for an empty subject, so its rendering must leave no trace either: x and y are
  // absent from the recorded characters checked next.
  EXPECT_EQ(terms.repl(subjects.empty(), "xy"), terms.empty());
  EXPECT_TRUE(terms.rendering_characters().empty());
  tx const* r = repl(letters_a_to_c, "b");
  EXPECT_EQ(r->kind, tx_kind::repl);
  EXPECT_FALSE(r->nullable);
  EXPECT_TRUE(repl(letters_a_to_c, "", true)->nullable);
  repl(letters_a_to_c, "cab");
  repl(letters_a_to_c, "b c");
  // Characters are listed once, in order of first appearance: "b" gives b, "cab" adds c and a, and
  // "b c" adds only the space.
  EXPECT_EQ(std::string(terms.rendering_characters().begin(), terms.rendering_characters().end()), "bca ");
  EXPECT_EQ(repl(letters_a_to_c, "b"), r);
}

TEST(eot, Combinators) {
  const eot none;
  const eot empty = eot::single("");
  const eot a = eot::single("a");
  const eot b = eot::single("b");
  const eot many{eot_kind::many, {}};
  const eot too_long{eot_kind::too_long, {}};

  // The longest single output is 1999 characters. The limit applies to a concatenated result too:
  // 1000 + 1000 is too long, while 1000 + 999 still fits.
  EXPECT_EQ(eot::single(std::string(1999, 'x')).kind, eot_kind::single);
  EXPECT_EQ(eot::single(std::string(2000, 'x')), too_long);
  EXPECT_EQ(eot::concat(eot::single(std::string(1000, 'x')), eot::single(std::string(1000, 'y'))), too_long);
  EXPECT_EQ(eot::concat(eot::single(std::string(1000, 'x')), eot::single(std::string(999, 'y'))).kind,
            eot_kind::single);

  struct row {
    eot x, y, concat, union_;
  };
  // In a concatenation none wins over everything, even too_long, because a part that cannot end
  // here stops the whole from ending. In a union none is neutral. Otherwise too_long wins over
  // many, and many over single. Two singles join to one string in a concatenation, but a union of
  // them stays single only when the strings are equal: a with a gives a, a with b gives many.
  const row rows[] = {
      {none, a, none, a},
      {a, none, none, a},
      {none, too_long, none, too_long},
      {too_long, many, too_long, too_long},
      {many, a, many, many},
      {a, many, many, many},
      {a, b, eot::single("ab"), many},
      {a, a, eot::single("aa"), a},
      {empty, a, a, many},
      {empty, empty, empty, empty},
  };
  for (const row& r : rows) {
    EXPECT_EQ(eot::concat(r.x, r.y), r.concat) << int(r.x.kind) << " " << int(r.y.kind);
    EXPECT_EQ(eot::union_(r.x, r.y), r.union_) << int(r.x.kind) << " " << int(r.y.kind);
  }
}

TEST_F(tx_terms, EndOfTextOutputs) {
  // The expected value is what a term prints if the text ends at once. In \s!! | \s only the first
  // branch can end, so the result is one space, but in \s!! | \s!? both can and they differ, so it
  // is many. The long rows sit around the limit: 37 * 27 = 999 characters twice is 1998 and fits,
  // 50 * 20 = 1000 twice is 2000 and does not, and 99 * 20 + 19 = 1999 just fits.
  const struct {
    const char* pattern;
    eot expected;
  } rows[] = {
      {"\\s!!", eot::single(" ")},
      {"\\s!?", eot::single("")},
      {"(\\s!!){0,2}", {eot_kind::many, {}}},
      {"(\\s!!){3}", eot::single("   ")},
      {"(\\s!?){0,2}", eot::single("")},
      {"a{0,2}", eot::single("")},
      {"a{2}", {}},
      {"a", {}},
      {"()", eot::single("")},
      {"a?!b", eot::single("b")},
      {"a!b", {}},
      {"\\s!! x?!y \\s!?", eot::single(" y")},
      {"\\s!! | \\s!?", {eot_kind::many, {}}},
      {"\\s!! | \\s", eot::single(" ")},
      {"(\\s!! | a?!(\\s)) b?", eot::single(" ")},
      {"(\\s!!){0,2} a", {}},
      {"(\\s!!){0,2} a?", {eot_kind::many, {}}},
      {"(((x{37}){27})!!){2}", eot::single(std::string(1998, 'x'))},
      {"(((x{50}){20})!!){2}", {eot_kind::too_long, {}}},
      {"((x{99}){20} x{19})!!", eot::single(std::string(1999, 'x'))},
  };
  for (const auto& r : rows) {
    tx const* term = convert(r.pattern);
    EXPECT_EQ(term->get_eot(), r.expected) << r.pattern;
    // The two must agree: a term has some end output, be it single, many or too long, exactly when
    // it is nullable.
    EXPECT_EQ(term->get_eot().kind != eot_kind::none, term->nullable) << r.pattern;
    EXPECT_EQ(&term->get_eot(), &term->get_eot());  // cached
  }
}

TEST_F(tx_terms, FirstSets) {
  const ascii_char_set a = ascii_char_set::single('a');
  const ascii_char_set b = ascii_char_set::single('b');
  const ascii_char_set c = ascii_char_set::single('c');
  // A concatenation contributes the sets of its elements up to and including the first that is not
  // nullable: a? b? c d stops at c. The sets may overlap, as in a | [ab], and a replacement
  // contributes what its subject reads, not what it prints.
  const struct {
    const char* pattern;
    std::vector<ascii_char_set> expected;
  } rows[] = {
      {"a", {a}},
      {"()", {}},
      {"a?!b c", {a, c}},
      {"a b", {a}},
      {"a? b? c d", {a, b, c}},
      {"(a|[ab]){2}", {a, a.union_with(b)}},
      {"[ab]!a", {a.union_with(b)}},
  };
  for (const auto& r : rows) {
    tx const* term = convert(r.pattern);
    EXPECT_EQ(term->get_first_sets(), r.expected) << r.pattern;
    // The vector starts with one unrelated set, so a version that cleared its argument or
    // overwrote it would give the wrong size.
    std::vector<ascii_char_set> again{c};
    term->collect_first_sets(again);
    EXPECT_EQ(again.size(), r.expected.size() + 1) << r.pattern;  // appends
  }
}

// The moves of a derivative, outputs shown with the copy marker as '$'.
std::vector<std::pair<std::string, tx const*>> moves(const tx_derivative& d) {
  std::vector<std::pair<std::string, tx const*>> result;
  for (const tx_move& m : d.moves) {
    // The output is copied before the marker is replaced, which leaves the cached derivative as it
    // was. The ambiguous and too_long flags are not part of the result, so tests check them
    // separately.
    std::string shown = m.output;
    for (char& c : shown)
      if (c == copy_marker) c = '$';
    result.emplace_back(shown, m.next);
  }
  return result;
}

TEST_F(tx_terms, DerivativeOfCharsCopiesOrSpellsTheCharacter) {
  tx const* letters = terms.chars(upper_letters);
  // A class of one character is known when the derivative is taken, so the output spells it out.
  // For a larger class the output holds the copy marker, since the character is known only at run
  // time.
  EXPECT_EQ(moves(terms.derivative(letters, ascii_char_set::single('A'))),
            (std::vector<std::pair<std::string, tx const*>>{{"A", terms.epsilon()}}));
  EXPECT_EQ(moves(terms.derivative(letters, upper_letters)),
            (std::vector<std::pair<std::string, tx const*>>{{"$", terms.epsilon()}}));
  EXPECT_TRUE(terms.derivative(letters, all_digits).moves.empty());
  EXPECT_TRUE(terms.derivative(terms.epsilon(), all_digits).moves.empty());
  EXPECT_TRUE(terms.derivative(terms.empty(), all_digits).moves.empty());
  // Comparing addresses shows that the second call returns the stored derivative and not an equal
  // new one.
  EXPECT_EQ(&terms.derivative(letters, upper_letters), &terms.derivative(letters, upper_letters));  // cached
}

TEST_F(tx_terms, DerivativeInsideAReplacementEmitsNothing) {
  tx const* t = convert("\\9{1,3}!0");
  const auto d = moves(terms.derivative(t, all_digits));
  ASSERT_EQ(d.size(), 1U);
  // The rendering is owed until the replacement is left. After one digit the rest of the subject
  // is nullable, since one to three digits were allowed, so the 0 appears as the end output of the
  // next term.
  EXPECT_EQ(d[0].first, "");
  EXPECT_EQ(d[0].second->kind, tx_kind::repl);
  EXPECT_EQ(d[0].second->rendering, "0");
  EXPECT_EQ(d[0].second->get_eot(), eot::single("0"));
  EXPECT_TRUE(terms.derivative(t, upper_letters).moves.empty());
}

TEST_F(tx_terms, ConcatEmitsWhatSkippedElementsPrint) {
  // What follows the digits of \9\9\9\9 \s!! \A\A: a space moves inside the
  // element, a letter leaves it and prints its rendering first.
  tx const* t = convert("\\s!! \\A\\A");
  const auto on_space = moves(terms.derivative(t, ascii_char_set::single(' ')));
  ASSERT_EQ(on_space.size(), 1U);
  EXPECT_EQ(on_space[0].first, "");
  const auto on_letter = moves(terms.derivative(t, upper_letters));
  ASSERT_EQ(on_letter.size(), 1U);
  // The skipped element's end output, one space, comes before the copied letter, and the next term
  // is just the second \A.
  EXPECT_EQ(on_letter[0].first, " $");
  EXPECT_EQ(on_letter[0].second, terms.chars(upper_letters));
  EXPECT_FALSE(terms.derivative(t, upper_letters).ambiguous);

  // Skipping an element that could print nothing, one, or two spaces.
  const tx_derivative& d = terms.derivative(convert("(\\s!!){0,2} a"), ascii_char_set::single('a'));
  EXPECT_TRUE(d.ambiguous);
  EXPECT_TRUE(d.moves.empty());

  // A skipped output of 2000 characters.
  tx const* long_skip = convert("((x{50}){20})!! ((x{50}){20})!! a");
  const tx_derivative& l = terms.derivative(long_skip, ascii_char_set::single('a'));
  EXPECT_TRUE(l.too_long);
  EXPECT_TRUE(l.moves.empty());
  const tx_derivative& x = terms.derivative(long_skip, ascii_char_set::single('x'));
  EXPECT_FALSE(x.too_long);
  EXPECT_EQ(x.moves.size(), 2U);  // into the first element, or past it into the second

  // Flags of a child are passed on even when it has no moves.
  EXPECT_TRUE(terms.derivative(convert("((\\s!!){0,2} a)? b"), ascii_char_set::single('a')).ambiguous);
}

TEST_F(tx_terms, UnionKeepsEveryMoveInChildOrder) {
  const auto m = moves(terms.derivative(convert("[a-c]!a | [a-c] | b"), ascii_char_set::single('b')));
  // The last two moves are identical, both printing b and going on to epsilon, and both are kept:
  // a union does not remove duplicate moves.
  ASSERT_EQ(m.size(), 3U);
  // Children are ordered by id, that is by creation: the repl term first.
  EXPECT_EQ(m[0].first, "");
  EXPECT_EQ(m[1].first, "b");
  EXPECT_EQ(m[2].first, "b");
}

TEST_F(tx_terms, IntervalMovesPerSkippedRepetition) {
  tx const* child = convert("\\s!!");
  tx const* t = terms.interval(child, 1, 3);
  const tx_derivative& d = terms.derivative(t, ascii_char_set::single(' '));
  ASSERT_EQ(d.moves.size(), 3U);
  // After its space is read the subject has only epsilon left, but the term still owes its
  // rendering.
  tx const* inside = terms.repl(subjects.epsilon(), " ");
  EXPECT_EQ(d.moves[0].output, "");
  // The three moves read the space in the first, second or third repetition. Each skipped
  // repetition prints a space first and uses up one of the three, so the rests allow 0-2, then
  // 0-1, then none. The minimum of 1 is used up by the first repetition and stays at 0 from there.
  EXPECT_EQ(d.moves[0].next, terms.concat(inside, terms.interval(child, 0, 2)));
  EXPECT_EQ(d.moves[1].output, " ");
  EXPECT_EQ(d.moves[1].next, terms.concat(inside, terms.interval(child, 0, 1)));
  EXPECT_EQ(d.moves[2].output, "  ");
  EXPECT_EQ(d.moves[2].next, inside);

  // A child printing nothing when skipped needs one move; so does a child
  // that is not nullable, or an interval of at most one repetition.
  EXPECT_EQ(terms.derivative(terms.interval(convert("\\s!?"), 0, 3), ascii_char_set::single(' ')).moves.size(), 1U);
  const tx_derivative& plain = terms.derivative(terms.interval(chars('a'), 2, 3), ascii_char_set::single('a'));
  ASSERT_EQ(plain.moves.size(), 1U);
  EXPECT_EQ(plain.moves[0].next, terms.interval(chars('a'), 1, 2));
  EXPECT_EQ(terms.derivative(terms.interval(child, 0, 1), ascii_char_set::single(' ')).moves.size(), 1U);
  EXPECT_TRUE(terms.derivative(t, ascii_char_set::single('a')).moves.empty());

  // Up to 65 repetitions are spelt out; more are too long.
  EXPECT_EQ(terms.derivative(terms.interval(child, 0, 65), ascii_char_set::single(' ')).moves.size(), 65U);
  const tx_derivative& cut = terms.derivative(terms.interval(child, 0, 66), ascii_char_set::single(' '));
  EXPECT_TRUE(cut.too_long);
  EXPECT_TRUE(cut.moves.empty());
  // Skipping this child prints nothing, so one move stands for all 99 repetitions and the limit on
  // spelt-out repetitions does not apply.
  EXPECT_FALSE(terms.derivative(terms.interval(convert("\\s!?"), 0, 99), ascii_char_set::single(' ')).too_long);

  // A child that can only move by skipping an element with several outputs
  // has no moves, but its flag must survive the interval: ((\s!!|())a){0,1}
  // accepts a and prints it with or without the space.
  const tx_derivative& s = terms.derivative(terms.interval(convert("(\\s!!|()) a"), 0, 2), ascii_char_set::single('a'));
  EXPECT_TRUE(s.ambiguous);
  EXPECT_TRUE(s.moves.empty());
  // The flag arises in the inner interval, whose 66 repetitions are one more than can be spelt
  // out, and has to pass through the concatenation and the outer interval.
  EXPECT_TRUE(terms.derivative(terms.interval(convert("(\\s!!){66} a"), 0, 2), ascii_char_set::single(' ')).too_long);

  // A child whose own end output is many.
  const tx_derivative& m = terms.derivative(terms.interval(convert("\\s!! | \\s!?"), 0, 2), ascii_char_set::single(' '));
  EXPECT_TRUE(m.ambiguous);
}

// The moves on one character of a class, taken from the class's moves, are
// those its own derivative has, and that derivative then makes no term of
// either factory: the terms it needs were made for the class, so numbering
// is the same whichever way the moves are found.
TEST_F(tx_terms, DerivativeInAClassMatchesTheCharactersOwn) {
  const char* const patterns[] = {
      "(\\A\\A|\\A\\9|\\9\\A) #[0!0!0!1-9999]",
      "\\A\\A?\\9\\X? \\s!! \\9\\A\\A | GIR \\s!! 0AA",
      "([a-c]!b | [a-c])[a-z]{0,3} (\\s!!){0,2} x",
      "((\\s!!){0,2} a)? b | [ab]{1,2}",
      "(\\s!!|()) a{0,2} [a-z]",
  };
  for (const char* pattern : patterns) {
    tx const* t = convert(pattern);
    std::vector<ascii_char_set> sets = t->get_first_sets();
    // Each rendering character becomes a class of its own, because a copied character equals a
    // printed literal only for that one character. With [a-c]!b | [a-c] the class a-c splits into
    // {b} and {a, c}.
    for (char c : terms.rendering_characters()) sets.push_back(ascii_char_set::single(c));
    // One step in: the rests exercise concatenations and intervals.
    std::vector<tx const*> todo = {t};
    for (const ascii_char_set cls : state_map_builder::minterms(sets))
      for (const tx_move& m : terms.derivative(t, cls).moves) todo.push_back(m.next);
    for (tx const* term : todo) {
      std::vector<ascii_char_set> own = term->get_first_sets();
      for (char c : terms.rendering_characters()) own.push_back(ascii_char_set::single(c));
      for (const ascii_char_set cls : state_map_builder::minterms(own)) {
        // The class's derivative must be taken before anything is counted, since it makes the
        // terms that the single characters then reuse.
        terms.derivative(term, cls);
        for (int i = 0; i < cls.size(); ++i) {
          const char c = cls.at(i);
          SCOPED_TRACE(std::string(pattern) + " on " + c);
          tx_derivative in;
          // The class's moves are narrowed to c here. Where they hold the copy marker the result
          // must spell c itself, because the derivative for {c} alone does so and the two are
          // compared below.
          terms.derivative_in(term, c, cls, in);
          // Both sizes are read just before the character's own derivative is taken, so any growth
          // found afterwards can come only from that call.
          const std::size_t made = terms.size();
          const std::size_t made_subjects = subjects.size();
          const tx_derivative& own_moves = terms.derivative(term, ascii_char_set::single(c));
          EXPECT_EQ(terms.size(), made);
          EXPECT_EQ(subjects.size(), made_subjects);
          EXPECT_EQ(moves(in), moves(own_moves));
          EXPECT_EQ(in.ambiguous, own_moves.ambiguous);
          EXPECT_EQ(in.too_long, own_moves.too_long);
        }
      }
    }
  }
}

TEST_F(tx_terms, ConverterFollowsTheTree) {
  EXPECT_EQ(convert("()"), terms.epsilon());
  EXPECT_EQ(convert("a"), chars('a'));
  EXPECT_EQ(convert("a?"), terms.union_(terms.epsilon(), chars('a')));
  EXPECT_EQ(convert("a{2,3}"), terms.interval(chars('a'), 2, 3));
  EXPECT_EQ(convert("ab"), terms.concat(chars('a'), chars('b')));
  EXPECT_EQ(convert("b|a"), terms.union_(chars('a'), chars('b')));

  // #[0-105] copies its digits: \9, then 1\9 | [2-8]\9 | 9\9 (spliced into
  // the outer union), then 10[0-5].
  tx const* range_term = convert("#[0-105]");
  EXPECT_EQ(range_term->kind, tx_kind::union_);
  ASSERT_EQ(range_term->children.size(), 5U);
  EXPECT_EQ(range_term->children[0], terms.chars(all_digits));
  EXPECT_EQ(range_term->children[4]->kind, tx_kind::concat);
  // With both bounds written in two digits the range is every two-digit string, so it becomes one
  // interval and not a union of cases.
  EXPECT_EQ(convert("#[00-99]"), terms.interval(terms.chars(all_digits), 2, 2));

  // x!y: the subject's language and the rendering's one string.
  tx const* r = convert("(ab|b)!b");
  EXPECT_EQ(r->kind, tx_kind::repl);
  EXPECT_EQ(r->rendering, "b");
  // The subject is a term of the rx factory, while the replacement around it belongs to the tx
  // factory. Building the expected subject in the same rx factory is what lets the pointers match.
  EXPECT_EQ(r->subject, subjects.union_(subjects.concat(subjects.chars(ascii_char_set::single('a')),
                                                        subjects.chars(ascii_char_set::single('b'))),
                                        subjects.chars(ascii_char_set::single('b'))));
  tx const* k = convert("(ab)!!");
  EXPECT_EQ(k->rendering, "ab");
  // The subject of !! is optional, so the text ab is printed whether it was read or not. The form
  // !? accepts the same input and prints nothing.
  EXPECT_TRUE(k->nullable);
  EXPECT_EQ(convert("(ab)!?")->rendering, "");
  EXPECT_EQ(convert("(ab)!!"), k);  // converting again gives the same object

  // A case fold arrives as one unified element per letter.
  tx const* folded = convert("\\C a");
  EXPECT_EQ(folded->kind, tx_kind::repl);
  EXPECT_EQ(folded->rendering, "A");
}

// A node whose kind matches no enumerator, used to reach the converter's refusal of kinds it does
// not handle.
struct bogus_node final : ast {
  bogus_node() : ast(static_cast<ast_kind>(42), 0) {}
};

TEST_F(tx_terms, ConverterRefusesWhatEarlierStagesShouldHave) {
  try {
    // The parse helper leaves out the well-formedness rules, so this pattern, whose right side
    // stands for three strings, gets as far as the converter. FAIL returns from the test, so a
    // missing exception cannot go unnoticed.
    convert("[a-c]![a-c]");
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "A unified element passed W1 but has no single rendering.");
  }
  try {
    tx_converter::convert(bogus_node(), terms, subjects);
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unhandled node kind.");
  }
}

TEST_F(tx_terms, OperationsOnAnUnknownKindThrow) {
  // The term is interned directly because the smart constructors each choose a valid kind
  // themselves and could not produce this one.
  tx const* bogus = terms.intern(static_cast<tx_kind>(42), {}, nullptr, {}, {}, 0, 0, false);
  for (int op = 0; op < 3; ++op) {
    // Each operation has its own try block. In a shared one the first exception would skip the
    // other two operations, and they would go untested.
    try {
      if (op == 0) bogus->get_eot();
      if (op == 1) bogus->get_first_sets();
      if (op == 2) terms.derivative(bogus, all_digits);
      FAIL() << "no exception for operation " << op;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Unhandled tx kind.");
    }
  }
}

}  // namespace
}  // namespace velto::detail
