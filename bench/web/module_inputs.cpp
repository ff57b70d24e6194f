// The inputs of the Node benchmark of zarn.mjs (module_bench.mjs): for each
// standard pattern, the text mix the native benchmarks time and the regular
// expression that accepts the same texts, as one JSON file per pattern
// ("<id>.<variant>.json": {"id", "variant", "pattern", "regex", "texts"}).
//
//   web_module_inputs WORK_DIRECTORY
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include <velto/zarn.hpp>

#include "standard_regex.hpp"
#include "text_mix.hpp"

namespace {

std::string json(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: web_module_inputs WORK_DIRECTORY\n";
    return 2;
  }
  for (const velto::standard_entry& row : velto::zarn::all_standard_zarns()) {
    const velto::zarn z = velto::zarn::standard_zarn(row.id, row.variant);
    std::ofstream out(std::string(argv[1]) + "/" + std::string(row.id) + "." + std::string(row.variant) + ".json",
                      std::ios::binary);
    out << "{\"id\":" << json(row.id) << ",\"variant\":" << json(row.variant) << ",\"pattern\":" << json(row.pattern)
        << ",\"regex\":" << json(velto::detail::standard_regex(row.id, row.variant)) << ",\"texts\":[";
    bool first = true;
    for (const std::string& text :
         velto::detail::make_text_mix(z, velto::detail::bench_text_count, velto::detail::bench_seed)) {
      out << (first ? "" : ",") << json(text);
      first = false;
    }
    out << "]}\n";
    if (!out) {
      std::cerr << "web_module_inputs: cannot write to " << argv[1] << "\n";
      return 1;
    }
  }
  return 0;
}
