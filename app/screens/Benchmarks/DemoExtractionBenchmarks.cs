using System;
using System.Diagnostics;
using System.IO;
using AppScreens;
using DerudTesting;
using VuzerAroved;
using Random = System.Random;

namespace AppScreensBenchmarks
{
    // The demo extraction of an archive shaped like a demo project (a movie folder of 40 frames,
    // each a picture and a thumbnail of incompressible bytes and a record, plus two sounds),
    // frames unpaced and nothing drawn, beside `unzip -o` of the same archive. The case copies
    // the archive out of its resource first, as the app does.
    public static class DemoExtractionBenchmarks
    {
        const string Resource = "BenchDemoArchive";
        static string s_Archive;
        static string s_Target;
        static string s_UnzipTarget;
        static ZipFileLoader s_Loader;

        static void Write(string path, int bytes, Random random)
        {
            Directory.CreateDirectory(Path.GetDirectoryName(path));
            byte[] data = new byte[bytes];
            random.NextBytes(data);
            File.WriteAllBytes(path, data);
        }

        static void Setup()
        {
            string sources = BenchScratch.NewFolder("demo-bench-sources");
            Random random = new Random(7);
            for (int frame = 0; frame < 40; ++frame)
            {
                string folder = Path.Combine(sources, "Movie0/Frame" + frame);
                Write(Path.Combine(folder, "Frame.jpg"), 120000, random);
                Write(Path.Combine(folder, "Thumbnail.jpg"), 12000, random);
                Write(Path.Combine(folder, "Frame.sav"), 400, random);
            }
            Write(Path.Combine(sources, "Movie0/Movie.sav"), 2000, random);
            Write(Path.Combine(sources, "CustomSounds/0.sav"), 300000, random);
            Write(Path.Combine(sources, "CustomSounds/1.sav"), 300000, random);
            s_Archive = Path.Combine(BenchScratch.NewFolder("demo-bench-archive"), "demo.zip");
            Run(sources, "zip", "-q -r -X " + s_Archive + " Movie0 CustomSounds");
            Engine.EnsureApplicationManagers();
            Engine.SetFreeDiskSpace(1L << 40);
            Engine.AddResource(Resource, Engine.CreateTextAsset(Resource, File.ReadAllBytes(s_Archive)));
            s_Target = BenchScratch.NewFolder("demo-bench-target");
            s_UnzipTarget = BenchScratch.NewFolder("demo-bench-unzip");
            s_Loader = (ZipFileLoader)Engine.AddScriptComponent(Engine.CreateGameObject("bench zip loader"), typeof(ZipFileLoader));
            s_Loader.targetFolder = s_Target;
        }

        static void Run(string folder, string file, string arguments)
        {
            ProcessStartInfo start = new ProcessStartInfo(file, arguments) { WorkingDirectory = folder, UseShellExecute = false };
            using (Process process = Process.Start(start))
            {
                process.WaitForExit();
                if (process.ExitCode != 0)
                    throw new InvalidOperationException(file + " " + arguments + " exited with " + process.ExitCode);
            }
        }

        static void Extract()
        {
            bool? failed = null;
            s_Loader.LoadFile(Resource, result => failed = result);
            while (failed == null)
                Engine.RunScriptFrames(1, 0f);
            if (failed.Value)
                throw new InvalidOperationException("the benchmark's extraction failed");
        }

        public static BenchCase[] Cases()
        {
            Setup();
            return new[]
            {
                new BenchCase("the demo extraction of 165 entries, 5.9 MB, one entry per unpaced frame", Extract,
                              "unzip -o of the same archive", () => Run(s_UnzipTarget, "unzip", "-q -o " + s_Archive), 2.0),
            };
        }
    }
}
