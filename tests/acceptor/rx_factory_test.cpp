// The smart constructors, derivatives, first sets and the conversion of
// trees into terms.
#include "acceptor/rx_factory.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "acceptor/rx_converter.hpp"
#include "trees.hpp"

namespace velto::detail {
namespace {

using trees::set_of;

// GoogleTest builds a new fixture for each test, so each starts with a factory in which empty and
// epsilon hold ids 0 and 1 and the next new term gets 2. Tests that state ids rely on this. Terms
// are interned, so the tests compare pointers where they mean equal terms.
class RxFactory : public ::testing::Test {
 protected:
  rx const* ch(std::string_view members) { return f.chars(set_of(members)); }
  rx const* cat(std::vector<rx const*> list) { return f.concat(list); }
  rx const* any(std::vector<rx const*> list) { return f.union_(list); }
  // The same form that converting an optional node gives: a union with epsilon, not an interval.
  rx const* maybe(rx const* r) { return f.union_(f.epsilon(), r); }

  rx_factory f;
};

TEST_F(RxFactory, ConstantsAndNumbering) {
  EXPECT_EQ(f.empty()->id, 0);
  EXPECT_EQ(f.empty()->kind, rx_kind::empty);
  EXPECT_EQ(f.epsilon()->id, 1);
  EXPECT_TRUE(f.epsilon()->nullable);
  // Making b before a shows that ids follow creation, not the alphabet.
  rx const* b = ch("b");
  rx const* a = ch("a");
  EXPECT_EQ(b->id, 2);
  EXPECT_EQ(a->id, 3);
  EXPECT_EQ(ch("b"), b) << "interning returns the existing term";
  EXPECT_EQ(f.chars(ascii_char_set()), f.empty());
  // The four are empty, epsilon, b and a; asking for b again and for the empty set has added
  // nothing.
  EXPECT_EQ(f.size(), 4u);
}

TEST_F(RxFactory, Concat) {
  rx const* x = ch("x");
  rx const* y = ch("y");
  rx const* z = ch("z");
  // Epsilon is neutral in a concat, while a single empty child makes the whole concat empty.
  EXPECT_EQ(cat({f.epsilon(), x, f.epsilon()}), x);
  EXPECT_EQ(cat({x, f.empty(), y}), f.empty());
  EXPECT_EQ(cat({}), f.epsilon());
  EXPECT_EQ(cat({f.epsilon(), f.epsilon()}), f.epsilon());
  rx const* xyz = cat({x, y, z});
  EXPECT_EQ(cat({cat({x, y}), z}), xyz) << "a concat child is flattened";
  EXPECT_EQ(cat({x, cat({y, z})}), xyz);
  ASSERT_EQ(xyz->kind, rx_kind::concat);
  EXPECT_EQ(xyz->children, (std::vector<rx const*>{x, y, z}));
  // Heights of the children add up in a concat: 1 + 1 + 1.
  EXPECT_EQ(xyz->height, 3);
  EXPECT_FALSE(xyz->nullable);
  // A concat is nullable only when all its children are.
  EXPECT_TRUE(cat({maybe(x), maybe(y)})->nullable);
}

TEST_F(RxFactory, Union) {
  rx const* a = ch("a");
  rx const* b = ch("b");
  rx const* ab = cat({a, b});
  EXPECT_EQ(any({a, b}), any({b, a}));
  EXPECT_EQ(any({a, a}), a);
  EXPECT_EQ(any({a, f.empty()}), a);
  EXPECT_EQ(any({}), f.empty());
  // The children are given in reverse: a, b and ab have the ids 2, 3 and 4, and the union sorts
  // them. A fixed order is what makes unions of the same members one object.
  rx const* u = any({ab, b, a});
  ASSERT_EQ(u->kind, rx_kind::union_);
  EXPECT_EQ(u->children, (std::vector<rx const*>{a, b, ab})) << "children ascend by id";
  // A union takes the largest height among its children, here the 2 of ab.
  EXPECT_EQ(u->height, 2);
  EXPECT_EQ(any({any({a, b}), ab}), u) << "a union child is flattened";
  rx const* optional = maybe(a);
  ASSERT_EQ(optional->kind, rx_kind::union_) << "epsilon stays a child";
  EXPECT_EQ(optional->children, (std::vector<rx const*>{f.epsilon(), a}));
  EXPECT_TRUE(optional->nullable);
}

TEST_F(RxFactory, Interval) {
  rx const* a = ch("a");
  EXPECT_EQ(f.interval(a, 0, 0), f.epsilon());
  EXPECT_EQ(f.interval(a, 1, 1), a);
  EXPECT_EQ(f.interval(f.epsilon(), 2, 3), f.epsilon());
  // Zero copies are allowed here, and they give the empty text even when the child matches
  // nothing. With a minimum of 2, as in the next line, nothing is left.
  EXPECT_EQ(f.interval(f.empty(), 0, 3), f.epsilon());
  EXPECT_EQ(f.interval(f.empty(), 2, 3), f.empty());

  rx const* optional = maybe(a);
  // A nullable child can supply empty copies, so the minimum drops to 0: 1 to 1 becomes 0 to 1,
  // and further down 2 to 3 becomes the same term as 0 to 3.
  rx const* once = f.interval(optional, 1, 1);
  ASSERT_NE(once, optional) << "a nullable child is not returned as it is";
  EXPECT_EQ(once->kind, rx_kind::interval);
  EXPECT_EQ(once->min, 0);
  EXPECT_EQ(once->max, 1);
  EXPECT_TRUE(once->nullable);
  EXPECT_EQ(f.interval(optional, 2, 3), f.interval(optional, 0, 3));

  rx const* some = f.interval(a, 2, 5);
  EXPECT_FALSE(some->nullable);
  // The maximum times the height of the child: 5 * 1.
  EXPECT_EQ(some->height, 5);
  EXPECT_TRUE(f.interval(a, 0, 5)->nullable);
}

TEST_F(RxFactory, HeightSaturates) {
  rx const* r = ch("a");
  // The height grows by a factor of 99 each round. 99^9 is about 9.1e17 and still fits, 99^10 is
  // about 9.0e19 and does not, so the tenth of the twelve rounds is the first that has to clamp.
  for (int i = 0; i < 12; ++i) r = f.interval(r, 99, 99);
  EXPECT_EQ(r->height, LLONG_MAX);
  // The sum in a concat must clamp too, as adding two maximal heights would overflow a signed
  // integer.
  EXPECT_EQ(cat({r, r})->height, LLONG_MAX);
}

TEST_F(RxFactory, Derivatives) {
  rx const* a = ch("a");
  rx const* b = ch("b");
  const ascii_char_set on_a = set_of("a");
  const ascii_char_set on_b = set_of("b");
  EXPECT_EQ(f.derivative(f.interval(a, 2, 3), on_a), f.interval(a, 1, 2));
  EXPECT_EQ(f.derivative(f.interval(a, 0, 1), on_a), f.epsilon());
  EXPECT_EQ(f.derivative(a, set_of("ab")), f.epsilon()) << "a class that meets the set";
  EXPECT_EQ(f.derivative(a, on_b), f.empty());
  EXPECT_EQ(f.derivative(f.epsilon(), on_a), f.empty());
  EXPECT_EQ(f.derivative(f.empty(), on_a), f.empty());

  // A nullable head lets the class reach the next child.
  rx const* ab = cat({maybe(a), b});
  // Reading the optional a leaves epsilon followed by b, which the concat reduces to b itself.
  EXPECT_EQ(f.derivative(ab, on_a), b);
  EXPECT_EQ(f.derivative(ab, on_b), f.epsilon());
  // The head a is not nullable, so the b behind it cannot be read first.
  EXPECT_EQ(f.derivative(cat({a, b}), on_b), f.empty());
  // Both readings of (a?)(ab): skipping the first a or not.
  rx const* twice = cat({maybe(a), a, b});
  EXPECT_EQ(f.derivative(twice, on_a), any({cat({a, b}), b}));

  // The branch that starts with a contributes the empty term, which the union drops, so only the a
  // left over from ba remains.
  EXPECT_EQ(f.derivative(any({cat({a, b}), cat({b, a})}), on_b), a);
  EXPECT_EQ(f.derivative(ab, on_a), f.compute_derivative(ab, on_a)) << "hash-consing makes both one object";
}

TEST_F(RxFactory, FirstSets) {
  rx const* a = ch("a");
  rx const* b = ch("bc");
  rx const* c = ch("c");
  // Collection goes past the nullable head and stops after the first child that is not nullable,
  // so the set of the third child does not appear.
  EXPECT_EQ(cat({maybe(a), b, c})->get_first_sets(), (std::vector<ascii_char_set>{set_of("a"), set_of("bc")}));
  EXPECT_EQ(any({c, a})->get_first_sets(), (std::vector<ascii_char_set>{set_of("a"), set_of("c")}))
      << "union children in id order";
  EXPECT_EQ(f.interval(b, 2, 3)->get_first_sets(), std::vector<ascii_char_set>{set_of("bc")});
  EXPECT_TRUE(f.epsilon()->get_first_sets().empty());
  EXPECT_TRUE(f.empty()->get_first_sets().empty());
  rx const* all_optional = cat({maybe(a), maybe(c)});
  // With no child that must be read, collection runs through to the end of the concat.
  EXPECT_EQ(all_optional->get_first_sets(), (std::vector<ascii_char_set>{set_of("a"), set_of("c")}));
  // Compares addresses, not contents: both calls have to return a reference to one stored list.
  EXPECT_EQ(&all_optional->get_first_sets(), &all_optional->get_first_sets()) << "cached";
}

TEST_F(RxFactory, ConvertsEveryNodeKind) {
  using namespace trees;
  rx const* a = ch("a");
  rx const* b = ch("b");
  EXPECT_EQ(rx_converter::convert(*empty(), f, true), f.epsilon());
  EXPECT_EQ(rx_converter::convert(*seq({one_of("a"), one_of("b")}), f, true), cat({a, b}));
  EXPECT_EQ(rx_converter::convert(*alt({one_of("b"), one_of("a")}), f, true), any({a, b}));
  EXPECT_EQ(rx_converter::convert(*opt(one_of("a")), f, true), maybe(a));
  EXPECT_EQ(rx_converter::convert(*rep(one_of("a"), 1, 3), f, true), f.interval(a, 1, 3));
  const ast_ptr unified = replace(one_of("ab"), one_of("b"));
  // The first argument of replace is what is read, the second what is printed, and the flag of
  // convert chooses between them.
  EXPECT_EQ(rx_converter::convert(*unified, f, true), b) << "canonical: the rendering";
  EXPECT_EQ(rx_converter::convert(*unified, f, false), ch("ab")) << "accepted: the subject";
  const ast_ptr tree = seq({keep(one_of("a")), drop(one_of("b")), alt({text("ab"), dec(3, 1, 12, 2)})});
  // For this mixed tree only repeatability is checked: converting it again in the same factory has
  // to find the same term.
  EXPECT_EQ(rx_converter::convert(*tree, f, true), rx_converter::convert(*tree, f, true));
  EXPECT_EQ(rx_converter::convert(*tree, f, false), rx_converter::convert(*tree, f, false));
}

TEST_F(RxFactory, ConversionCreatesTermsLeftToRight) {
  using namespace trees;
  // The conversion has to come first in this test. The ch and any calls below then find existing
  // terms; made earlier, they would hand out the ids themselves.
  rx const* r = rx_converter::convert(*seq({one_of("z"), alt({one_of("y"), one_of("x")})}), f, true);
  EXPECT_EQ(ch("z")->id, 2);
  EXPECT_EQ(ch("y")->id, 3);
  EXPECT_EQ(ch("x")->id, 4);
  // Children are made before their parent, so the union follows y and x, and the outer concat
  // comes last with 6.
  EXPECT_EQ(any({ch("x"), ch("y")})->id, 5);
  EXPECT_EQ(r->id, 6);
}

TEST_F(RxFactory, DecimalRanges) {
  rx const* digit = f.chars(all_digits);
  // With at least and at most two digits, 0 to 99 is padded to 00 to 99, which is any digit twice.
  EXPECT_EQ(rx_converter::convert(*trees::dec(0, 2, 99, 2), f, true), f.interval(digit, 2, 2));
  // Each digit count from 1 to 3 gets its own bounds, so numbers longer than the minimum have no
  // leading zero: 7 is matched, 007 is not.
  EXPECT_EQ(rx_converter::convert(*trees::dec(0, 1, 105, 3), f, true),
            any({rx_converter::digits(f, 0, 9, 1), rx_converter::digits(f, 10, 99, 2), rx_converter::digits(f, 100, 105, 3)}));
  // A digit count whose numbers all fall outside the bounds adds nothing.
  EXPECT_EQ(rx_converter::convert(*trees::dec(5, 1, 100, 3), f, true),
            any({rx_converter::digits(f, 5, 9, 1), rx_converter::digits(f, 10, 99, 2), rx_converter::digits(f, 100, 100, 3)}));

  // With no digits left to write, only the empty text remains.
  EXPECT_EQ(rx_converter::digits(f, 0, 0, 0), f.epsilon());
  EXPECT_EQ(rx_converter::digits(f, 7, 7, 1), ch("7"));
  // A range that covers every number of its width becomes one interval, not a union split by
  // leading digit.
  EXPECT_EQ(rx_converter::digits(f, 0, 999, 3), f.interval(digit, 3, 3));
  // Both bounds lead with 4, which leaves 2 to 7 for the second digit. That splits into the lower
  // bound, the digits strictly between and the upper bound, kept as three separate sets.
  EXPECT_EQ(rx_converter::digits(f, 42, 47, 2), cat({ch("4"), any({ch("2"), ch("3456"), ch("7")})}))
      << "one leading digit: the remainder after it";
  // 3..47: 0 then 3-9, 1-3 then any digit, 4 then 0-7.
  EXPECT_EQ(rx_converter::digits(f, 3, 47, 2),
            any({cat({ch("0"), any({ch("3"), ch("45678"), ch("9")})}), cat({ch("123"), digit}),
                 cat({ch("4"), any({ch("0"), ch("123456"), ch("7")})})}));
}

TEST_F(RxFactory, UnknownKindsThrow) {
  struct unknown_node final : ast {
    // The cast yields a kind outside the enumerators, to reach the branch of convert for kinds it
    // does not know.
    unknown_node() : ast(static_cast<ast_kind>(42), 0) {}
  };
  EXPECT_THROW(rx_converter::convert(unknown_node(), f, true), std::logic_error);
  // Calls intern directly, as the smart constructors choose the kind themselves and would not make
  // a term like this one.
  const rx* odd = f.intern(static_cast<rx_kind>(9), {}, {}, 0, 0, false, 0);
  EXPECT_THROW(f.compute_derivative(odd, set_of("a")), std::logic_error);
  std::vector<ascii_char_set> sets;
  EXPECT_THROW(odd->collect_first_sets(sets), std::logic_error);
}

}  // namespace
}  // namespace velto::detail
