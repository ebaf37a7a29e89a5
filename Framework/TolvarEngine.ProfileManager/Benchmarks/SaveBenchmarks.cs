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

        static void RunTool(string file, string arguments)
        {
            System.Diagnostics.ProcessStartInfo start = new System.Diagnostics.ProcessStartInfo(file, arguments) { UseShellExecute = false, RedirectStandardOutput = true };
            using (System.Diagnostics.Process tool = System.Diagnostics.Process.Start(start))
            {
                tool.StandardOutput.ReadToEnd();
                tool.WaitForExit();
                if (tool.ExitCode != 0)
                    throw new InvalidOperationException(file + " " + arguments + " failed");
            }
        }

        public static BenchCase[] Cases()
        {
            // About 18 MB of files per run (the digest's input above all): gone when the run ends.
            string folder = BenchScratch.NewFolder("derud-save-bench");
            MemoryStream buffer = new MemoryStream(Records * 48);
            Vector3 v = new Vector3(1f, 2f, 3f);
            int sink = 0;

            byte[] body = new byte[64 * 1024 - 64];
            new System.Random(1).NextBytes(body);
            string savePath = Path.Combine(folder, "bench.sav"), plainPath = Path.Combine(folder, "plain.bin");
            ReadWriteData backEnd = new ReadWriteData();
            List<RegistrationInfo> list = new List<RegistrationInfo>
            {
                new RegistrationInfo("/", "bench", "body", null, writer => writer.Write(body), null, 1, false, false),
            };
            byte[] sixtyFour = new byte[64 * 1024];

            byte[] sixteenMiB = new byte[16 * 1024 * 1024];
            new System.Random(2).NextBytes(sixteenMiB);
            string hashPath = Path.Combine(folder, "hash.bin");
            System.IO.File.WriteAllBytes(hashPath, sixteenMiB);

            byte[] oneMiB = new byte[1024 * 1024];
            new System.Random(3).NextBytes(oneMiB);
            string aesIn = Path.Combine(folder, "aes.in"), aesOut = Path.Combine(folder, "aes.out");
            System.IO.File.WriteAllBytes(aesIn, oneMiB);

            return new[]
            {
                new BenchCase("VadaSerializer 10^6 records (Int32, float, 16 letters, Vector3) written and read", () =>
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
                                      sink += n + s.Length;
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
                                      sink += n + s.Length;
                                  }
                              }, 1.2),
                new BenchCase("ReadWriteData.SaveToFile, 64 KiB record (encrypted, temp file, fsync, rename, backup)", () => backEnd.SaveToFile(savePath, list),
                              "write, fsync and rename of 64 KiB", () =>
                              {
                                  string temp = plainPath + ".tmp";
                                  using (FileStream stream = new FileStream(temp, FileMode.Create, FileAccess.Write))
                                  {
                                      stream.Write(sixtyFour, 0, sixtyFour.Length);
                                      stream.Flush(true);
                                  }
                                  Syscall.rename(temp, plainPath);
                              }, 2.0),
                // The aim is at least 0.8 of md5sum's throughput: a time ratio of at most 1.25.
                new BenchCase("MD5Hash.GetHash of a 16 MiB file", () => sink += MD5Hash.GetHash(hashPath).Length,
                              "md5sum of the file", () => RunTool("md5sum", hashPath + " -b"), 1.25),
                new BenchCase("EncryptData.Encrypt of 1 MiB (AES-256-CBC)", () =>
                              {
                                  using (MemoryStream input = new MemoryStream(oneMiB))
                                  using (MemoryStream output = new MemoryStream())
                                      EncryptData.Encrypt(input, output);
                              },
                              "openssl enc -aes-256-cbc of the 1 MiB file", () =>
                                  RunTool("openssl", "enc -aes-256-cbc -K " + EncryptData.DefaultSaveKeyHex + " -iv " + EncryptData.DefaultSaveVectorHex
                                                     + " -in " + aesIn + " -out " + aesOut), 30.0),
            };
        }
    }
}
