// Handles: making them with their finalizer, and looking them up.
#include "handle.h"

#include <memory>
#include <stdexcept>

#include <cpp11/protect.hpp>
#include <cpp11/r_vector.hpp>

namespace velto::detail {

namespace {

void finalize_handle(SEXP handle) {
  if (TYPEOF(handle) != EXTPTRSXP) return;
  auto* held = static_cast<zarn*>(R_ExternalPtrAddr(handle));
  if (held == nullptr) return;
  // Cleared first, so that nothing can reach the zarn while it is deleted.
  R_ClearExternalPtr(handle);
  delete held;
}

}  // namespace

cpp11::sexp make_handle(const zarn& compiled) {
  auto held = std::make_unique<zarn>(compiled);
  // The address is set only once the finalizer is registered, so an R error
  // on the way leaves an empty pointer behind and the zarn with its owner.
  cpp11::sexp handle = cpp11::safe[R_MakeExternalPtr](nullptr, R_NilValue, R_NilValue);
  cpp11::safe[R_RegisterCFinalizerEx](handle, finalize_handle, TRUE);
  R_SetExternalPtrAddr(handle, held.release());
  return handle;
}

const zarn& look_up_handle(SEXP handle) {
  if (TYPEOF(handle) != EXTPTRSXP) throw cpp11::type_error(EXTPTRSXP, TYPEOF(handle));
  const auto* held = static_cast<const zarn*>(R_ExternalPtrAddr(handle));
  if (held == nullptr)
    throw std::invalid_argument("The zarn is no longer available. Parse its pattern again with zarn_parse().");
  return *held;
}

}  // namespace velto::detail
