// Uses the C++ class velto::zarn: compiles a pattern for Dutch postcodes,
// then accepts, canonicalises, encodes and decodes texts with it.
#include <velto/zarn.hpp>

#include <cstdint>
#include <iostream>

int main() {
  // Four digits, a space that may be left out but is always printed, two
  // capital letters.
  const velto::zarn postcode = velto::zarn::parse("\\9\\9\\9\\9 \\s!! \\A\\A");

  std::cout << std::boolalpha << postcode.accepts("1012AB") << "\n";  // true
  std::cout << *postcode.canonical_form("1012AB") << "\n";            // 1012 AB
  const std::uint64_t value = postcode.encode("1012AB");              // same as for "1012 AB"
  std::cout << value << " -> " << postcode.decode(value) << "\n";
  std::cout << postcode.encode("1012-AB") << "\n";  // 0: not accepted
  std::cout << "values 1 to " << postcode.max_encoded_value() << "\n";

  // A refused pattern: try_parse fills in the diagnostic, parse throws it.
  velto::zarn_error error;
  if (!velto::zarn::try_parse("[z-a]", &error))
    std::cout << error.code << " at byte " << error.offset << ": " << error.message << "\n";
  try {
    velto::zarn::parse("#[1-02]");
  } catch (const velto::zarn_format_error& e) {
    std::cout << e.what() << "\n";
  }

  // A pattern from the built-in table.
  const velto::zarn flight = velto::zarn::standard_zarn("flight-designator", "default");
  std::cout << *flight.canonical_form("AC861") << "\n";  // AC0861
  return 0;
}
