// The reference helpers: turning copy markers into references, ageing them
// as input is read, and measuring how far back an output reaches.
#include "canonical/tx_reference.hpp"

#include <algorithm>

#include "canonical/tx.hpp"

namespace velto::detail {

namespace {

// The age byte of the first reference, or 0 when there is none.
int first_age_byte(std::string_view output) {
  for (std::size_t i = 0; i < output.size(); i += tx_reference::unit_length(output, i))
    if (output[i] == copy_marker) return i + 1 < output.size() ? static_cast<signed char>(output[i + 1]) : 0;
  return 0;
}

}  // namespace

std::string tx_reference::symbolise(std::string_view output) {
  std::string result;
  result.reserve(output.size() + static_cast<std::size_t>(std::count(output.begin(), output.end(), copy_marker)));
  for (char c : output) {
    result.push_back(c);
    if (c == copy_marker) result.push_back(newest_age);
  }
  return result;
}

std::string tx_reference::age(std::string_view output) {
  std::string result(output);
  for (std::size_t i = 0; i < result.size(); i += unit_length(result, i))
    if (result[i] == copy_marker && i + 1 < result.size()) ++result[i + 1];
  return result;
}

int tx_reference::depth_of(std::string_view output) {
  int depth = 0;
  for (std::size_t i = 0; i < output.size(); i += unit_length(output, i))
    if (output[i] == copy_marker && i + 1 < output.size())
      depth = std::max(depth, static_cast<signed char>(output[i + 1]) - 32);
  return depth;
}

std::size_t tx_reference::unit_length(std::string_view output, std::size_t position) {
  return output[position] == copy_marker ? 2 : 1;
}

bool tx_reference::could_reconcile(std::string_view a, std::string_view b) {
  return first_age_byte(a) == newest_age || first_age_byte(b) == newest_age;
}

}  // namespace velto::detail
