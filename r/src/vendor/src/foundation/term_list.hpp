// term_list: the children of a compound term, as an immutable list that
// shares its storage with the lists it was cut from.
//
// The derivative of a concatenation c1..cn builds, for every i it reaches,
// the list "something, then c(i+1)..cn". Copying the rest each time costs
// the length of the term per list, and a long pattern then costs the square
// of its length in time and memory. Here a list is a few segments, each a
// suffix of a shared block of items, so cutting a list and putting lists
// together cost the number of segments, not of items.
//
// Each block keeps, for every suffix a list may share (the whole block, and
// in long blocks every suffix), a hash of the ids of its items, the number
// of its items that are not nullable, and the saturating sum of their
// lengths (term_length, found next to the term type). So the hash of a list
// (which interning needs), whether all items are nullable and the height of
// a concatenation cost no more than the list's segments. Comparing two
// lists skips every stretch where both read the same block. A list keeps
// its first two segments in place, so a short list costs its block alone.
//
// Reading a list works as for a vector: size, indexing, iteration, and
// comparison with a std::vector.
//
//   term_list<rx const*> children{a, b, c};
//   term_list<rx const*>::builder rest;
//   rest.add(d);
//   rest.add_from(children, 1);             // d, b, c
//   term_list<rx const*> list = rest.build();
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace velto::detail {

template <typename T>
class term_list {
 public:
  using value_type = T;
  class const_iterator;
  using iterator = const_iterator;

  term_list() = default;
  term_list(std::vector<T> items) { append_block(std::move(items)); }  // NOLINT(google-explicit-constructor)
  term_list(std::initializer_list<T> items) : term_list(std::vector<T>(items)) {}

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T operator[](std::size_t index) const noexcept;
  T front() const noexcept { return (*this)[0]; }
  const_iterator begin() const noexcept {
    return const_iterator(segments_.data(), segments_.data() + segments_.size());
  }
  const_iterator end() const noexcept {
    const segment* last = segments_.data() + segments_.size();
    return const_iterator(last, last);
  }

  // A hash of the items' ids in order; equal lists have equal hashes. It is
  // the sum of (id + 1) * hash_base^k over the items, k counting the items
  // after each.
  static constexpr std::uint64_t hash_base = 0x100000001B3ULL;
  std::uint64_t hash() const noexcept { return hash_; }
  // The hash a list of these items would have, without building it.
  static std::uint64_t hash_of(const std::vector<T>& items) noexcept {
    std::uint64_t h = 0;
    for (const T item : items) h = h * hash_base + static_cast<std::uint64_t>(item->id) + 1;
    return h;
  }
  // The number of items that are not nullable.
  std::size_t strict_count() const noexcept { return strict_; }
  // The sum of the items' lengths, saturating at the largest long long.
  long long length() const noexcept { return length_; }

  friend bool operator==(const term_list& a, const term_list& b) noexcept { return equal(a, b); }
  friend bool operator!=(const term_list& a, const term_list& b) noexcept { return !(a == b); }
  friend bool operator==(const term_list& a, const std::vector<T>& b) noexcept {
    return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const std::vector<T>& a, const term_list& b) noexcept { return b == a; }
  friend bool operator!=(const term_list& a, const std::vector<T>& b) noexcept { return !(a == b); }
  friend bool operator!=(const std::vector<T>& a, const term_list& b) noexcept { return !(b == a); }

  // Puts a list together from single items and parts of other lists,
  // sharing their blocks; single items are gathered into one new block.
  class builder {
   public:
    void add(T item) {
      // Lists are mostly short: one allocation instead of a doubling series.
      if (pending_.capacity() == 0) pending_.reserve(4);
      pending_.push_back(item);
    }
    // The items of `list` from position `from` on.
    void add_from(const term_list& list, std::size_t from = 0);
    // The list; one of more than segment_maximum segments is copied into
    // one block, so that no list keeps many small pieces.
    term_list build();

   private:
    void flush() {
      if (!pending_.empty()) list_.append_block(std::move(pending_));
      pending_.clear();
    }
    term_list list_;
    std::vector<T> pending_;
  };

 private:
  // The summary of the items from some position to the end of a block.
  struct suffix {
    std::uint64_t hash;
    std::size_t strict;
    long long length;
  };
  // Only a block's whole and its suffixes of at least shared_segment_minimum
  // items are ever summarised (shorter parts are copied, not shared), so a
  // short block keeps no table of suffixes.
  struct block {
    std::vector<T> items;
    suffix whole;
    std::vector<suffix> from;  // from[i] covers items[i..], for long blocks only
    const suffix& summary(std::size_t begin) const noexcept { return begin == 0 ? whole : from[begin]; }
  };
  // The items of a block from `begin` to its end.
  struct segment {
    std::shared_ptr<const block> base;
    std::size_t begin;
    std::size_t size() const noexcept { return base->items.size() - begin; }
  };

  static constexpr std::size_t shared_segment_minimum = 16;
  static constexpr std::size_t segment_maximum = 8;

  static long long saturating_add(long long a, long long b) noexcept { return a > LLONG_MAX - b ? LLONG_MAX : a + b; }

  static std::uint64_t power(std::uint64_t n) noexcept {
    std::uint64_t result = 1;
    for (std::uint64_t b = hash_base; n != 0; n >>= 1, b *= b)
      if ((n & 1) != 0) result *= b;
    return result;
  }

  // Where both lists read the same place of the same block, the rest of
  // both segments is the same (segments run to the block's end) and is
  // skipped; elsewhere the items are compared one by one.
  static bool equal(const term_list& a, const term_list& b) noexcept {
    if (a.size_ != b.size_ || a.hash_ != b.hash_) return false;
    for (const_iterator x = a.begin(), y = b.begin(), end = a.end(); x != end;) {
      if (x.item_ == y.item_) {
        x.next_segment();
        y.next_segment();
      } else {
        if (*x != *y) return false;
        ++x;
        ++y;
      }
    }
    return true;
  }

  // The segments of a list: most lists have one or two, kept in place
  // without an allocation of their own.
  class segment_list {
   public:
    const segment* data() const noexcept { return spilled_.empty() ? in_place_ : spilled_.data(); }
    std::size_t size() const noexcept { return spilled_.empty() ? count_ : spilled_.size(); }
    const segment* begin() const noexcept { return data(); }
    const segment* end() const noexcept { return data() + size(); }
    void push_back(segment s) {
      if (spilled_.empty() && count_ < in_place_size) {
        in_place_[count_++] = std::move(s);
        return;
      }
      if (spilled_.empty()) {
        spilled_.reserve(2 * in_place_size);
        for (std::size_t i = 0; i < count_; ++i) spilled_.push_back(std::move(in_place_[i]));
        count_ = 0;
      }
      spilled_.push_back(std::move(s));
    }

   private:
    static constexpr std::size_t in_place_size = 2;
    segment in_place_[in_place_size];
    std::size_t count_ = 0;
    std::vector<segment> spilled_;
  };

  void append_block(std::vector<T> items);
  void append_segment(segment s);

  segment_list segments_;
  std::size_t size_ = 0;
  std::uint64_t hash_ = 0;
  std::size_t strict_ = 0;
  long long length_ = 0;

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    reference operator*() const noexcept { return *item_; }
    const_iterator& operator++() noexcept {
      if (++item_ == item_end_) next_segment();
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
      return a.segment_ == b.segment_ && a.item_ == b.item_;
    }
    friend bool operator!=(const const_iterator& a, const const_iterator& b) noexcept { return !(a == b); }

   private:
    friend class term_list;
    const_iterator(const segment* first, const segment* last) noexcept : segment_(first), segment_end_(last) {
      enter();
    }
    void next_segment() noexcept {
      ++segment_;
      enter();
    }
    void enter() noexcept {
      if (segment_ == segment_end_) {
        item_ = item_end_ = nullptr;
        return;
      }
      item_ = segment_->base->items.data() + segment_->begin;
      item_end_ = segment_->base->items.data() + segment_->base->items.size();
    }
    const segment* segment_ = nullptr;
    const segment* segment_end_ = nullptr;
    const T* item_ = nullptr;
    const T* item_end_ = nullptr;
  };
};

