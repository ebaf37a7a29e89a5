using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Reflection;

namespace DerudTesting
{
    // One measured case beside its anchor (the runtime's or a plain way of doing the same work).
    // Limit: the ratio the case should stay under (printed, never judged here). Rounds: how many
    // interleaved runs of each the medians are taken over; work whose time swings with the
    // machine's load (the GL rasteriser's threads) asks for more than the default.
    public sealed class BenchCase
    {
        public const int DefaultRounds = 7;

        public readonly string Name;
        public readonly Action Case;
        public readonly string AnchorName;
        public readonly Action Anchor;
        public readonly double Limit;
        public readonly int Rounds;

        public BenchCase(string name, Action run, string anchorName, Action anchor, double limit)
            : this(name, run, anchorName, anchor, limit, DefaultRounds)
        {
        }

        public BenchCase(string name, Action run, string anchorName, Action anchor, double limit, int rounds)
        {
            if (rounds < 1)
                throw new ArgumentOutOfRangeException("rounds", rounds, "a benchmark needs at least one round");
            Name = name;
            Case = run;
            AnchorName = anchorName;
            Anchor = anchor;
            Limit = limit;
            Rounds = rounds;
        }
    }

    // Scratch folders for benchmarks that need files (some hundreds of MB on a shared disk): each
    // run gets folders of its own, removed when the run's cases are done or the process ends.
    public static class BenchScratch
    {
        static readonly List<string> s_Folders = new List<string>();
        static bool s_Hooked;

        public static string NewFolder(string prefix)
        {
            string folder = Path.Combine(Path.GetTempPath(), prefix + "-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            lock (s_Folders)
            {
                s_Folders.Add(folder);
                if (!s_Hooked)
                {
                    s_Hooked = true;
                    AppDomain.CurrentDomain.ProcessExit += (sender, e) => RemoveAll();
                    AppDomain.CurrentDomain.DomainUnload += (sender, e) => RemoveAll();
                }
            }
            return folder;
        }

        internal static void RemoveAll()
        {
            lock (s_Folders)
            {
                foreach (string folder in s_Folders)
                {
                    try
                    {
                        if (Directory.Exists(folder))
                            Directory.Delete(folder, true);
                    }
                    catch (IOException)
                    {
                    }
                    catch (UnauthorizedAccessException)
                    {
                    }
                }
                s_Folders.Clear();
            }
        }
    }

    // The host's bench mode: every public static method named "Cases" returning BenchCase[] in
    // the assembly; each case and its anchor run alternately, a warm-up then the case's Rounds
    // times, and the medians are printed with their ratio and the gen-0 collections of the
    // case's runs.
    public static class BenchRunner
    {

        public static int Run(string assemblyPath)
        {
            Assembly assembly = Assembly.LoadFrom(assemblyPath);
            try
            {
                foreach (Type type in assembly.GetTypes())
                {
                    MethodInfo cases = type.GetMethod("Cases", BindingFlags.Public | BindingFlags.Static, null, Type.EmptyTypes, null);
                    if (cases == null || cases.ReturnType != typeof(BenchCase[]))
                        continue;
                    foreach (BenchCase bench in (BenchCase[])cases.Invoke(null, null))
                        Measure(bench);
                }
            }
            finally
            {
                BenchScratch.RemoveAll();
            }
            return 0;
        }

        static void Measure(BenchCase bench)
        {
            bench.Case();
            bench.Anchor();
            List<double> caseTimes = new List<double>(), anchorTimes = new List<double>(), pairRatios = new List<double>();
            int collections = 0;
            for (int round = 0; round < bench.Rounds; round++)
            {
                int before = GC.CollectionCount(0);
                double caseTime = Time(bench.Case);
                collections += GC.CollectionCount(0) - before;
                double anchorTime = Time(bench.Anchor);
                caseTimes.Add(caseTime);
                anchorTimes.Add(anchorTime);
                pairRatios.Add(caseTime / anchorTime);
            }
            // The paired figure: the median of each round's own ratio. A case and the anchor run
            // right after it share the machine's load of that moment, which the medians taken
            // apart do not when the load moves during the run.
            double caseMedian = Median(caseTimes), anchorMedian = Median(anchorTimes);
            Console.WriteLine("{0,-48} {1,10:F2} ms   {2,-40} {3,10:F2} ms   ratio {4:F2} (at most {5:F2})   gen-0 {6}   paired {7:F2} of {8}",
                              bench.Name, caseMedian, bench.AnchorName, anchorMedian, caseMedian / anchorMedian, bench.Limit,
                              collections / bench.Rounds, Median(pairRatios), bench.Rounds);
        }

        static double Time(Action action)
        {
            Stopwatch watch = Stopwatch.StartNew();
            action();
            return watch.Elapsed.TotalMilliseconds;
        }

        static double Median(List<double> values)
        {
            values.Sort();
            return values[values.Count / 2];
        }
    }
}
