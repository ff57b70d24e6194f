// Times generated C#, in both layouts, and the platform's [GeneratedRegex]
// IsMatch on every standard pattern, per text over the seeded text mix that
// library_per_text writes, as it times the library: rounds that take every
// pattern, contender and operation in turn (after one round to warm up), a
// round of one lasting 0.05 s, the best of the rounds counting. Prints
// "<pattern> csharp-<contender> <operation> <ns per text> <checksum>".
//
//   Bench WORK_DIRECTORY [ROUNDS]
using System;
using System.Diagnostics;
using System.IO;
using System.Text;

static class Program
{
    static double TimeRound(string[] texts, Func<string, ulong> run, out ulong checksum)
    {
        ulong passes = 0;
        ulong sum = 0;
        var watch = Stopwatch.StartNew();
        do
        {
            foreach (string t in texts) sum += run(t);
            ++passes;
        } while (watch.Elapsed.TotalSeconds < 0.05);
        checksum = sum / passes;
        return watch.Elapsed.TotalSeconds * 1e9 / (passes * (ulong)texts.Length);
    }

    static int Main(string[] args)
    {
        string work = args[0];
        int rounds = args.Length > 1 ? int.Parse(args[1]) : 5;
        string[] labels = File.ReadAllLines(Path.Combine(work, "patterns.tsv"));
        var all = Subjects.All;
        var texts = new string[all.Length][];
        for (int i = 0; i < all.Length; ++i)
        {
            string[] lines = File.ReadAllLines(Path.Combine(work, "texts", i + ".txt"));
            texts[i] = Array.ConvertAll(lines, l => Encoding.Latin1.GetString(Convert.FromHexString(l)));
        }
        var best = new double[all.Length][];
        var checksums = new ulong[all.Length][];
        for (int i = 0; i < all.Length; ++i)
        {
            best[i] = new double[all[i].Length];
            Array.Fill(best[i], double.MaxValue);
            checksums[i] = new ulong[all[i].Length];
        }
        for (int round = -1; round < rounds; ++round)
        {
            for (int i = 0; i < all.Length; ++i)
            {
                for (int k = 0; k < all[i].Length; ++k)
                {
                    double ns = TimeRound(texts[i], all[i][k].Run, out checksums[i][k]);
                    if (round >= 0) best[i][k] = Math.Min(best[i][k], ns);
                }
            }
        }
        for (int i = 0; i < all.Length; ++i)
        {
            string label = labels[i].Split('\t')[0];
            for (int k = 0; k < all[i].Length; ++k)
            {
                Console.WriteLine(FormattableString.Invariant(
                    $"{label} csharp-{all[i][k].Contender} {all[i][k].Operation} {best[i][k]:F2} {checksums[i][k]}"));
            }
        }
        return 0;
    }
}
