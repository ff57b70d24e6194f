#!/usr/bin/env bash
# The check of the R package's copy of the core, on a small fixture
# repository: it passes on a fresh copy, ignores build products, and names
# each changed, new (in a new folder too) and removed source together with
# the command that refreshes the copy; a refresh then satisfies it.
set -euo pipefail
vendor="$(cd "$(dirname "$0")/../.." && pwd)/scripts/r-vendor"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() {
  echo "FAIL: $1"
  exit 1
}

mkdir -p "$root/include/velto" "$root/src/foundation" "$root/src/api"
echo '#pragma once' >"$root/include/velto/zarn.hpp"
echo 'int a();' >"$root/src/foundation/a.hpp"
echo 'int a() { return 1; }' >"$root/src/foundation/a.cpp"
echo 'int z() { return 2; }' >"$root/src/api/z.cpp"

bash "$vendor" "$root" >/dev/null
bash "$vendor" --check "$root" >/dev/null || fail "a fresh copy is reported stale"
grep -q 'vendor/src/api/z.o' "$root/r/src/vendor/sources.mk" || fail "sources.mk lacks a core object"

touch "$root/r/src/vendor/src/foundation/a.o" "$root/r/src/vendor/src/api/z.so"
bash "$vendor" --check "$root" >/dev/null || fail "build products in the copy are reported"

echo 'int a() { return 3; }' >"$root/src/foundation/a.cpp"
rm "$root/src/foundation/a.hpp"
mkdir -p "$root/src/later"
echo 'int b() { return 4; }' >"$root/src/later/b.cpp"

if out=$(bash "$vendor" --check "$root"); then fail "a stale copy passes the check"; fi
for line in "differs from the core: r/src/vendor/src/foundation/a.cpp" \
            "no longer in the core: r/src/vendor/src/foundation/a.hpp" \
            "missing from the copy: r/src/vendor/src/later/b.cpp" \
            "differs from the core: r/src/vendor/sources.mk" \
            "Run 'bash scripts/r-vendor' and commit r/src/vendor/."; do
  grep -qF "$line" <<<"$out" || fail "the report lacks '$line'; it reads:
$out"
done

bash "$vendor" "$root" >/dev/null
bash "$vendor" --check "$root" >/dev/null || fail "a refreshed copy is still reported stale"
grep -q 'vendor/src/later/b.o' "$root/r/src/vendor/sources.mk" || fail "a new folder's source is not in sources.mk"
[ ! -e "$root/r/src/vendor/src/foundation/a.hpp" ] || fail "a removed source stays in the copy"
echo "ok"
