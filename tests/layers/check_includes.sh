#!/usr/bin/env bash
# Fails when a source under src/ includes a header from its own layer's
# sideways neighbour or from a layer above it. The layers, lowest first:
# foundation, front_end, acceptor, canonical, compile, then relations,
# emit and infer side by side, then api, the public surface. Anything outside src/
# (the tool, the R layer, the web module) sits above all of them.
set -euo pipefail
src="${1:-$(dirname "$0")/../../src}"

level() {
  case "$1" in
    foundation) echo 0 ;; front_end) echo 1 ;; acceptor) echo 2 ;; canonical) echo 3 ;;
    compile) echo 4 ;; relations | emit | infer) echo 5 ;; api) echo 6 ;;
    *) echo "" ;;
  esac
}

status=0
for dir in "$src"/*/; do
  own=$(basename "$dir")
  own_level=$(level "$own")
  if [ -z "$own_level" ]; then
    echo "src/$own/ is in no layer: give it a place in $0"
    status=1
    continue
  fi
  while IFS=: read -r file line folder; do
    [ "$folder" = "$own" ] && continue
    [ -d "$src/$folder" ] || continue
    used_level=$(level "$folder")
    if [ -z "$used_level" ] || [ "$used_level" -ge "$own_level" ]; then
      echo "${file#"$src"/}:$line includes $folder/, which is not below $own/"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z0-9_]+/' "$dir" |
    sed -E 's/^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([A-Za-z0-9_]+)\/.*/\1:\2:\3/')
done
exit "$status"
