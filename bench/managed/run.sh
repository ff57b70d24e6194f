#!/usr/bin/env bash
# Generated C# and JavaScript, in both layouts, against the library and the
# platforms' own regular expressions ([GeneratedRegex] IsMatch in .NET,
# RegExp.test in Node) on every standard pattern, per text over a seeded
# mix of 3000 valid and invalid texts: accepts, encode and canonical form.
# Each program times every pattern, contender and operation in turn within
# each of its rounds, and the programs themselves take turns twice, so that
# a busy moment of the machine does not land on one side only; the best time
# of each counts. Prints ns per text and the ratios the goals are about.
#
#   run.sh LIBRARY_PER_TEXT_PROGRAM WORK_DIRECTORY
set -euo pipefail
program=$1
work=$2
here="$(cd "$(dirname "$0")" && pwd)"
for tool in dotnet node; do
  command -v "$tool" >/dev/null || { echo "Missing $tool: the comparison needs the .NET SDK and Node."; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1

"$program" "$work" 0 >/dev/null  # writes the texts and the generated sources
cp "$here/Bench.csproj" "$here/Bench.cs" "$work/"
dotnet build "$work/Bench.csproj" -c Release -nologo -v q -nodeReuse:false -p:UseSharedCompilation=false \
  -o "$work/out" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
for _ in 1 2; do
  "$program" "$work" >>"$work/times.txt"
  dotnet "$work/out/Bench.dll" "$work" >>"$work/times.txt"
  node "$here/bench.js" "$work" >>"$work/times.txt"
done

# The best time of each pattern, contender and operation, then one row per
# pattern and operation; a checksum that differs from the library's fails.
awk '
  { key = $1 " " $2 " " $3; if (!(key in ns) || $4 < ns[key]) ns[key] = $4; sum[key] = $5;
    if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
  END {
    status = 0
    printf "%-30s %-9s %8s %8s %8s %8s %8s %8s %8s %7s %7s\n", "pattern", "operation", "library", "C#sw", "C#tab",
      "C#regex", "JSsw", "JStab", "RegExp", "C#t/re", "JSt/re"
    split("library csharp-switch csharp-tables csharp-regex javascript-switch javascript-tables javascript-RegExp", who, " ")
    split("accepts encode canonical", ops, " ")
    for (i = 1; i <= n; ++i) for (o = 1; o <= 3; ++o) {
      p = order[i]; op = ops[o]
      line = sprintf("%-30s %-9s", p, op)
      for (w = 1; w <= 7; ++w) {
        key = p " " who[w] " " op
        if (key in ns) {
          line = line sprintf(" %8.1f", ns[key])
          if (sum[key] != sum[p " library " op]) { print p " " who[w] " " op ": answers differ from the library"; status = 1 }
        } else line = line sprintf(" %8s", "-")
      }
      if (op == "accepts")
        line = line sprintf(" %7.2f %7.2f", ns[p " csharp-tables accepts"] / ns[p " csharp-regex accepts"],
                            ns[p " javascript-tables accepts"] / ns[p " javascript-RegExp accepts"])
      else
        line = line sprintf(" %7.2f %7.2f", ns[p " csharp-tables " op] / ns[p " csharp-tables accepts"],
                            ns[p " javascript-tables " op] / ns[p " javascript-tables accepts"])
      print line
    }
    print ""
    print "C#t/re, JSt/re: for accepts, tables over the platform regex; for encode and canonical, over tables accepts."
    exit status
  }' "$work/times.txt"
