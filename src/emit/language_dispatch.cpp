// The one place that maps an output language to its generator.
#include "emit/language_dispatch.hpp"

#include <stdexcept>
#include <string>

#include "emit/c_emitter.hpp"
#include "emit/cpp_emitter.hpp"

namespace velto::detail {

namespace {

// Maps an output language to its shared generator, which exists here for C and C++ only; other
// values throw std::invalid_argument. The titles serve the error text alone, telling a known
// language without a generator from a value that is no language.
const char* language_title(output_language language) {
  switch (language) {
    case output_language::csharp: return "C#";
    case output_language::javascript: return "JavaScript";
    case output_language::c: return "C";
    case output_language::cpp: return "C++";
  }
  return nullptr;
}

}  // namespace

const emitter& generator_for(output_language language) {
  switch (language) {
    case output_language::c: return c_emitter::instance();
    case output_language::cpp: return cpp_emitter::instance();
    default: break;
  }
  // The null test must come first, since building a std::string from a null pointer is undefined.
  const char* title = language_title(language);
  if (title == nullptr) throw std::invalid_argument("The language is not an output language.");
  throw std::invalid_argument(std::string(title) + " code is not generated yet.");
}

}  // namespace velto::detail
