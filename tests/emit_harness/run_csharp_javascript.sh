#!/usr/bin/env bash
# The emission harness for C# and JavaScript: generates the cases and the
# library's answers, then, for each layout of generated code (switch and
# tables), either builds every generated C# case and the driver as one
# console project (warnings as errors, nullable annotations on, no packages,
# so it builds offline) and runs it, or runs every generated JavaScript case
# under Node with the driver.
#
#   run_csharp_javascript.sh GENERATOR WORK_DIRECTORY csharp|javascript
set -euo pipefail
generator=$1
work=$2
language=$3
here="$(cd "$(dirname "$0")" && pwd)"

case "$language" in
  csharp)
    if ! command -v dotnet >/dev/null; then
      echo "The C# emission harness needs the .NET SDK (dotnet, net10.0), which is not installed."
      exit 1
    fi ;;
  javascript)
    if ! command -v node >/dev/null; then
      echo "The JavaScript emission harness needs Node.js 20 or later (node), which is not installed."
      exit 1
    fi ;;
  *)
    echo "usage: run_csharp_javascript.sh GENERATOR WORK_DIRECTORY csharp|javascript"
    exit 2 ;;
esac

rm -rf "$work"
mkdir -p "$work/data"
"$generator" "$work" >/dev/null

status=0
if [ "$language" = javascript ]; then
  for layout in switch tables; do
    node "$here/javascript_driver.js" "$work/data" "$work/$layout/javascript" "JavaScript node, $layout layout" ||
      status=1
  done
  exit $status
fi

export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
for layout in switch tables; do
  project="$work/$layout/csharp"
  cp "$here/Harness.csproj" "$here/csharp_driver.cs" "$project/"
  # No build server or node reuse: nothing may outlive the test.
  if ! dotnet build "$project/Harness.csproj" -c Release -nologo -v q -nodeReuse:false -p:UseSharedCompilation=false \
      -o "$project/out" >"$project/build.log" 2>&1; then
    grep -E "error|warning" "$project/build.log" | sort -u | head -n 60 || tail -n 60 "$project/build.log"
    echo "C# dotnet, $layout layout: the generated code does not build cleanly"
    status=1
    continue
  fi
  dotnet "$project/out/Harness.dll" "$work/data" "C# dotnet, $layout layout" || status=1
done
exit $status
