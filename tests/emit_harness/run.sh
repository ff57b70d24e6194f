#!/usr/bin/env bash
# The emission harness: generates the cases and the library's answers, then
# compiles the generated C and C++ of each layout (switch and tables) with
# gcc and clang (warnings as errors, and once under AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each driver against the answers. Each
# build is one program holding every case of its layout.
#
#   run.sh GENERATOR WORK_DIRECTORY
set -euo pipefail
generator=$1
work=$2
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work/data"
"$generator" "$work"

# gcc's C build optimises so that its flow warnings see the code; the
# other builds compile faster without.
c_flags=(-std=c11 -Wall -Wextra -Wpedantic -Werror)
cpp_flags=(-std=c++17 -Wall -Wextra -Wpedantic -Werror)
sanitize=(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
clang_c=$(command -v clang-14 || command -v clang || true)
clang_cpp=$(command -v clang++-14 || command -v clang++ || true)

builds=()  # "label|compiler|flags|source", built once per layout
builds+=("C gcc|gcc|${c_flags[*]} -O1|c_driver.c")
builds+=("C++ g++|g++|${cpp_flags[*]}|cpp_driver.cpp")
if [ -n "$clang_c" ]; then builds+=("C clang|$clang_c|${c_flags[*]}|c_driver.c"); fi
if [ -n "$clang_cpp" ]; then builds+=("C++ clang++|$clang_cpp|${cpp_flags[*]}|cpp_driver.cpp"); fi
builds+=("C gcc sanitized|gcc|${c_flags[*]} ${sanitize[*]}|c_driver.c")
builds+=("C++ g++ sanitized|g++|${cpp_flags[*]} ${sanitize[*]}|cpp_driver.cpp")
layouts=(switch tables)

# Two compilations at a time, then the drivers one after another.
status=0
pids=()
for layout in "${layouts[@]}"; do
  for build in "${builds[@]}"; do
    IFS='|' read -r label compiler flags source <<<"$build"
    binary="$work/$layout/$(echo "$label" | tr ' +' '_p')"
    # shellcheck disable=SC2086
    "$compiler" $flags -I"$work/$layout" "$here/$source" -o "$binary" 2>"$binary.log" &
    pids+=($!)
    if [ ${#pids[@]} -ge 2 ]; then
      wait "${pids[0]}" || true
      pids=("${pids[@]:1}")
    fi
  done
done
wait || true
for layout in "${layouts[@]}"; do
  for build in "${builds[@]}"; do
    IFS='|' read -r label compiler flags source <<<"$build"
    binary="$work/$layout/$(echo "$label" | tr ' +' '_p')"
    if [ ! -x "$binary" ] || [ -s "$binary.log" ]; then
      head -n 60 "$binary.log"
      echo "$label, $layout layout: the generated code does not compile cleanly"
      status=1
      continue
    fi
    ASAN_OPTIONS=detect_leaks=1 "$binary" "$work/data" "$label, $layout layout" || status=1
  done
done
exit $status
