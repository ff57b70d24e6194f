#!/usr/bin/env bash
# Generated C# and JavaScript for UK postcodes against the library, per text
# over data/uk-postcodes.txt: accepts and encode, each timed the same way in
# the same run, reported in ns per text and as the ratio of the generated
# code's time to the library's (above 1: slower than the library).
#
#   run.sh LIBRARY_PER_TEXT_PROGRAM WORK_DIRECTORY
set -euo pipefail
program=$1
work=$2
here="$(cd "$(dirname "$0")" && pwd)"
sample="$here/../../data/uk-postcodes.txt"
for tool in dotnet node; do
  command -v "$tool" >/dev/null || { echo "Missing $tool: the comparison needs the .NET SDK and Node."; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

"$program" "$sample" "$work" >/dev/null  # writes the generated sources
cp "$here/Bench.csproj" "$here/Bench.cs" "$work/"
dotnet build "$work/Bench.csproj" -c Release -nologo -v q -nodeReuse:false -p:UseSharedCompilation=false \
  -o "$work/out" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
# Three rounds of all three, keeping each one's best, so that a busy moment
# of the machine does not land on one side only.
for _ in 1 2 3; do
  "$program" "$sample" "$work" >>"$work/library.txt"
  dotnet "$work/out/Bench.dll" "$sample" >>"$work/csharp.txt"
  node "$here/bench.js" "$sample" "$work/uk_postcode.js" >>"$work/javascript.txt"
done
for side in library csharp javascript; do
  sort -k1,1 -k2,2g "$work/$side.txt" | awk '!seen[$1]++' >"$work/$side.best"
done

printf '%-12s %-8s %12s %12s %8s\n' language operation "ns/text" "library" ratio
status=0
for language in csharp javascript; do
  while read -r operation ns checksum; do
    read -r _ library_ns library_checksum < <(grep "^$operation " "$work/library.best")
    if [ "$checksum" != "$library_checksum" ]; then
      echo "$language $operation answers differ from the library's ($checksum against $library_checksum)"
      status=1
    fi
    ratio=$(awk -v a="$ns" -v b="$library_ns" 'BEGIN { printf "%.2f", a / b }')
    printf '%-12s %-8s %12s %12s %8s\n' "$language" "$operation" "$ns" "$library_ns" "$ratio"
  done <"$work/$language.best"
done
exit $status
