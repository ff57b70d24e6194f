// flat_index: finds items kept elsewhere (in a vector, numbered by position)
// by a hash of their key, without storing the keys.
//
// The compiler's interning tables and caches look up many small keys that
// are already held by the items themselves (a term's kind and children, a
// pair state's parts). A node-based map would copy each key and allocate a
// node per entry; this table holds only (hash, position) pairs in one array,
// probed linearly, and asks the caller whether the item at a position has
// the key sought. It never iterates, so its layout cannot affect any answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velto::detail {

class flat_index {
 public:
  static constexpr std::uint32_t absent = UINT32_MAX;

  // The position of an item with this hash for which `same(position)`
  // holds, or `absent`.
  template <class Same>
  std::uint32_t find(std::uint64_t hash, Same same) const {
    if (slots_.empty()) return absent;
    const std::uint64_t h = spread(hash);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const slot& s = slots_[i];
      if (s.position == absent) return absent;
      if (s.hash == h && same(s.position)) return s.position;
    }
  }

  // Records an item that `find` does not hold yet.
  void insert(std::uint64_t hash, std::uint32_t position) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    place(spread(hash), position);
    ++used_;
  }

  void reserve(std::size_t items) {
    while (items * 2 > slots_.size()) grow();
  }

 private:
  struct slot {
    std::uint64_t hash;
    std::uint32_t position;
  };

  // Callers' hashes are cheap sums and products; the table masks low bits.
  static std::uint64_t spread(std::uint64_t h) noexcept {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    return h;
  }

  void place(std::uint64_t h, std::uint32_t position) {
    std::size_t i = h & mask_;
    while (slots_[i].position != absent) i = (i + 1) & mask_;
    slots_[i] = {h, position};
  }

  void grow() {
    std::vector<slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, slot{0, absent});
    mask_ = slots_.size() - 1;
    for (const slot& s : old)
      if (s.position != absent) place(s.hash, s.position);
  }

  std::vector<slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

}  // namespace velto::detail
