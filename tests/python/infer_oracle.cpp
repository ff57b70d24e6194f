// infer_oracle: the native library's inference of a column, for the Python
// package's tests (python/tests/) to compare zarn.infer against.
//
//   infer_oracle MAX_OUTLIERS UNIFY < texts
//
// Reads one text a line, in hexadecimal (so that any byte can be a text;
// an empty line is the empty text), and prints one line of JSON: the
// pattern, the counts and the outliers as [text, count] pairs, texts in
// hexadecimal and counts as decimal strings, or {"pattern":null} when
// there is nothing to infer from. It uses the public class only.
#include <velto/zarn.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string unhex(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    out += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: infer_oracle MAX_OUTLIERS UNIFY < texts\n";
    return 2;
  }
  velto::infer_options options;
  options.max_outliers = std::strtod(argv[1], nullptr);
  options.unify = std::string(argv[2]) == "1";
  velto::zarn_inferrer inferrer;
  std::string line;
  while (std::getline(std::cin, line)) inferrer.add(unhex(line));
  const auto result = inferrer.infer(options);
  if (!result) {
    std::cout << "{\"pattern\":null}\n";
    return 0;
  }
  std::cout << "{\"pattern\":\"" << hex(result->pattern) << "\",\"texts\":\"" << result->texts
            << "\",\"distinct\":\"" << result->distinct << "\",\"accepted\":\"" << result->accepted
            << "\",\"outliers\":[";
  for (std::size_t i = 0; i < result->outliers.size(); ++i)
    std::cout << (i ? "," : "") << "[\"" << hex(result->outliers[i].text) << "\",\"" << result->outliers[i].count
              << "\"]";
  std::cout << "]}\n";
  return 0;
}
