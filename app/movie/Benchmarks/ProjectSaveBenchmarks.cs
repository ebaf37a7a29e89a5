using System.Collections.Generic;
using System.IO;
using AppMovie;
using DerudTesting;
using TolvarEngine;
using TolvarEngine.Serialization;
using TolvarTools;
using VuzerAroved;

namespace AppMovieBenchmarks
{
    // A long movie's project save and its cold open, each beside a hand loop doing the same
    // work without the managers: the same fields through a BinaryWriter or BinaryReader, the
    // same AES-256-CBC, and the same crash-safe write (temporary file, fsync, rename)
    // or whole-file read. No save manager runs, so the saving animation's wait is not counted.
    public static class ProjectSaveBenchmarks
    {
        const int FrameCount = 300;

        static GameObject s_Host;
        static ProfileManager s_Profiles;
        static MovieManager s_Movies;
        static FrameManager s_Frames;
        static ProjectManager s_Projects;
        static int s_MovieId;
        static string s_Folder;

        static T Add<T>() where T : Component { return (T)Engine.AddScriptComponent(s_Host, typeof(T)); }

        static void StartManagers()
        {
            if (s_Host != null)
                VuzerAroved.Object.DestroyImmediate(s_Host);
            s_Host = Engine.CreateGameObject("bench managers");
            s_Profiles = Add<ProfileManager>();
            s_Profiles.SetFolders(s_Folder);
            s_Profiles.LoadOwnFile();
            s_Projects = Add<ProjectManager>();
            s_Movies = Add<MovieManager>();
            s_Frames = Add<FrameManager>();
        }

        static void Setup()
        {
            s_Folder = BenchScratch.NewFolder("movie-bench");
            Engine.SetFreeDiskSpace(1L << 40);
            StartManagers();
            s_Projects.CreateMovie("Long", "Bench", 0, 0);
            s_MovieId = s_Movies.SelectedMovieId;
            MovieSave movie = s_Movies.SelectedMovie;
            // Frames of built-in pictures: the files of a project save are the records only.
            for (int i = 0; i < FrameCount; ++i)
            {
                bool done = false;
                s_Movies.StartCoroutine(Created(movie, () => done = true));
                for (int frame = 0; frame < 100 && !done; ++frame)
                    Engine.RunScriptFrames(1, 0.1f);
            }
            SaveProject();
        }

        static System.Collections.IEnumerator Created(MovieSave movie, System.Action done)
        {
            yield return s_Movies.StartCoroutine(s_Movies.InternalCreateFrame(movie, "Frames/bench", null, null, false, null));
            done();
        }

        // What a screen's project save does: the selected movie (with the index) and every
        // modified frame.
        static void SaveProject()
        {
            foreach (int id in s_Movies.GetFrameIdList(s_MovieId))
                s_Frames.ChangeFrameDuration(id, 2, false);
            s_Movies.Save(s_Movies.SelectedMovie, true);
            s_Frames.SaveUnsavedModifications();
        }

        // ---- The hand loop -----------------------------------------------------------------

        static byte[] Sealed(System.Action<BinaryWriter> fields)
        {
            using (MemoryStream plain = new MemoryStream())
            {
                using (BinaryWriter writer = new BinaryWriter(plain, System.Text.Encoding.UTF8, true))
                    fields(writer);
                plain.Position = 0;
                using (MemoryStream cipher = new MemoryStream())
                {
                    EncryptData.Encrypt(plain, cipher);
                    return cipher.ToArray();
                }
            }
        }

        static void WriteFrameFields(BinaryWriter w, FrameSave f)
        {
            w.Write(f.Id); w.Write(f.IsMoviePoster); w.Write(f.ImagePath); w.Write(f.ThumbnailPath); w.Write(f.AudioType); w.Write(f.AudioPath);
            w.Write(f.HoldForSoundLength); w.Write(f.Duration); w.Write(f.Brightness); w.Write(f.Contrast); w.Write(f.Hue); w.Write(f.Saturation);
            w.Write(0); w.Write(typeof(TextData).AssemblyQualifiedName); w.Write(0); w.Write(f.IsImported);
        }

        static void HandSave(string folder)
        {
            foreach (int id in s_Movies.GetFrameIdList(s_MovieId))
            {
                FrameSave frame = s_Frames.LoadFrameById(id);
                string path = folder + "/frame" + id + ".sav";
                SafeFile.WriteAllBytes(path, Sealed(w => WriteFrameFields(w, frame)), null);
            }
        }

        static int HandOpen(string folder)
        {
            int total = 0;
            foreach (int id in s_Movies.GetFrameIdList(s_MovieId))
            {
                using (MemoryStream plain = new MemoryStream())
                {
                    EncryptData.Decrypt(new MemoryStream(System.IO.File.ReadAllBytes(folder + "/frame" + id + ".sav")), plain);
                    plain.Position = 0;
                    BinaryReader r = new BinaryReader(plain);
                    r.ReadInt32(); r.ReadBoolean(); r.ReadString(); r.ReadString(); r.ReadInt32(); r.ReadString(); r.ReadBoolean();
                    total += r.ReadInt32();
                }
            }
            return total;
        }

        // Nothing cached: the movie and every frame record read from their files.
        static void ColdOpen()
        {
            s_Movies.ResetSelectedMovie();
            s_Movies.ClearMovieCache();
            s_Movies.LoadMovieById(s_MovieId);
            s_Movies.SelectMovie(s_MovieId);
            foreach (int id in new List<int>(s_Movies.GetFrameIdList(s_MovieId)))
                s_Frames.LoadFrameById(id);
        }

        public static BenchCase[] Cases()
        {
            Setup();
            string hand = BenchScratch.NewFolder("movie-bench-hand");
            HandSave(hand);
            return new[]
            {
                new BenchCase("SaveProject, a movie of 300 modified frames", SaveProject,
                              "a hand loop: BinaryWriter, AES-256-CBC, temporary file, fsync, rename", () => HandSave(hand), 2.0),
                new BenchCase("a cold open: LoadMovieById and 300 LoadFrameById", ColdOpen,
                              "File.ReadAllBytes, the same decryption and a BinaryReader per frame", () => HandOpen(hand), 2.5),
            };
        }
    }
}
