#!/usr/bin/env bash
# Fails when src/sources.txt, the one list of the core's sources that every
# build reads, is not exactly the .cpp files under src/, sorted: a source
# added or removed without the list would be left out of some builds.
set -euo pipefail
root="${1:-$(dirname "$0")/../..}"
cd "$root"
expected=$(find src -name '*.cpp' | LC_ALL=C sort)
if ! diff <(printf '%s\n' "$expected") src/sources.txt >/dev/null; then
  echo "src/sources.txt is not the list of the .cpp files under src/:"
  diff <(printf '%s\n' "$expected") src/sources.txt | sed -n 's/^</  missing from the list:/p; s/^>/  listed but not a source:/p'
  echo "Write it again with: find src -name '*.cpp' | LC_ALL=C sort > src/sources.txt"
  exit 1
fi
echo "src/sources.txt lists the core's $(printf '%s\n' "$expected" | wc -l) sources."
