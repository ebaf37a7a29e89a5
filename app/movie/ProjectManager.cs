using System.Collections.Generic;
using System.IO;
using App;
using AppSound;
using TolvarEngine;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace AppMovie
{
    // The project index: movies with their gallery summaries, recorded-sound titles, the next
    // free ids, the onion-skin opacity and the demo flag, and the working copy of a movie's
    // title and author while they are edited. Operations that change ids or movies write the
    // index; the settings-like ones change it in memory only. Main thread.
    public class ProjectManager : MonoSingleton<ProjectManager>
    {
        // The index can reach 31 movies: creation stops once it holds more than 30.
        public const int MovieLimit = 30;
        // 44100 samples per second x 16 bits x 2 channels.
        public const int SoundBitRate = 1411200;
        public static readonly int[] DemoSoundIds = { 0, 1 };

        public ProjectSave Project { get; private set; }
        // The gallery's export of every movie: the flag while it runs, the index into the valid
        // movie list of the movie being exported.
        public bool IsBatchExport { get; set; }
        public int BatchIndex { get; set; }

        static SaveMethodQuick Saves { get { return ProfileManager.InstanceQuick; } }
        static MovieManager Movies { get { return MovieManager.Instance; } }

        protected override void Init()
        {
            Project = new ProjectSave();
            Saves.Register(MovieFiles.ProjectKey, LoadProject, SaveProject, ResetProject, 1, false, false);
            ELoadResult result = Saves.LoadDataFromFile(MovieFiles.ProjectKey, false);
            if (result != ELoadResult.Ok)
            {
                MovieLog.Log.DebugFormat(MovieTexts.ProjectNotLoaded, result);
                ResetProject();
            }
        }

        // The file's callbacks are this manager's: they go with it.
        new void OnDestroy()
        {
            Saves.Unregister(MovieFiles.ProjectKey, false);
            base.OnDestroy();
        }

        void LoadProject(BinaryReader reader, int version)
        {
            ProjectSave project;
            VadaSerializerClass<ProjectSave>.Read(reader, out project);
            Project = project;
        }

        void SaveProject(BinaryWriter writer) { VadaSerializerClass<ProjectSave>.Write(writer, Project); }

        void ResetProject() { Project = new ProjectSave(); }

        public static ESaveResult Save()
        {
            SaveManager.ShowSaveAnimation();
            ESaveResult result = Saves.SaveDataToFile(MovieFiles.ProjectKey, false);
            SaveManager.HideSaveAnimation();
            Messenger.Broadcast((result == ESaveResult.Ok ? EBroadcastMessage.ProjectSaved : EBroadcastMessage.SaveFailed).ToString());
            return result;
        }

        public static int GetSoundBitRate() { return SoundBitRate; }

        public float GetOnionSkinOpacity() { return Project.OnionSkinOpacity; }
        public void ChangeOpacityConfig(float opacity) { Project.OnionSkinOpacity = opacity; }
        public bool IsDemoExtracted { get { return Project.IsDemoExtracted; } set { Project.IsDemoExtracted = value; } }
        // The demo's movie and sounds in the index (-1 and none without a demo).
        public int DemoMovieId { get { return Project.DemoMovieId; } }
        public List<int> DemoSoundIdsInProject { get { return Project.DemoSoundIds; } }

        public void SetDemo(int movieId, List<int> soundIds)
        {
            Project.DemoMovieId = movieId;
            Project.DemoSoundIds = new List<int>(soundIds);
        }

        public bool IsDemoInProject { get { return Project.DemoMovieId >= 0 && IsMovieInProject(Project.DemoMovieId); } }

        // The next id no movie (sound) of the index nor any file has, taken: no later one gets it.
        public int ReserveMovieId()
        {
            int id = FirstFree(Project.NextMovieId, i => IsMovieInProject(i) || Directory.Exists(MovieManager.GetMovieFolder(i)));
            Project.NextMovieId = id + 1;
            return id;
        }

        public int ReserveSoundId()
        {
            int id = FirstFree(Project.NextCustomSoundId, i => IsCustomSoundInProject(i) || File.Exists(CustomSoundManager.GetFilePath(i)));
            Project.NextCustomSoundId = id + 1;
            return id;
        }

        static int FirstFree(int from, System.Func<int, bool> taken)
        {
            while (taken(from))
                ++from;
            return from;
        }

        // ---- Movies in the index -------------------------------------------------------------

        public bool IsMovieInProject(int movieId) { return Project.MovieInfoList.ContainsKey(movieId); }
        public int GetMovieCount() { return Project.MovieInfoList.Count; }

        public List<int> GetMovieIdList()
        {
            List<int> ids = new List<int>(Project.MovieInfoList.Keys);
            ids.Sort();
            return ids;
        }

        public List<int> GetValidMovieIdList() { return GetMovieIdList().FindAll(id => File.Exists(MovieManager.GetMovieFilePath(id))); }
        public int GetValidMovieCount() { return GetValidMovieIdList().Count; }

        // The movie's summary, or null with one error naming the id.
        MovieSummary Summary(int movieId)
        {
            MovieSummary summary;
            if (Project.MovieInfoList.TryGetValue(movieId, out summary))
                return summary;
            MovieLog.Log.ErrorFormat(MovieTexts.MovieNotInProject, movieId);
            return null;
        }

        public string GetMovieTitle(int movieId) { MovieSummary s = Summary(movieId); return s == null ? null : s.Title; }

        public string GetMovieAuthor(int movieId, bool fromWorkingCopy)
        {
            MovieSummary s = Summary(movieId);
            return s == null ? null : fromWorkingCopy ? Project.MovieInfoTemp.Author : s.Author;
        }

        public string GetMovieThumbnailPath(int movieId) { MovieSummary s = Summary(movieId); return s == null ? null : s.ImagePath; }
        public bool GetIsMovieDraft(int movieId) { MovieSummary s = Summary(movieId); return s != null && s.IsDraft; }
        public int GetMovieTitleColor(int movieId) { MovieSummary s = Summary(movieId); return s == null ? 0 : s.TitleColor; }
        public int GetMovieAuthorColor(int movieId) { MovieSummary s = Summary(movieId); return s == null ? 0 : s.AuthorColor; }

        public void SetIsMovieDraft(int movieId, bool isDraft)
        {
            MovieSummary s = Summary(movieId);
            if (s != null)
                s.IsDraft = isDraft;
        }

        public void SetMovieThumbnail(int movieId, string imagePath)
        {
            MovieSummary s = Summary(movieId);
            MovieSave movie = Movies.LoadMovieById(movieId);
            if (s == null || movie == null)
                return;
            s.ImagePath = imagePath;
            movie.ImagePath = imagePath;
        }

        public void RenameMovie(int movieId, string title, int titleColor)
        {
            if (Summary(movieId) == null)
                return;
            Project.MovieInfoTemp.Title = title;
            Project.MovieInfoTemp.TitleColor = titleColor;
            SaveMovie(movieId, movie => movie.Title = title);
        }

        public void SetMovieAuthor(int movieId, string author, int authorColor)
        {
            if (Summary(movieId) == null)
                return;
            Project.MovieInfoTemp.Author = author;
            if (authorColor != 0)
                Project.MovieInfoTemp.AuthorColor = authorColor;
            SaveMovie(movieId, movie => movie.Author = author);
        }

        void SaveMovie(int movieId, System.Action<MovieSave> change)
        {
            MovieSave movie = Movies.LoadMovieById(movieId);
            if (movie == null)
                return;
            change(movie);
            Movies.Save(movie, !movie.IsRendered);
        }

        public void SetMovieTitleColor(int movieId, int color) { SetPosterColor(movieId, color, 0, s => s.TitleColor = color); }
        public void SetMovieAuthorColor(int movieId, int color) { SetPosterColor(movieId, color, 1, s => s.AuthorColor = color); }

        // The poster frame (frame 0 of the selected movie) shows the title on its first card and
        // the author on its second.
        void SetPosterColor(int movieId, int color, int card, System.Action<MovieSummary> setSummary)
        {
            MovieSummary s = Summary(movieId);
            if (s == null)
                return;
            setSummary(s);
            FrameSave poster = FrameManager.Instance.LoadFrameById(0);
            if (poster != null && poster.TextList.Count > card)
                poster.TextList[card].FontColor = color;
        }

        public void InitMovieInfoTemp(int movieId)
        {
            MovieSummary s = Summary(movieId);
            if (s == null)
                return;
            Project.MovieInfoTemp = new MovieSummary { Title = s.Title, TitleColor = s.TitleColor, Author = s.Author, AuthorColor = s.AuthorColor };
        }

        public void UpdateMovieInfo(int movieId, bool apply)
        {
            MovieSummary s = Summary(movieId);
            if (s == null)
                return;
            if (!apply)
            {
                Project.MovieInfoTemp = new MovieSummary();
                return;
            }
            s.Title = Project.MovieInfoTemp.Title;
            s.TitleColor = Project.MovieInfoTemp.TitleColor;
            s.Author = Project.MovieInfoTemp.Author;
            s.AuthorColor = Project.MovieInfoTemp.AuthorColor;
        }

        public void CreateMovie(string title, string author, int titleColor, int authorColor)
        {
            if (GetMovieCount() > MovieLimit)
                return;
            int movieId = Project.NextMovieId;
            Project.NextMovieId += 1;
            Project.MovieInfoList[movieId] = new MovieSummary { Id = movieId, Title = title, Author = author, TitleColor = titleColor, AuthorColor = authorColor, IsDraft = true };
            Movies.CreateMovie(movieId, title, author);
            Movies.SelectMovie(movieId);
            InitMovieInfoTemp(Movies.SelectedMovieId);
            Messenger.Broadcast(EBroadcastMessage.MovieCreated.ToString());
            Save();
        }

        public void ImportMovie(int movieId)
        {
            if (IsMovieInProject(movieId))
            {
                MovieLog.Log.ErrorFormat(MovieTexts.MovieAlreadyInProject, movieId);
                return;
            }
            if (GetMovieCount() > MovieLimit)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.ProjectFull, movieId);
                return;
            }
            if (!File.Exists(MovieManager.GetMovieFilePath(movieId)))
            {
                MovieLog.Log.ErrorFormat(MovieTexts.MovieFileMissing, movieId, MovieManager.GetMovieFilePath(movieId));
                return;
            }
            Movies.RegisterMovie(movieId);
            MovieSave movie = Movies.LoadMovieById(movieId);
            if (movie == null)
                return;
            Project.MovieInfoList[movieId] = new MovieSummary { Id = movieId, Title = movie.Title, Author = movie.Author, ImagePath = movie.ImagePath, IsDraft = !movie.IsRendered };
            if (movieId >= Project.NextMovieId)
                SetNextMovieId(movieId + 1);
        }

        public void DeleteMovie(int movieId)
        {
            Movies.DeleteMovie(movieId);
            Project.MovieInfoList.Remove(movieId);
            if (Project.DemoMovieId == movieId)
                Project.DemoMovieId = -1;
            Messenger.Broadcast<int>(EBroadcastMessage.MovieDeleted.ToString(), movieId);
            Save();
        }

        // Both ids and the folder move are checked before anything changes; on a failure the
        // index, the movie and its folder stay as they were.
        public bool ChangeMovieId(int oldId, int newId)
        {
            if (!IsMovieInProject(oldId) || IsMovieInProject(newId))
            {
                MovieLog.Log.ErrorFormat(MovieTexts.MovieIdNotChanged, oldId, newId);
                return false;
            }
            MovieSummary summary = Project.MovieInfoList[oldId];
            Project.MovieInfoList.Remove(oldId);
            summary.Id = newId;
            Project.MovieInfoList[newId] = summary;
            if (Movies.ChangeMovieId(oldId, newId))
            {
                if (Project.DemoMovieId == oldId)
                    Project.DemoMovieId = newId;
                Save();
                return true;
            }
            Project.MovieInfoList.Remove(newId);
            summary.Id = oldId;
            Project.MovieInfoList[oldId] = summary;
            return false;
        }

        public void SetNextMovieId(int id)
        {
            Project.NextMovieId = id;
            Save();
        }

        // ---- Recorded sounds in the index ----------------------------------------------------

        public int GetCustomSoundCount() { return Project.CustomSoundInfoList.Count; }
        public bool IsCustomSoundInProject(int soundId) { return Project.CustomSoundInfoList.ContainsKey(soundId); }
        public int[] GetCustomSoundIdList() { return new List<int>(Project.CustomSoundInfoList.Keys).ToArray(); }
        public string GetCustomSoundTitle(int soundId) { return Project.CustomSoundInfoList[soundId]; }

        public void SetNextSoundId(int id)
        {
            Project.NextCustomSoundId = id;
            Save();
        }

        static CustomSoundManager Sounds { get { return CustomSoundManager.Instance; } }

        public void CreateCustomSound(string title, AudioClip clip)
        {
            int soundId = Project.NextCustomSoundId;
            Project.NextCustomSoundId += 1;
            Sounds.CreateSound(soundId, title, clip);
            Project.CustomSoundInfoList[soundId] = title;
            Save();
        }

        // A file that cannot be read (its record then is the default one, id -1) or that holds
        // another id stays out of the index.
        public bool ImportCustomSound(int soundId)
        {
            Sounds.RegisterSound(soundId);
            CustomSoundSave sound = Sounds.LoadSoundById(soundId);
            if (sound.Id != soundId)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.SoundNotImported, soundId, sound.Id);
                return false;
            }
            Project.CustomSoundInfoList[sound.Id] = sound.Title;
            Sounds.SelectSound(soundId);
            if (soundId >= Project.NextCustomSoundId)
                SetNextSoundId(soundId + 1);
            Save();
            return true;
        }

        public void DeleteCustomSound(int soundId)
        {
            Sounds.DeleteSound(soundId);
            Project.CustomSoundInfoList.Remove(soundId);
            Project.DemoSoundIds.Remove(soundId);
            Save();
        }

        // The sound's file is moved first: when that is refused (an id not in the index, a new id
        // already in use, a file already at the new id) the index, the frames and the files stay
        // as they were. The frames of every movie that use the sound follow it; the last movie
        // visited stays selected. True when it was done.
        public bool ChangeSoundId(int oldId, int newId)
        {
            if (!IsCustomSoundInProject(oldId) || IsCustomSoundInProject(newId) || !Sounds.ChangeSoundId(oldId, newId))
            {
                MovieLog.Log.ErrorFormat(MovieTexts.SoundIdNotChanged, oldId, newId);
                return false;
            }
            Project.CustomSoundInfoList[newId] = Project.CustomSoundInfoList[oldId];
            Project.CustomSoundInfoList.Remove(oldId);
            int demo = Project.DemoSoundIds.IndexOf(oldId);
            if (demo >= 0)
                Project.DemoSoundIds[demo] = newId;
            foreach (int movieId in GetMovieIdList())
                RetargetFrameSounds(movieId, oldId.ToString(), newId.ToString());
            Save();
            return true;
        }

        static void RetargetFrameSounds(int movieId, string oldPath, string newPath)
        {
            FrameManager frames = FrameManager.Instance;
            Movies.SelectMovie(movieId);
            List<int> ids = Movies.GetFrameIdList(movieId);
            if (ids == null)
                return;
            foreach (int frameId in ids)
            {
                FrameSave frame = frames.LoadFrameById(frameId);
                if (frame != null && frame.AudioType == 0 && frame.AudioPath == oldPath)
                    frames.ChangeFrameSound(frameId, 0, newPath);
            }
            frames.SaveUnsavedModifications();
            frames.ClearFrameCache();
        }
    }
}
