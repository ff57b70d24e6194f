// array_view: a non-owning pointer-and-count view over a contiguous array.
//
// Lists of terms and character sets are handed to the factories and the
// minterm computation through this view so that callers can pass a vector,
// a fixed array or a single element without copying.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace velto::detail {

template <typename T>
class array_view {
 public:
  constexpr array_view() noexcept = default;
  constexpr array_view(const T* data, std::size_t count) noexcept : data_(data), count_(count) {}
  array_view(const std::vector<T>& values) noexcept  // NOLINT(google-explicit-constructor)
      : data_(values.data()), count_(values.size()) {}
  template <std::size_t N>
  constexpr array_view(const std::array<T, N>& values) noexcept  // NOLINT(google-explicit-constructor)
      : data_(values.data()), count_(N) {}
  template <std::size_t N>
  constexpr array_view(const T (&values)[N]) noexcept  // NOLINT(google-explicit-constructor)
      : data_(values), count_(N) {}

  constexpr const T* data() const noexcept { return data_; }
  constexpr std::size_t size() const noexcept { return count_; }
  constexpr bool empty() const noexcept { return count_ == 0; }
  constexpr const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  constexpr const T* begin() const noexcept { return data_; }
  constexpr const T* end() const noexcept { return data_ + count_; }

 private:
  const T* data_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace velto::detail
