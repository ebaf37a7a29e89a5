using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using DerudTesting;
using Mono.Unix.Native;
using TolvarEngine;
using TolvarEngine.Serialization;
using TolvarTools;
using VuzerAroved;

namespace TolvarSaveBenchmarks
{
    [Implementation]
    public class BenchStorage : IStorageCheck
    {
        public long GetFreeSpace() { return long.MaxValue; }
        public bool HasFreeSpace(int bytes) { return true; }
    }

    [Implementation]
    public class BenchCloudBackup : ICloudBackup
    {
        public void ResetNoBackupFlag(string path) { }
        public void SetNoBackupFlag(string path) { }
    }

    // The record format, a whole save and the digests beside what does the same work by hand
    // or in Debian's tools.
    public static class SaveBenchmarks
    {
        const int Records = 1000000;
        const string Text = "sixteen letters!";

        const int ToolDeadlineMs = 60 * 1000;

        static void RunTool(string file, string arguments)
        {
            System.Diagnostics.ProcessStartInfo start = new System.Diagnostics.ProcessStartInfo(file, arguments) { UseShellExecute = false, RedirectStandardOutput = true };
            using (System.Diagnostics.Process tool = System.Diagnostics.Process.Start(start))
            {
                // Output is drained as it comes, so a hung tool is caught by the deadline and
                // not by a read that never ends.
                tool.OutputDataReceived += (sender, line) => { };
                tool.BeginOutputReadLine();
                if (!tool.WaitForExit(ToolDeadlineMs))
                {
                    tool.Kill();
                    throw new TimeoutException(file + " " + arguments + " still running after " + ToolDeadlineMs / 1000 + " s");
                }
                tool.WaitForExit();
                if (tool.ExitCode != 0)
                    throw new InvalidOperationException(file + " " + arguments + " failed");
            }
        }

        const int KiB = 1024;
        const int MiB = 1024 * 1024;
        // A record of the format takes about this many bytes (the buffer is sized once).
        const int RecordBytes = 48;
        // The saved body leaves room for the record's own framing within 64 KiB.
        const int BodyBytes = 64 * KiB - 64;
        const int PlainBytes = 64 * KiB;
        const int DigestBytes = 16 * MiB;
        const int EncryptBytes = 1 * MiB;

        // What the cases read back, kept so that no read is optimised away.
        static int s_Sink;

        static byte[] RandomBytes(int count, int seed)
        {
            byte[] bytes = new byte[count];
            new System.Random(seed).NextBytes(bytes);
            return bytes;
        }

        static BenchCase RecordCase()
        {
            MemoryStream buffer = new MemoryStream(Records * RecordBytes);
            Vector3 v = new Vector3(1f, 2f, 3f);
            return new BenchCase("VadaSerializer 10^6 records (Int32, float, 16 letters, Vector3) written and read", () =>
                                 {
                                     buffer.SetLength(0);
                                     BinaryWriter writer = new BinaryWriter(buffer);
                                     for (int i = 0; i < Records; i++)
                                     {
                                         VadaSerializer<int>.Write(writer, i);
                                         VadaSerializer<float>.Write(writer, i * 0.5f);
                                         VadaSerializer<string>.Write(writer, Text);
                                         VadaSerializer<Vector3>.Write(writer, v);
                                     }
                                     writer.Flush();
                                     buffer.Position = 0;
                                     BinaryReader reader = new BinaryReader(buffer);
                                     for (int i = 0; i < Records; i++)
                                     {
                                         int n; float f; string s; Vector3 w;
                                         VadaSerializer<int>.Read(reader, out n);
                                         VadaSerializer<float>.Read(reader, out f);
                                         VadaSerializer<string>.Read(reader, out s);
                                         VadaSerializer<Vector3>.Read(reader, out w);
                                         s_Sink += n + s.Length;
                                     }
                                 },
                                 "BinaryWriter/BinaryReader calls by hand, the same records", () =>
                                 {
                                     buffer.SetLength(0);
                                     BinaryWriter writer = new BinaryWriter(buffer);
                                     for (int i = 0; i < Records; i++)
                                     {
                                         writer.Write(i);
                                         writer.Write(i * 0.5f);
                                         writer.Write(Text);
                                         writer.Write(v.x); writer.Write(v.y); writer.Write(v.z);
                                     }
                                     writer.Flush();
                                     buffer.Position = 0;
                                     BinaryReader reader = new BinaryReader(buffer);
                                     for (int i = 0; i < Records; i++)
                                     {
                                         int n = reader.ReadInt32();
                                         reader.ReadSingle();
                                         string s = reader.ReadString();
                                         new Vector3(reader.ReadSingle(), reader.ReadSingle(), reader.ReadSingle());
                                         s_Sink += n + s.Length;
                                     }
                                 }, 1.2);
        }

