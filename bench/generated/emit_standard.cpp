// Writes the C source that the generated-code benchmark links: every
// standard pattern emitted as C, and the table of generated_patterns.h.
//
//   emit_standard OUTPUT.c
#include <fstream>
#include <iostream>
#include <string>

#include <velto/zarn.hpp>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: emit_standard OUTPUT.c\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << "#include <string.h>\n\n#include \"generated_patterns.h\"\n\n";
  std::string table;
  const auto& rows = velto::zarn::all_standard_zarns();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string name = "s" + std::to_string(i);
    out << velto::zarn::parse(rows[i].pattern)
               .emit(velto::output_language::c, name, velto::zarn_value_type::uint64, "", "\n", "\t")
        << "\n";
    table += "    {\"" + std::string(rows[i].id) + "\", \"" + std::string(rows[i].variant) + "\", " + name +
             "_accepts, " + name + "_encode, " + name + "_decode, " + name + "_canonical_form},\n";
  }
  out << "const struct generated_pattern generated_patterns[] = {\n" << table << "};\n";
  out << "const size_t generated_pattern_count = " << rows.size() << ";\n";
  return out ? 0 : 1;
}
