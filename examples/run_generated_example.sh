#!/usr/bin/env bash
# Builds and runs the C# or JavaScript example as the README shows it, from
# the tool's output, and fails unless it prints exactly the expected text.
#
#   run_generated_example.sh csharp|javascript ZARN_TOOL WORK_DIRECTORY EXPECTED
set -euo pipefail
language=$1
zarn="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work=$3
expected="$(cd "$(dirname "$4")" && pwd)/$(basename "$4")"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"

if [ "$language" = csharp ]; then
  command -v dotnet >/dev/null || { echo "The C# example needs the .NET SDK (dotnet), which is not installed."; exit 1; }
  export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
  cp "$here/csharp_example/CSharpExample.csproj" "$here/csharp_example/Program.cs" "$work/"
  cd "$work"
  { echo 'static class Postcodes'; echo '{'
    "$zarn" emit --standard uk-postcode --language csharp --name UkPostcode --margin '    '
    echo '}'; } > Postcodes.cs
  if ! dotnet build CSharpExample.csproj -c Release -nologo -v q -nodeReuse:false -p:UseSharedCompilation=false \
      -o out >build.log 2>&1; then
    cat build.log
    exit 1
  fi
  output=$(dotnet out/CSharpExample.dll)
else
  command -v node >/dev/null || { echo "The JavaScript example needs Node.js (node), which is not installed."; exit 1; }
  cp "$here/javascript_example.js" "$work/"
  cd "$work"
  "$zarn" emit --standard uk-postcode --language javascript --name UkPostcode > uk_postcode.js
  output=$(node javascript_example.js)
fi

if [ "$output" != "$(cat "$expected")" ]; then
  printf 'The %s example printed\n%s\ninstead of\n%s\n' "$language" "$output" "$(cat "$expected")"
  exit 1
fi
