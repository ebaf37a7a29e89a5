using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using System.Security.Cryptography;
using DerudTesting;
using TolvarEngine;
using TolvarTools;

namespace TolvarFrameworkBenchmarks
{
    // The framework's hot paths beside the runtime's way of doing the same work. Run by the
    // engine host's bench mode (make bench).
    public static class FrameworkBenchmarks
    {
        const int Broadcasts = 1000000;
        const int StreamBytes = 64 * 1024 * 1024;
        const int HashBytes = 256 * 1024 * 1024;
        const int Lookups = 1000000;

        static int sink;

        class Listener
        {
            public void On(int value) { sink += value; }
        }

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();

            // Broadcast<int> to 8 listeners against one multicast Action<int> of them.
            const string key = "BenchBroadcast";
            Action<int> multicast = null;
            for (int i = 0; i < 8; i++)
            {
                Action<int> listener = new Listener().On;
                Messenger.AddListener(key, listener);
                multicast += listener;
            }
            cases.Add(new BenchCase("Messenger.Broadcast<int> x8, 10^6", () => { for (int i = 0; i < Broadcasts; i++) Messenger.Broadcast(key, i); },
                                    "multicast Action<int> x8, 10^6", () => { for (int i = 0; i < Broadcasts; i++) multicast(i); }, 3.0));

            // Device-service discovery over the loaded assemblies against listing their types.
            cases.Add(new BenchCase("CurrentDevice discovery", () => { IStorageCheck storage; ICloudBackup backup; sink += CurrentDevice.DiscoverInto(out storage, out backup); },
                                    "Assembly.GetTypes of the same assemblies", () =>
                                    {
                                        foreach (System.Reflection.Assembly assembly in System.AppDomain.CurrentDomain.GetAssemblies())
                                        {
                                            try { sink += assembly.GetTypes().Length; }
                                            catch (System.Reflection.ReflectionTypeLoadException e) { sink += e.Types.Length; }
                                        }
                                    }, 1.5));

            // ReadInt32 and ReadSingle over 64 MiB against BinaryReader (little-endian).
            byte[] data = new byte[StreamBytes];
            new Random(3).NextBytes(data);
            cases.Add(new BenchCase("EndianBinaryReader.ReadInt32 LE 64 MiB", () => ReadInt32s(new EndianBinaryReader(EndianBitConverter.Little, new MemoryStream(data))),
                                    "BinaryReader.ReadInt32 64 MiB", () => ReadInt32s(new BinaryReader(new MemoryStream(data))), 1.5));
            cases.Add(new BenchCase("EndianBinaryReader.ReadInt32 BE 64 MiB", () => ReadInt32s(new EndianBinaryReader(EndianBitConverter.Big, new MemoryStream(data))),
                                    "BinaryReader.ReadInt32 64 MiB", () => ReadInt32s(new BinaryReader(new MemoryStream(data))), 2.0));
            cases.Add(new BenchCase("EndianBinaryReader.ReadSingle LE 64 MiB", () => ReadSingles(new EndianBinaryReader(EndianBitConverter.Little, new MemoryStream(data))),
                                    "BinaryReader.ReadSingle 64 MiB", () => ReadSingles(new BinaryReader(new MemoryStream(data))), 1.5));
            cases.Add(new BenchCase("EndianBinaryReader.ReadSingle BE 64 MiB", () => ReadSingles(new EndianBinaryReader(EndianBitConverter.Big, new MemoryStream(data))),
                                    "BinaryReader.ReadSingle 64 MiB", () => ReadSingles(new BinaryReader(new MemoryStream(data))), 2.0));

            // GetHash of 256 MiB against the runtime's MD5 on the same stream; md5sum printed.
            string file = Path.Combine(BenchScratch.NewFolder("tolvar-bench-md5"), "input.bin");
            using (FileStream output = System.IO.File.Create(file))
            {
                for (int written = 0; written < HashBytes; written += data.Length)
                    output.Write(data, 0, data.Length);
            }
            PrintMd5sum(file);
            cases.Add(new BenchCase("MD5Hash.GetHash 256 MiB file", () => MD5Hash.GetHash(file),
                                    "MD5.ComputeHash 256 MiB file", () => { using (Stream s = System.IO.File.OpenRead(file)) using (MD5 md5 = MD5.Create()) md5.ComputeHash(s); }, 1.05));

            // Uncontended SyncronizedDictionary.Get against a locked Dictionary read.
            var table = new SyncronizedDictionary<string, object>();
            var locked = new Dictionary<string, object>();
            object gate = new object();
            for (int i = 0; i < 64; i++)
            {
                table.Insert("logger" + i, i);
                locked["logger" + i] = i;
            }
            cases.Add(new BenchCase("SyncronizedDictionary.Get, 10^6", () => { for (int i = 0; i < Lookups; i++) if (table.Get("logger7") == null) sink++; },
                                    "lock + Dictionary.TryGetValue, 10^6", () =>
                                    {
                                        for (int i = 0; i < Lookups; i++)
                                        {
                                            object value;
                                            lock (gate)
                                                locked.TryGetValue("logger7", out value);
                                            if (value == null)
                                                sink++;
                                        }
                                    }, 1.5));
            return cases.ToArray();
        }

        static void ReadInt32s(EndianBinaryReader reader) { for (int i = 0; i < StreamBytes / 4; i++) sink += reader.ReadInt32(); }
        static void ReadInt32s(BinaryReader reader) { for (int i = 0; i < StreamBytes / 4; i++) sink += reader.ReadInt32(); }
        static void ReadSingles(EndianBinaryReader reader) { for (int i = 0; i < StreamBytes / 4; i++) sink += (int)reader.ReadSingle(); }
        static void ReadSingles(BinaryReader reader) { for (int i = 0; i < StreamBytes / 4; i++) sink += (int)reader.ReadSingle(); }

        static void PrintMd5sum(string file)
        {
            ProcessStartInfo start = new ProcessStartInfo("md5sum", "\"" + file + "\"");
            start.UseShellExecute = false;
            start.RedirectStandardOutput = true;
            Stopwatch watch = Stopwatch.StartNew();
            using (System.Diagnostics.Process md5sum = System.Diagnostics.Process.Start(start))
            {
                string output = md5sum.StandardOutput.ReadToEnd();
                md5sum.WaitForExit();
                Console.WriteLine("md5sum of 256 MiB: {0:F2} ms ({1}); GetHash gives {2}", watch.Elapsed.TotalMilliseconds,
                                  output.Split(' ')[0], MD5Hash.GetHash(file));
            }
        }
    }
}
