// c_emitter: the generator of C source.
//
// The fragment it writes includes no headers and declares everything
// static or static inline, so it can be pasted into a source file or a
// header of its own; in-out parameters are pointers. Its spelling of the
// shared C-family text is data given to c_family_emitter.
#pragma once

#include "emit/c_family_emitter.hpp"

namespace velto::detail {

class c_emitter final : public c_family_emitter {
 public:
  static const c_emitter& instance();

  void emit_header(fragment& f) const override;
  void emit_publics(fragment& f) const override;
  void emit_canonicalise(fragment& f) const override;

 private:
  c_emitter();
};

}  // namespace velto::detail
