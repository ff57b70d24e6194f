#!/usr/bin/env bash
# Runs the Node tests of the WebAssembly module: run.sh ORACLE ZARN_TOOL MODULE_DIR
# MODULE_DIR holds zarn.mjs and zarn.wasm (bash scripts/web builds them into
# build/web/). Exits with 77, which CTest counts as skipped, when Node or the
# module is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
oracle=$1 tool=$2 module=$3
if ! command -v node >/dev/null; then
  echo "skipped: no node"
  exit 77
fi
if [ ! -f "$module/zarn.mjs" ] || [ ! -f "$module/zarn.wasm" ]; then
  echo "skipped: no module in $module; build it with: bash scripts/web"
  exit 77
fi
ZARN_WEB_ORACLE=$oracle ZARN_CLI=$tool ZARN_WEB_MODULE=$module \
  exec node --expose-gc --test "$here"/zarn_module_*.test.mjs
