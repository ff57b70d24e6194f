// The handle by which R holds a compiled pattern: an external pointer whose
// address is a velto::zarn of its own, freed by a finalizer when R collects
// the handle or exits. A handle read back from a saved workspace has a null
// address; it is a cleared handle and every operation refuses it.
#pragma once

#include <cpp11/R.hpp>
#include <cpp11/sexp.hpp>

#include <velto/zarn.hpp>

namespace velto::detail {

// A new handle holding a copy of `compiled` (sharing its compilation).
cpp11::sexp make_handle(const zarn& compiled);

// The zarn a handle holds; throws for an object that is not an external
// pointer and for a cleared handle.
const zarn& look_up_handle(SEXP handle);

}  // namespace velto::detail
