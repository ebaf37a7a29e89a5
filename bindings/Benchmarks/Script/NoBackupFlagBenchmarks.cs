using System;
using System.Collections.Generic;
using System.IO;
using DerudTesting;
using VuzerAroved.iOS;

namespace ScriptGraphicsBenchmarks
{
    // The backup marks the demo-project unzipper sets: Device.SetNoBackupFlag from script code
    // over the 1,000 files of an unpacked project (frames, thumbnails, sounds and its record),
    // beside setxattr of the same mark called from C++ on the same files. Skipped, with its
    // reason, where the scratch folder's file system keeps no user attributes.
    public static class NoBackupFlagBenchmarks
    {
        const int FileCount = 1000;

        static string[] UnpackProject(string folder)
        {
            string[] kinds = { "frames/frame-{0:D4}.jpg", "thumbnails/thumb-{0:D4}.jpg", "sounds/take-{0:D4}.wav", "frames/frame-{0:D4}.json" };
            foreach (string kind in kinds)
                Directory.CreateDirectory(Path.Combine(folder, Path.GetDirectoryName(kind)));
            string[] paths = new string[FileCount];
            byte[] content = new byte[512];
            for (int i = 0; i < FileCount; ++i)
            {
                paths[i] = Path.Combine(folder, string.Format(kinds[i % kinds.Length], i / kinds.Length));
                File.WriteAllBytes(paths[i], content);
            }
            return paths;
        }

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            string folder = BenchScratch.NewFolder("no-backup-project");
            if (!Engine.KeepsUserAttributes(folder))
            {
                Console.WriteLine("skipped: Device.SetNoBackupFlag over 1000 files: the file system of {0} keeps no user attributes", folder);
                return cases.ToArray();
            }
            string[] paths = UnpackProject(folder);
            cases.Add(new BenchCase("Device.SetNoBackupFlag 1000 files", () =>
                                    {
                                        foreach (string path in paths)
                                            Device.SetNoBackupFlag(path);
                                    },
                                    "setxattr from C++ 1000 files", () => Engine.SetBackupMarksNatively(paths), 1.5));
            return cases.ToArray();
        }
    }
}
