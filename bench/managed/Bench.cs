// Times the generated C# for UK postcodes per text over the sample, as
// library_per_text times the library: passes over every text until a round
// lasts 0.2 s, best of seven rounds, after the same work once to warm up.
//
//   Bench SAMPLE_FILE
using System;
using System.Diagnostics;
using System.IO;

static class Program
{
    static void Time(string name, string[] texts, Func<string, ulong> operation)
    {
        double best = double.MaxValue;
        ulong checksum = 0;
        for (int round = -1; round < 7; ++round)
        {
            ulong passes = 0;
            ulong sum = 0;
            var watch = Stopwatch.StartNew();
            do
            {
                foreach (string t in texts) sum += operation(t);
                ++passes;
            } while (watch.Elapsed.TotalSeconds < 0.2);
            if (round < 0) continue;
            best = Math.Min(best, watch.Elapsed.TotalSeconds * 1e9 / (passes * (ulong)texts.Length));
            checksum = sum / passes;
        }
        Console.WriteLine(FormattableString.Invariant($"{name} {best:F2} {checksum}"));
    }

    static int Main(string[] args)
    {
        string[] texts = File.ReadAllLines(args[0]);
        Time("accepts", texts, t => Postcodes.UkPostcodeAccepts(t) ? 1UL : 0UL);
        Time("encode", texts, t => Postcodes.UkPostcodeEncode(t));
        return 0;
    }
}
