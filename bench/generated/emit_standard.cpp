// Writes the C source that the generated-code benchmark links: every
// standard pattern emitted as C in both layouts, and the tables of
// generated_patterns.h.
//
//   emit_standard OUTPUT.c
#include <fstream>
#include <iostream>
#include <string>
#include <utility>

#include <velto/zarn.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: emit_standard OUTPUT.c\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "#include <string.h>\n\n#include \"generated_patterns.h\"\n\n";
  // The switch layout as s<i>, the tables layout as t<i>.
  std::string switches, tables;
  const auto& rows = velto::zarn::all_standard_zarns();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const velto::zarn z = velto::zarn::parse(rows[i].pattern);
    for (const auto& [layout, prefix] : {std::pair{velto::emit_layout::switch_, "s"},
                                         std::pair{velto::emit_layout::tables, "t"}}) {
      const std::string name = prefix + std::to_string(i);
      out << z.emit(velto::output_language::c, name, velto::zarn_value_type::uint64, "", "\n", "\t", layout) << "\n";
      (layout == velto::emit_layout::tables ? tables : switches) +=
          "    {\"" + std::string(rows[i].id) + "\", \"" + std::string(rows[i].variant) + "\", " + name + "_accepts, " +
          name + "_encode, " + name + "_decode, " + name + "_canonical_form},\n";
    }
  }
  out << "const struct generated_pattern generated_patterns[] = {\n" << switches << "};\n";
  out << "const struct generated_pattern generated_tables[] = {\n" << tables << "};\n";
  out << "const size_t generated_pattern_count = " << rows.size() << ";\n";
  return out ? 0 : 1;
}
