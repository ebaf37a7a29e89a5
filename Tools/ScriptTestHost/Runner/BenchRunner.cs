using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Reflection;

namespace DerudTesting
{
    // One measured case beside its anchor (the runtime's or a plain way of doing the same work).
    // Limit: the ratio the case should stay under (printed, never judged here).
    public sealed class BenchCase
    {
        public readonly string Name;
        public readonly Action Case;
        public readonly string AnchorName;
        public readonly Action Anchor;
        public readonly double Limit;

        public BenchCase(string name, Action run, string anchorName, Action anchor, double limit)
        {
            Name = name;
            Case = run;
            AnchorName = anchorName;
            Anchor = anchor;
            Limit = limit;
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
    // the assembly; each case and its anchor run alternately, a warm-up then Rounds times, and
    // the medians are printed with their ratio and the gen-0 collections of the case's runs.
    public static class BenchRunner
    {
        const int Rounds = 7;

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
            List<double> caseTimes = new List<double>(), anchorTimes = new List<double>();
            int collections = 0;
            for (int round = 0; round < Rounds; round++)
            {
                int before = GC.CollectionCount(0);
                caseTimes.Add(Time(bench.Case));
                collections += GC.CollectionCount(0) - before;
                anchorTimes.Add(Time(bench.Anchor));
            }
            double caseMedian = Median(caseTimes), anchorMedian = Median(anchorTimes);
            Console.WriteLine("{0,-48} {1,10:F2} ms   {2,-40} {3,10:F2} ms   ratio {4:F2} (at most {5:F2})   gen-0 {6}",
                              bench.Name, caseMedian, bench.AnchorName, anchorMedian, caseMedian / anchorMedian, bench.Limit,
                              collections / Rounds);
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
