/*
 * Checks through the C++ interface that "1012AB" canonicalises to "1012 AB", exiting 0 on success.
 */
#include <velto/zarn.hpp>

#include <iostream>

int main() {
  const velto::zarn z = velto::zarn::standard_zarn("nl-postcode", "");
  const auto canonical = z.canonical_form("1012AB");
  std::cout << *canonical << " " << z.encode("1012AB") << "\n";
  return canonical == std::optional<std::string>("1012 AB") ? 0 : 1;
}
