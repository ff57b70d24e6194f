// A fixture for check_web_includes.sh: web code that reaches past the public
// headers, which the check must refuse.
#include <velto/zarn.hpp>

#include <string>

#include "compile/compilation.hpp"