template <typename T>
T term_list<T>::operator[](std::size_t index) const noexcept {
  for (const segment& s : segments_) {
    if (index < s.size()) return s.base->items[s.begin + index];
    index -= s.size();
  }
  return T();
}

template <typename T>
void term_list<T>::append_block(std::vector<T> items) {
  if (items.empty()) return;
  auto b = std::make_shared<block>();
  const bool long_block = items.size() > shared_segment_minimum;
  if (long_block) b->from.resize(items.size());
  suffix next{0, 0, 0};
  std::uint64_t weight = 1;  // hash_base to the power of the items after i
  for (std::size_t i = items.size(); i-- > 0;) {
    const T item = items[i];
    next = {next.hash + (static_cast<std::uint64_t>(item->id) + 1) * weight, next.strict + (item->nullable ? 0 : 1),
            saturating_add(next.length, term_length(item))};
    if (long_block) b->from[i] = next;
    weight *= hash_base;
  }
  b->whole = next;
  b->items = std::move(items);
  append_segment({std::move(b), 0});
}

template <typename T>
void term_list<T>::append_segment(segment s) {
  const suffix& summary = s.base->summary(s.begin);
  hash_ = hash_ * power(s.size()) + summary.hash;
  size_ += s.size();
  strict_ += summary.strict;
  length_ = saturating_add(length_, summary.length);
  segments_.push_back(std::move(s));
}

template <typename T>
void term_list<T>::builder::add_from(const term_list& list, std::size_t from) {
  for (const segment& s : list.segments_) {
    if (from >= s.size()) {
      from -= s.size();
      continue;
    }
    const std::size_t begin = s.begin + from;
    from = 0;
    // A short part is cheaper to copy than to share, and copying it keeps
    // lists built level by level from collecting one segment per level.
    if (s.base->items.size() - begin < shared_segment_minimum) {
      pending_.insert(pending_.end(), s.base->items.begin() + static_cast<std::ptrdiff_t>(begin), s.base->items.end());
      continue;
    }
    flush();
    list_.append_segment({s.base, begin});
  }
}

template <typename T>
term_list<T> term_list<T>::builder::build() {
  flush();
  if (list_.segments_.size() <= segment_maximum) return std::move(list_);
  std::vector<T> items(list_.begin(), list_.end());
  return term_list(std::move(items));
}

}  // namespace velto::detail
