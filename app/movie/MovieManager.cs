using System.Collections;
using System.Collections.Generic;
using System.IO;
using App;
using AppNative;
using AppSound;
using TolvarEngine;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace AppMovie
{
    // The movies of the project: their save registrations, a cache of the records loaded or
    // created, the selection that every frame path follows, saves that keep the index's draft
    // flag in step, the frame list and its undo, durations and frame rate, credits frames,
    // output names and export estimates. Main thread; frame creation, duration and rate changes
    // and credits generation are coroutines of this manager.
    public class MovieManager : MonoSingleton<MovieManager>
    {
        // Bytes an exported movie and an exported PDF take per frame, for the free-space check.
        public const long EstimatedMovieBytesPerFrame = 40000;
        public const long EstimatedPdfBytesPerFrame = 110000;
        // The background of credits frames.
        public const int CreditsBackgroundCategory = 2;
        // A spacer after each credits section lasts 0.6 s, truncated to whole video frames.
        public const float SpacerSeconds = 0.6f;

        public int SelectedMovieId { get; private set; }
        public bool IsInReplacing { get; set; }
        public readonly Dictionary<int, MovieSave> MovieCache = new Dictionary<int, MovieSave>();
        public readonly Dictionary<int, RegistrationInfo> Registrations = new Dictionary<int, RegistrationInfo>();
        public MovieSave LoadedMovie { get; private set; }
        public MovieSave PendingSave { get; private set; }
        // Movies whose record could not be read, reported once each: the screens ask for a
        // movie many times a frame. A movie leaves the set once it is read again.
        readonly HashSet<int> unreadableMovies = new HashSet<int>();

        static SaveMethodAdvanced Saves { get { return ProfileManager.InstanceAdvanced; } }
        static FrameManager Frames { get { return FrameManager.Instance; } }

        protected override void Init()
        {
            SelectedMovieId = -1;
            if (ProjectManager.IsInstantiated)
            {
                foreach (int id in ProjectManager.Instance.GetMovieIdList())
                {
                    RegisterMovie(id);
                    MovieFiles.RemoveLeftovers(id);
                }
            }
        }

        // The registrations' callbacks are this manager's: they go with it.
        new void OnDestroy()
        {
            foreach (RegistrationInfo info in Registrations.Values)
                Saves.Unregister(info);
            Registrations.Clear();
            base.OnDestroy();
        }

        // ---- Paths ---------------------------------------------------------------------------

        public static string GetSavePath(int movieId) { return string.Format(MovieFiles.MovieFolderFormat, movieId); }

        public static string GetMovieFolder(int movieId)
        {
            return string.Format(MovieFiles.FolderFileFormat, ProfileManager.PersistentPath, GetSavePath(movieId), string.Empty);
        }

        public static string GetMovieFilePath(int movieId) { return Saves.PathOf(GetSavePath(movieId), MovieFiles.MovieFileName, false); }
        public static string GetOutputFolder(int movieId) { return GetMovieFolder(movieId) + MovieFiles.OutputFolderName; }
        public static string GetMovieTitleForFilename(int movieId) { return MovieFiles.MovieFilePrefix + movieId; }
        public static string GetMovieExtension() { return MovieFiles.VideoExtension; }

        public static string GetMovieFilename(int movieId, bool temporary, bool mixed)
        {
            string markers = temporary ? MovieFiles.TemporaryMovieMarker + (mixed ? MovieFiles.MixedSoundMarker : string.Empty) : string.Empty;
            return GetMovieTitleForFilename(movieId) + markers + GetMovieExtension();
        }

        public static string GetMovieFullPath(int movieId) { return GetOutputFolder(movieId) + GetMovieFilename(movieId, false, false); }
        public static string GetTempMovieFullPath(int movieId) { return GetOutputFolder(movieId) + GetMovieFilename(movieId, true, false); }
        public static string GetTempMixedMovieFullPath(int movieId) { return GetOutputFolder(movieId) + GetMovieFilename(movieId, true, true); }

        // ---- Registration and selection ------------------------------------------------------

        public void RegisterMovie(int movieId) { Saves.Register(GetRegistrationInfo(movieId)); }

        public RegistrationInfo GetRegistrationInfo(int movieId)
        {
            RegistrationInfo info;
            if (!Registrations.TryGetValue(movieId, out info))
            {
                info = new RegistrationInfo(GetSavePath(movieId), MovieFiles.MovieFileName, MovieFiles.MovieKey, LoadMovie, SaveMovie, ResetSelectedMovie, 1, false, false);
                Registrations[movieId] = info;
            }
            return info;
        }

        public MovieSave SelectedMovie { get { return LoadMovieById(SelectedMovieId); } }

        void UnregisterFrames()
        {
            if (Frames.IsRegistered)
                Frames.Unregister(Frames.RegisterId);
        }

        public void SelectMovie(int movieId)
        {
            UnregisterFrames();
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null)
                return;
            SelectedMovieId = movie.Id;
            Frames.Register(movieId);
        }

        public void ResetSelectedMovie()
        {
            UnregisterFrames();
            Frames.ClearSelectedFrameId();
            Frames.ClearFrameCache();
            SelectedMovieId = -1;
        }

        // ---- Loading and saving --------------------------------------------------------------

        public MovieSave LoadMovieById(int movieId)
        {
            MovieSave movie;
            if (MovieCache.TryGetValue(movieId, out movie))
                return movie;
            LoadedMovie = null;
            ELoadResult result = Saves.LoadDataFromFile(GetSavePath(movieId), MovieFiles.MovieFileName, false);
            if (result == ELoadResult.Ok && LoadedMovie != null)
            {
                unreadableMovies.Remove(movieId);
                return LoadedMovie;
            }
            if (unreadableMovies.Add(movieId))
                MovieLog.Log.ErrorFormat(MovieTexts.MovieNotLoaded, movieId, result);
            ResetSelectedMovie();
            return null;
        }

        // The index is written first, with the draft flag. Nothing is saved for no movie.
        // The movie's record alone, without the saving animation and the index's draft flag: a
        // frame just shot reaches the stored movie with its picture, so a kill before the
        // screen's own save leaves no frame whose files no movie lists. A failure is left to the
        // screen's own save, which reports it.
        public ESaveResult SaveFrameList(MovieSave movie)
        {
            if (movie == null)
                return ESaveResult.MissingSaveMethod;
            PendingSave = movie;
            ESaveResult result = Saves.SaveDataToFile(GetSavePath(movie.Id), MovieFiles.MovieFileName, false);
            PendingSave = null;
            return result;
        }

        public ESaveResult Save(MovieSave movie, bool isDraft)
        {
            if (movie == null)
            {
                MovieLog.Log.Error(MovieTexts.NoMovieToSave);
                return ESaveResult.MissingSaveMethod;
            }
            PendingSave = movie;
            if (!Directory.Exists(GetOutputFolder(movie.Id)))
                CreateFolder(GetOutputFolder(movie.Id));
            if (isDraft)
            {
                movie.IsRendered = false;
                movie.IsPDFExported = false;
            }
            if (ProjectManager.IsInstantiated)
            {
                ProjectManager.Instance.SetIsMovieDraft(movie.Id, isDraft);
                ProjectManager.Save();
            }
            SaveManager.ShowSaveAnimation();
            ESaveResult result = Saves.SaveDataToFile(GetSavePath(movie.Id), MovieFiles.MovieFileName, false);
            SaveManager.HideSaveAnimation();
            PendingSave = null;
            if (result != ESaveResult.Ok)
                Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
            return result;
        }

        void LoadMovie(BinaryReader reader, int version)
        {
            MovieSave movie;
            VadaSerializerClass<MovieSave>.Read(reader, out movie);
            LoadedMovie = movie;
            MovieCache[movie.Id] = movie;
        }

        // Credits frames live only while an export runs: they never reach the stored list.
        void SaveMovie(BinaryWriter writer)
        {
            MovieSave movie = PendingSave;
            if (movie == null)
            {
                MovieLog.Log.Error(MovieTexts.NothingPending);
                return;
            }
            List<int> live = movie.FrameIdList;
            movie.FrameIdList = FrameManager.IsInstantiated ? live.FindAll(id => !Frames.IsCachedCreditsFrame(id)) : live;
            try
            {
                VadaSerializerClass<MovieSave>.Write(writer, movie);
            }
            finally
            {
                movie.FrameIdList = live;
                PendingSave = null;
            }
        }

        public static void CreateFolder(string path)
        {
            try
            {
                if (!Directory.Exists(path))
                    Directory.CreateDirectory(path);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.FolderNotCreated, path, e.Message);
            }
        }

        public void ClearMovieFromCache(int movieId) { MovieCache.Remove(movieId); }
        public void ClearMovieCache() { MovieCache.Clear(); }

        // ---- Creating, deleting and renumbering ----------------------------------------------

        public void CreateMovie(int movieId, string title, string author)
        {
            UnregisterFrames();
            RegisterMovie(movieId);
            MovieSave movie = new MovieSave { Id = movieId, Title = title ?? string.Empty, Author = author ?? string.Empty };
            MovieCache[movieId] = movie;
            Save(movie, true);
            CreateFolder(GetOutputFolder(movieId));
            Frames.Register(movieId);
        }

        // The registration goes too: a movie imported again under the same id (the demo) registers
        // anew, and two registrations of one file would make every later save of it fail.
        public void DeleteMovie(int movieId)
        {
            UnregisterFrames();
            ClearMovieFromCache(movieId);
            RegistrationInfo info;
            if (Registrations.TryGetValue(movieId, out info))
            {
                Saves.Unregister(info);
                Registrations.Remove(movieId);
            }
            string folder = GetMovieFolder(movieId);
            try
            {
                if (Directory.Exists(folder))
                    Directory.Delete(folder, true);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.FolderNotDeleted, folder, e.Message);
            }
            SelectedMovieId = -1;
        }

        // Everything is checked, and the folder moved, before anything is re-keyed: a move
        // that fails (a folder already at the new id) changes nothing. True when it was done.
        public bool ChangeMovieId(int oldId, int newId)
        {
            MovieSave movie = LoadMovieById(oldId);
            string from = GetMovieFolder(oldId), to = GetMovieFolder(newId);
            if (movie == null || MovieCache.ContainsKey(newId) || Directory.Exists(to) || !Directory.Exists(from))
            {
                MovieLog.Log.ErrorFormat(MovieTexts.MovieIdNotChanged, oldId, newId);
                return false;
            }
            try
            {
                Directory.Move(from, to);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.FolderNotMoved, from, to, e.Message);
                return false;
            }
            if (SelectedMovieId == oldId)
                ResetSelectedMovie();
            movie.Id = newId;
            MovieCache.Remove(oldId);
            MovieCache[newId] = movie;
            Saves.Unregister(GetRegistrationInfo(oldId));
            Registrations.Remove(oldId);
            RegisterMovie(newId);
            Save(movie, !movie.IsRendered);
            return true;
        }

        // ---- The frame list ------------------------------------------------------------------

        public List<int> GetFrameIdList(int movieId)
        {
            MovieSave movie = LoadMovieById(movieId);
            return movie == null ? null : movie.FrameIdList;
        }

        public int GetFrameCount(int movieId) { List<int> list = GetFrameIdList(movieId); return list == null ? 0 : list.Count; }

        public int GetFirstFrameId(int movieId)
        {
            List<int> list = GetFrameIdList(movieId);
            return list == null || list.Count == 0 ? -1 : list[0];
        }

        public List<int> GetValidFrameIdList(int movieId)
        {
            List<int> list = GetFrameIdList(movieId);
            return list == null ? new List<int>() : list.FindAll(id => File.Exists(FrameManager.GetFrameFilePath(id)));
        }

        public int GetValidFrameCount(int movieId) { return GetValidFrameIdList(movieId).Count; }

        public static void UpdateFrameCount(int movieId)
        {
            MovieSave movie = Instance.LoadMovieById(movieId);
            if (movie == null)
                return;
            int total = 0;
            foreach (int id in movie.FrameIdList)
            {
                FrameSave frame = Frames.LoadFrameById(id);
                if (frame != null)
                    total += frame.Duration;
            }
            movie.TotalFrameCount = total;
            movie.Duration = (float)total / movie.Framerate;
        }

        public Coroutine CreateFrame(int movieId, string imagePath, System.Action<FrameSave> callback, bool isMoviePoster, List<string> creditLines)
        {
            return StartCoroutine(InternalCreateFrame(LoadMovieById(movieId), imagePath, null, callback, isMoviePoster, creditLines));
        }

        public Coroutine CreateFrame(int movieId, Texture2D picture, System.Action<FrameSave> callback, bool isMoviePoster)
        {
            return StartCoroutine(InternalCreateFrame(LoadMovieById(movieId), string.Empty, picture, callback, isMoviePoster, null));
        }

        // The new frame goes right after the selected one, or first when none is selected.
        // Without a movie or anything to make the frame from, no id is taken and the callback
        // hears null, so that the caller can tell the child and let them try again.
        public IEnumerator InternalCreateFrame(MovieSave movie, string imagePath, Texture2D picture, System.Action<FrameSave> callback, bool isMoviePoster, List<string> creditLines)
        {
            if (movie == null || (creditLines == null && string.IsNullOrEmpty(imagePath) && picture == null))
            {
                MovieLog.Log.Warn(MovieTexts.NothingToMakeAFrameFrom);
                FunctionUtil.SafeInvoke(callback, (FrameSave)null);
                yield break;
            }
            int newId = movie.NextFrameId;
            movie.NextFrameId += 1;
            int position = movie.FrameIdList.IndexOf(Frames.SelectedFrameId);
            Coroutine creating;
            if (creditLines != null)
                creating = StartCoroutine(Frames.CreateCreditsFrame(newId, imagePath, creditLines));
            else if (string.IsNullOrEmpty(imagePath) && picture != null)
                creating = StartCoroutine(Frames.CreateFrame(newId, picture, isMoviePoster));
            else
                creating = StartCoroutine(Frames.CreateFrame(newId, imagePath, isMoviePoster));
            // A frame without a picture to write is made at once (no coroutine is left to wait
            // for); yielding the missing one would wait a displayed frame for nothing.
            if (creating != null)
                yield return creating;
            Frames.SelectFrame(newId);
            movie.FrameIdList.Insert(position + 1, newId);
            UpdateFrameCount(movie.Id);
            FunctionUtil.SafeInvoke(callback, Frames.LoadFrameById(newId));
        }

        // The movie is read first: a movie that does not read keeps its frames' files, since its
        // list could not be told that one went.
        public void DeleteFrame(int movieId, int frameId)
        {
            List<int> list = GetFrameIdList(movieId);
            if (list == null || !Directory.Exists(FrameManager.GetFolderPath(frameId)))
                return;
            Frames.DeleteFrame(frameId);
            list.Remove(frameId);
            UpdateFrameCount(movieId);
        }

        public void MarkFrameForSuppression(int movieId, int frameId)
        {
            List<int> list = GetFrameIdList(movieId);
            if (list == null)
                return;
            Frames.MarkFrameForSuppression(frameId);
            list.Remove(frameId);
            UpdateFrameCount(movieId);
        }

        public void DeleteUnsavedFrames(int movieId)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null)
                return;
            for (int id = movie.LastSavedFrameId; id < movie.NextFrameId; ++id)
                DeleteFrame(movieId, id);
        }

        public void RestoreFrameOrder(int movieId)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie != null)
                movie.FrameIdList = new List<int>(movie.OriginalFrameIdList);
        }

        // A movie that does not read has no frames to go over.
        List<int> FrameIdsOrNone(int movieId) { return GetFrameIdList(movieId) ?? new List<int>(); }

        public void ClearReplacementMark(int movieId)
        {
            foreach (int id in FrameIdsOrNone(movieId))
                Frames.MarkFrameForReplacement(id, false);
        }

        public void DeleteReplaceTempFrames(int movieId)
        {
            foreach (int id in FrameIdsOrNone(movieId))
                FrameManager.DeleteReplaceTempFrame(id);
        }

        // ---- Durations and frame rate --------------------------------------------------------

        // Changes that may wait on a sound's load run here, so they outlive the screen that asked;
        // a save made while one is still waiting is made again once the last one has landed, or
        // the files would keep the old lengths and total.
        int m_ChangesInFlight;
        bool m_SaveWhenChangesLand;

        public bool ChangesInFlight { get { return m_ChangesInFlight > 0; } }

        public void StartChange(IEnumerator change)
        {
            StartCoroutine(RunChange(change));
        }

        IEnumerator RunChange(IEnumerator change)
        {
            ++m_ChangesInFlight;
            yield return StartCoroutine(change);
            if (--m_ChangesInFlight == 0 && m_SaveWhenChangesLand)
            {
                m_SaveWhenChangesLand = false;
                SaveProjectFiles();
            }
        }

        // The project, the selected movie and the frames changed since the last save, after the
        // free-space check; made again when changes still waiting land.
        public void SaveProjectFiles()
        {
            if (!DeviceManager.CheckFreeSpace())
                return;
            ProjectManager.Save();
            Save(LoadMovieById(SelectedMovieId), true);
            Frames.SaveUnsavedModifications();
            if (ChangesInFlight)
                m_SaveWhenChangesLand = true;
        }

        // A frame that holds for its sound lasts as many video frames as its sound at the
        // movie's rate. A sound with no length (looping music, or no audio manager) gives 1,
        // with a warning, rather than keeping a length that no longer fits.
        public IEnumerator ChangeFrameDuration(int movieId, FrameSave frame, int duration, bool holdForSoundLength)
        {
            if (holdForSoundLength)
            {
                int length = 0;
                if (ZELAudioManager.IsInstantiated)
                {
                    ZELAudioManager audio = ZELAudioManager.Instance;
                    yield return StartCoroutine(audio.LoadAudioInfo(frame.AudioType, frame.AudioPath));
                    SoundInfo sound = audio.LoadedAudio as SoundInfo;
                    MovieSave movie = LoadMovieById(movieId);
                    if (sound != null && movie != null)
                        length = sound.GetFrameCountDuration(movie.Framerate);
                }
                if (length < 1)
                {
                    MovieLog.Log.WarnFormat(MovieTexts.SoundLengthUnknown, frame.Id, frame.AudioPath);
                    length = 1;
                }
                duration = length;
            }
            Frames.ChangeFrameDuration(frame.Id, duration, holdForSoundLength);
            UpdateFrameCount(movieId);
        }

        public Coroutine ChangeFrameSound(int movieId, int frameId, int audioType, string audioPath)
        {
            Frames.ChangeFrameSound(frameId, audioType, audioPath);
            FrameSave frame = Frames.LoadFrameById(frameId);
            if (frame == null || !frame.HoldForSoundLength)
                return null;
            return StartCoroutine(ChangeFrameDuration(movieId, frame, 1, frame.AudioType != RecordChecks.NoAudio));
        }

        public IEnumerator ChangeMovieSpeed(int movieId, int framerate)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null || framerate == movie.Framerate)
                yield break;
            movie.Framerate = RecordChecks.Framerate(framerate, movieId);
            foreach (int id in new List<int>(movie.FrameIdList))
            {
                FrameSave frame = Frames.LoadFrameById(id);
                if (frame != null && frame.HoldForSoundLength)
                    yield return StartCoroutine(ChangeFrameDuration(movieId, frame, 1, true));
            }
            UpdateFrameCount(movieId);
        }

        // ---- Movie settings and export -------------------------------------------------------

        // A movie that does not read (its load reported it) takes no setting and has no poster.
        public void ChangeMovieFilter(int movieId, int filter)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie != null)
                movie.Filter = filter;
        }

        public int GetSelectedMoviePosterId(int movieId)
        {
            MovieSave movie = LoadMovieById(movieId);
            return movie == null ? MovieSave.NoPoster : movie.SelectedMoviePosterId;
        }

        public void AddQuarrowMusic(int movieId, string path)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null)
                return;
            movie.MusicPath = path;
            movie.MusicType = path == string.Empty ? RecordChecks.NoAudio : 2;
        }

        public void MovieRenderComplete(int movieId)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null)
                return;
            movie.IsRendered = true;
            Save(movie, false);
        }

        public void PDFRenderComplete(int movieId)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null)
                return;
            movie.IsPDFExported = true;
            Save(movie, false);
        }

        public void PlayMovie()
        {
            Handheld.PlayFullScreenMovie(string.Format(MovieFiles.LocalFileUrlFormat, GetMovieFullPath(SelectedMovieId)), Color.black, (FullScreenMovieControlMode)0, (FullScreenMovieScalingMode)1);
        }

        public long GetEstimatedMovieSize(int movieId) { return GetFrameCount(movieId) * EstimatedMovieBytesPerFrame; }
        public long GetEstimatedPdfSize(int movieId) { return GetFrameCount(movieId) * EstimatedPdfBytesPerFrame; }

        // ---- Credits frames ------------------------------------------------------------------

        public static int SpacerDuration(int framerate) { return (int)(framerate * SpacerSeconds); }

        string CreditsBackground()
        {
            BuiltInImage background = Frames.BuiltInImages.Find(image => image.Category == CreditsBackgroundCategory);
            return background == null || background.Image == null ? string.Empty : background.Image.ResourcesName;
        }

        // One frame per section with names (its heading and names), each followed by a spacer
        // when asked. A header that ends the list is a section without names.
        public IEnumerator GenerateCreditsFrames(int movieId, bool addSpacers)
        {
            MovieSave movie = LoadMovieById(movieId);
            if (movie == null)
                yield break;
            if (movie.FrameIdList.Count > 0)
                Frames.SelectFrame(movie.FrameIdList[movie.FrameIdList.Count - 1]);
            List<CreditEntryData> entries = movie.CreditEntries;
            List<string> lines = new List<string>();
            bool skip = false;
            string background = CreditsBackground();
            for (int i = 0; i <= entries.Count; ++i)
            {
                if (i == entries.Count)
                {
                    Coroutine last = StartCoroutine(FlushCredits(movie, background, lines, addSpacers));
                    if (last != null)
                        yield return last;
                    break;
                }
                CreditEntryData entry = entries[i];
                bool sectionWithNames = entry.IsHeader && i + 1 < entries.Count && entries[i + 1].IsInUse;
                if (entry.IsHeader ? !sectionWithNames : !entry.IsInUse)
                    continue;
                if (entry.IsHeader)
                {
                    Coroutine flushing = StartCoroutine(FlushCredits(movie, background, lines, addSpacers));
                    if (flushing != null)
                        yield return flushing;
                    skip = !entry.IsInUse;
                }
                if (!skip)
                    lines.Add(entry.Text);
            }
        }

        IEnumerator FlushCredits(MovieSave movie, string background, List<string> lines, bool addSpacers)
        {
            if (lines.Count == 0)
                yield break;
            Coroutine credits = StartCoroutine(InternalCreateFrame(movie, background, null, null, false, new List<string>(lines)));
            if (credits != null)
                yield return credits;
            if (addSpacers)
            {
                Coroutine spacer = StartCoroutine(InternalCreateFrame(movie, background, null, null, false, new List<string> { string.Empty, string.Empty }));
                if (spacer != null)
                    yield return spacer;
                Frames.SelectedFrame.Duration = SpacerDuration(movie.Framerate);
                UpdateFrameCount(movie.Id);
            }
            lines.Clear();
        }

        public void DeleteCreditsFrames(int movieId)
        {
            List<int> credits = FrameIdsOrNone(movieId).FindAll(id => Frames.IsCachedCreditsFrame(id));
            foreach (int id in credits)
                DeleteFrame(movieId, id);
        }
    }
}
