// language_dispatch: the generator of each output language.
#pragma once

#include <velto/zarn.hpp>

#include "emit/emitter.hpp"

namespace velto::detail {

// The generator for the language; std::invalid_argument for a code outside
// the output languages.
const emitter& generator_for(output_language language);

}  // namespace velto::detail
