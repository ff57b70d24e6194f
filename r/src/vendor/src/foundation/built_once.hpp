// built_once: a table that an immutable object builds on its first use,
// once, without locks.
//
// A compiled pattern is shared read-only by any number of threads, yet some
// of its walking tables cost more to build and keep than most callers ever
// repay: a pattern compiled to answer acceptance needs no table for canonical
// forms. Such a table is built by the first call that needs it. Threads that
// race to build it each build their own and publish it with one
// compare-and-swap; the first one published is kept, the others are dropped,
// so readers never wait and never see a half-built table. A table that the
// builder refuses is remembered as refused, so that callers go to their slow
// path at once; a build that runs out of memory is not remembered, and the
// caller takes its slow path this time.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

namespace velto::detail {

template <typename T>
class built_once {
 public:
  built_once() = default;
  built_once(const built_once&) = delete;
  built_once& operator=(const built_once&) = delete;
  ~built_once() { delete table_.load(std::memory_order_acquire); }

  // The table when it has been built, else null.
  const T* get() const noexcept { return table_.load(std::memory_order_acquire); }

  // The table, built by `make` (returning a std::unique_ptr<T>, null when
  // the table cannot be built) on the first call; null when it cannot be
  // built or memory ran out.
  template <typename Make>
  const T* get(Make make) const noexcept {
    if (const T* table = get()) return table;
    if (refused_.load(std::memory_order_acquire)) return nullptr;
    std::unique_ptr<T> fresh;
    try {
      fresh = make();
    } catch (...) {
      return nullptr;
    }
    if (!fresh) {
      refused_.store(true, std::memory_order_release);
      return nullptr;
    }
    const T* published = nullptr;
    if (table_.compare_exchange_strong(published, fresh.get(), std::memory_order_acq_rel,
                                       std::memory_order_acquire))
      return fresh.release();
    return published;
  }

 private:
  mutable std::atomic<const T*> table_{nullptr};
  mutable std::atomic<bool> refused_{false};
};

}  // namespace velto::detail
