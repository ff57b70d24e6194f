// A slow reference for syntax trees: every text a tree accepts, with the
// canonical texts it prints, enumerated straight from the meaning of each
// node kind. For small trees only.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "front_end/ast.hpp"

namespace velto::detail {

// Accepted text -> the texts printed for it (one for a well-formed tree).
using text_relation = std::map<std::string, std::set<std::string>>;

// False when the relation would hold more than `limit` pairs at some node.
bool enumerate_relation(const ast& node, text_relation& out, std::size_t limit = 20000);

}  // namespace velto::detail