        static BenchCase SaveCase(string folder)
        {
            byte[] body = RandomBytes(BodyBytes, 1);
            string savePath = Path.Combine(folder, "bench.sav"), plainPath = Path.Combine(folder, "plain.bin");
            ReadWriteData backEnd = new ReadWriteData();
            List<RegistrationInfo> list = new List<RegistrationInfo>
            {
                new RegistrationInfo("/", "bench", "body", null, writer => writer.Write(body), null, 1, false, false),
            };
            byte[] plain = new byte[PlainBytes];
            return new BenchCase("ReadWriteData.SaveToFile, 64 KiB record (encrypted, temp file, fsync, rename, backup)", () => backEnd.SaveToFile(savePath, list),
                                 "write, fsync and rename of 64 KiB", () =>
                                 {
                                     string temp = plainPath + ".tmp";
                                     using (FileStream stream = new FileStream(temp, FileMode.Create, FileAccess.Write))
                                     {
                                         stream.Write(plain, 0, plain.Length);
                                         stream.Flush(true);
                                     }
                                     Syscall.rename(temp, plainPath);
                                 }, 2.0);
        }

        // The aim is at least 0.8 of md5sum's throughput: a time ratio of at most 1.25.
        static BenchCase DigestCase(string folder)
        {
            string hashPath = Path.Combine(folder, "hash.bin");
            System.IO.File.WriteAllBytes(hashPath, RandomBytes(DigestBytes, 2));
            return new BenchCase("MD5Hash.GetHash of a 16 MiB file", () => s_Sink += MD5Hash.GetHash(hashPath).Length,
                                 "md5sum of the file", () => RunTool("md5sum", hashPath + " -b"), 1.25);
        }

        static BenchCase EncryptCase(string folder)
        {
            byte[] oneMiB = RandomBytes(EncryptBytes, 3);
            string aesIn = Path.Combine(folder, "aes.in"), aesOut = Path.Combine(folder, "aes.out");
            System.IO.File.WriteAllBytes(aesIn, oneMiB);
            return new BenchCase("EncryptData.Encrypt of 1 MiB (AES-256-CBC)", () =>
                                 {
                                     using (MemoryStream input = new MemoryStream(oneMiB))
                                     using (MemoryStream output = new MemoryStream())
                                         EncryptData.Encrypt(input, output);
                                 },
                                 "openssl enc -aes-256-cbc of the 1 MiB file", () =>
                                     RunTool("openssl", "enc -aes-256-cbc -K " + EncryptData.DefaultSaveKeyHex + " -iv " + EncryptData.DefaultSaveVectorHex
                                                        + " -in " + aesIn + " -out " + aesOut), 30.0);
        }

        public static BenchCase[] Cases()
        {
            // About 18 MB of files per run (the digest's input above all): gone when the run ends.
            string folder = BenchScratch.NewFolder("derud-save-bench");
            return new[] { RecordCase(), SaveCase(folder), DigestCase(folder), EncryptCase(folder) };
        }
    }
}
