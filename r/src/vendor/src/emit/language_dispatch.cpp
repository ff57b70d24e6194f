// The one place that maps an output language to its generator.
#include "emit/language_dispatch.hpp"

#include <stdexcept>

#include "emit/c_emitter.hpp"
#include "emit/cpp_emitter.hpp"
#include "emit/csharp_emitter.hpp"
#include "emit/javascript_emitter.hpp"

namespace velto::detail {

// Gives back a reference to the generator object that the chosen class's instance() returns, so
// callers hold nothing to release.
const emitter& generator_for(output_language language) {
  switch (language) {
    case output_language::csharp: return csharp_emitter::instance();
    case output_language::javascript: return javascript_emitter::instance();
    case output_language::c: return c_emitter::instance();
    case output_language::cpp: return cpp_emitter::instance();
  }
  // Reached when the value matches no case, such as an integer cast to output_language.
  throw std::invalid_argument("The language is not an output language.");
}

}  // namespace velto::detail
