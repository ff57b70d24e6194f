// near_misses: texts close to given ones, for comparing a fast walk with
// the plain machine it stands for.
//
// Walking tables go wrong at the edges: a byte that leaves a set, a text
// that stops one short or runs one long, a length of the other parity, a
// byte from 0x80, a text that crosses the blocks a walk checks by. So from
// each seed come its prefixes, the seed with one byte deleted, inserted or
// replaced (from a small alphabet with a byte from 0x80 and a byte 0), and
// the seed repeated past any block; and a few texts of junk.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace velto::detail {

// Adds to `out` the prefixes of `text`, and `text` with one byte deleted,
// and with one byte of `alphabet` inserted or put in place of one of its own.
void insert_single_edits(std::set<std::string>& out, const std::string& text, std::string_view alphabet);

// The seeds and the texts near them; at most `limit` seeds are used.
std::set<std::string> near_misses(const std::set<std::string>& seeds, std::size_t limit = 200);

}  // namespace velto::detail
