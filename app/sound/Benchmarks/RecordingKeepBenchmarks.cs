using System;
using System.IO;
using AppSound;
using DerudTesting;
using TolvarEngine;
using TolvarEngine.Serialization;
using TolvarTools;
using VuzerAroved;

namespace AppSoundBenchmarks
{
    // Keeping a 10 s recording (its samples read from the clip, the trailing silence cut, the
    // record written through the save service) beside a hand loop: the same samples read, a
    // BinaryWriter of the floats, the same AES-256-CBC and the same crash-safe write (temporary
    // file, fsync, rename). No save manager runs, so the saving animation's wait is not counted.
    public static class RecordingKeepBenchmarks
    {
        const int Rate = 44100;
        const int Seconds = 10;
        // The user stopped after 7 s: the rest of the clip is the microphone's silence.
        const int Spoken = 7;

        static CustomSoundManager s_Sounds;
        static AudioClip s_Clip;
        static int s_NextId;

        static void Setup()
        {
            Engine.EnsureApplicationManagers();
            Engine.StartAudio(48000, 480);
            Engine.SetFreeDiskSpace(1L << 40);
            GameObject host = Engine.CreateGameObject("bench sound managers");
            ProfileManager profiles = (ProfileManager)Engine.AddScriptComponent(host, typeof(ProfileManager));
            profiles.SetFolders(BenchScratch.NewFolder("sound-keep-bench"));
            profiles.LoadOwnFile();
            s_Sounds = (CustomSoundManager)Engine.AddScriptComponent(host, typeof(CustomSoundManager));
            float[] samples = new float[Rate * Seconds];
            for (int i = 0; i < Rate * Spoken; ++i)
                samples[i] = (float)Math.Sin(i * 0.06) * 0.5f;
            s_Clip = AudioClip.Create("bench recording", samples.Length, 1, Rate, false);
            s_Clip.SetData(samples, 0);
        }

        // A new id each time, as the project hands them out.
        static void Keep() { s_Sounds.CreateSound(s_NextId++, "Bench", s_Clip); }

        static void HandKeep(string folder)
        {
            float[] samples = RawSoundInfo.GetClipData(s_Clip);
            int kept = samples.Length;
            while (kept > 0 && samples[kept - 1] == 0f)
                --kept;
            using (MemoryStream plain = new MemoryStream())
            {
                using (BinaryWriter writer = new BinaryWriter(plain, System.Text.Encoding.UTF8, true))
                {
                    writer.Write(s_NextId);
                    writer.Write("Bench");
                    writer.Write(kept);
                    for (int i = 0; i < kept; ++i)
                        writer.Write(samples[i]);
                    writer.Write(1);
                    writer.Write(16);
                    writer.Write(Rate);
                }
                plain.Position = 0;
                using (MemoryStream cipher = new MemoryStream())
                {
                    EncryptData.Encrypt(plain, cipher);
                    string path = folder + "/sound.sav";
                    SafeFile.WriteAllBytes(path, cipher.ToArray(), null);
                }
            }
        }

        public static BenchCase[] Cases()
        {
            Setup();
            string hand = BenchScratch.NewFolder("sound-keep-bench-hand");
            return new[]
            {
                new BenchCase("CreateSound, a 10 s recording ending in 3 s of silence", Keep,
                              "a hand loop: GetData, trailing zeros cut, BinaryWriter of the floats, AES-256-CBC, temporary file, fsync, rename", () => HandKeep(hand), 2.0),
            };
        }
    }
}
