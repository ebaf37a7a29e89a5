using System.Collections;
using System.Collections.Generic;
using System.IO;
using App;
using TolvarEngine;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace AppMovie
{
    // The frames of the selected movie: their save registrations, a cache of the records loaded
    // or created since the movie was selected, edit copies for the edit-frame screen, picture
    // replacement through temporary files, and the writes and deletions of a project save.
    // Every path without a movie id follows MovieManager's selection. Main thread; creation and
    // replacement are coroutines of this manager that callers wait for.
    public partial class FrameManager : MonoSingleton<FrameManager>
    {
        public int SelectedFrameId { get; private set; }
        public bool IsRegistered { get; private set; }
        public int RegisterId { get; private set; }
        public readonly Dictionary<int, FrameSave> FrameCache = new Dictionary<int, FrameSave>();
        public readonly Dictionary<int, FrameSave> EditedFrames = new Dictionary<int, FrameSave>();
        public FrameSave LoadedFrame { get; private set; }
        public FrameSave PendingSave { get; private set; }

        protected override void Init()
        {
            SelectedFrameId = -1;
            IsRegistered = false;
            RegisterId = -1;
        }

        // The registrations' callbacks are this manager's: they go with it.
        new void OnDestroy()
        {
            Unregister(RegisterId);
            base.OnDestroy();
        }

        static SaveMethodAdvanced Saves { get { return ProfileManager.InstanceAdvanced; } }

        static int SelectedMovieId { get { return MovieManager.IsInstantiated ? MovieManager.Instance.SelectedMovieId : -1; } }

        // ---- Paths ---------------------------------------------------------------------------

        public static string GetSavePath(int frameId) { return GetSavePath(SelectedMovieId, frameId); }

        public static string GetSavePath(int movieId, int frameId)
        {
            return string.Format(MovieFiles.FrameFolderFormat, MovieManager.GetSavePath(movieId), frameId);
        }

        public static string GetFolderPath(int frameId) { return GetFolderPath(SelectedMovieId, frameId); }

        public static string GetFolderPath(int movieId, int frameId)
        {
            return string.Format(MovieFiles.FolderFileFormat, ProfileManager.PersistentPath, GetSavePath(movieId, frameId), string.Empty);
        }

        public static string GetFrameFilePath(int frameId) { return Saves.PathOf(GetSavePath(frameId), MovieFiles.FrameFileName, false); }

        public static string GetFilename(bool thumbnail, bool temporary) { return FrameFiles.Filename(thumbnail, temporary); }

        public static string GetFilePath(int frameId, bool thumbnail, bool temporary) { return GetFilePath(SelectedMovieId, frameId, thumbnail, temporary); }

        public static string GetFilePath(int movieId, int frameId, bool thumbnail, bool temporary)
        {
            return GetFolderPath(movieId, frameId) + GetFilename(thumbnail, temporary);
        }

        public static string GetFileAudioTempPath(int frameId) { return GetFolderPath(frameId) + MovieFiles.AudioFileName; }

        // ---- Selection and registration ------------------------------------------------------

        public FrameSave SelectedFrame { get { return LoadFrameById(SelectedFrameId); } }

        public void SelectFrame(int id)
        {
            FrameSave frame = LoadFrameById(id);
            SelectedFrameId = frame == null ? -1 : frame.Id;
        }

        public void ClearSelectedFrameId() { SelectedFrameId = -1; }

        public void Register(int movieId)
        {
            foreach (int id in MovieManager.Instance.GetFrameIdList(movieId))
                RegisterFrame(movieId, id);
            RegisterId = movieId;
            IsRegistered = true;
        }

        // Exactly the registrations this manager made go, also those of frames that left the
        // frame list since: none of them may answer for a later frame of the same path.
        public void Unregister(int movieId)
        {
            foreach (RegistrationInfo info in m_Registered.Values)
                Saves.Unregister(info);
            m_Registered.Clear();
            IsRegistered = false;
            RegisterId = -1;
            ClearFrameCache();
        }

        readonly Dictionary<int, RegistrationInfo> m_Registered = new Dictionary<int, RegistrationInfo>();

        void RegisterFrame(int movieId, int frameId)
        {
            if (m_Registered.ContainsKey(frameId))
                return;
            RegistrationInfo info = GetRegistrationInfo(movieId, frameId);
            Saves.Register(info);
            m_Registered[frameId] = info;
        }

        void UnregisterFrame(int frameId)
        {
            RegistrationInfo info;
            if (!m_Registered.TryGetValue(frameId, out info))
                return;
            Saves.Unregister(info);
            m_Registered.Remove(frameId);
        }

        public RegistrationInfo GetRegistrationInfo(int frameId) { return GetRegistrationInfo(SelectedMovieId, frameId); }

        RegistrationInfo GetRegistrationInfo(int movieId, int frameId)
        {
            return new RegistrationInfo(GetSavePath(movieId, frameId), MovieFiles.FrameFileName, MovieFiles.FrameKey, LoadFrame, SaveFrame, ResetFrame, 1, false, false);
        }

        // ---- Loading and saving --------------------------------------------------------------

        public FrameSave LoadFrameById(int id)
        {
            FrameSave frame;
            if (EditedFrames.TryGetValue(id, out frame) || FrameCache.TryGetValue(id, out frame))
                return frame;
            LoadedFrame = null;
            ELoadResult result = Saves.LoadDataFromFile(GetSavePath(id), MovieFiles.FrameFileName, false);
            if (result == ELoadResult.Ok && LoadedFrame != null)
                return LoadedFrame;
            MovieLog.Log.ErrorFormat(MovieTexts.FrameNotLoaded, id, result);
            return null;
        }

        // Writes the frame's save file at once; a failed write tells every menu.
        public ESaveResult Save(FrameSave frame)
        {
            PendingSave = frame;
            SaveManager.ShowSaveAnimation();
            ESaveResult result = Saves.SaveDataToFile(GetSavePath(frame.Id), MovieFiles.FrameFileName, false);
            SaveManager.HideSaveAnimation();
            PendingSave = null;
            if (result != ESaveResult.Ok)
                Messenger.Broadcast(EBroadcastMessage.SaveFailed.ToString());
            return result;
        }

        // The record's own stored version is read; the registration's is not.
        void LoadFrame(BinaryReader reader, int version)
        {
            FrameSave frame;
            VadaSerializerClass<FrameSave>.Read(reader, out frame);
            LoadedFrame = frame;
            FrameCache[frame.Id] = frame;
        }

        void SaveFrame(BinaryWriter writer)
        {
            if (PendingSave == null)
            {
                MovieLog.Log.Error(MovieTexts.NothingPending);
                return;
            }
            VadaSerializerClass<FrameSave>.Write(writer, PendingSave);
            PendingSave = null;
        }

        void ResetFrame() { LoadedFrame = null; }

        public void ClearFrameCache() { FrameCache.Clear(); }

        public void RemoveFrameFromCache(int id)
        {
            if (!FrameCache.Remove(id))
                MovieLog.Log.ErrorFormat(MovieTexts.FrameNotCached, id);
        }

        // ---- Creating ------------------------------------------------------------------------

        // The save file and the pictures exist before the frame joins the cache.
        public IEnumerator CreateFrame(FrameSave frame, Texture2D picture)
        {
            RegisterFrame(SelectedMovieId, frame.Id);
            Save(frame);
            Coroutine writing = picture != null ? StartCoroutine(CreatePictureFile(frame.Id, picture, false)) : null;
            // Without a picture the frame is whole at once: no displayed frame is waited.
            if (writing != null)
                yield return writing;
            FrameCache[frame.Id] = frame;
        }

        public const int PosterDuration = 30;
        // Credits frames show for four seconds.
        public const int CreditsSeconds = 4;

        // Each of these makes its record and runs CreateFrame's routine as its own: one routine
        // less to start and to wait for.
        public IEnumerator CreateFrame(int id, string imagePath, bool isMoviePoster)
        {
            FrameSave frame = new FrameSave { Id = id, IsMoviePoster = isMoviePoster, Duration = isMoviePoster ? PosterDuration : 1, ImagePath = imagePath, ThumbnailPath = imagePath };
            return CreateFrame(frame, null);
        }

        public IEnumerator CreateFrame(int id, Texture2D picture, bool isMoviePoster)
        {
            FrameSave frame = new FrameSave { Id = id, IsMoviePoster = isMoviePoster, Duration = isMoviePoster ? PosterDuration : 1 };
            return CreateFrame(frame, picture);
        }

        public IEnumerator CreateCreditsFrame(int id, string imagePath, List<string> lines)
        {
            MovieSave movie = MovieManager.Instance.SelectedMovie;
            int framerate = movie == null ? RecordChecks.DefaultFramerate : movie.Framerate;
            FrameSave frame = new FrameSave { Id = id, CreditLines = lines, Duration = CreditsSeconds * framerate, ImagePath = imagePath };
            return CreateFrame(frame, null);
        }

        // ---- The edit transaction ------------------------------------------------------------

        public void EditFrame(int id)
        {
            if (!EditedFrames.ContainsKey(id))
            {
                FrameSave frame = LoadFrameById(id);
                if (frame != null)
                    EditedFrames[id] = new FrameSave(frame);
            }
            SelectedFrameId = id;
        }

        public void ApplyEditedFrames()
        {
            foreach (KeyValuePair<int, FrameSave> copy in EditedFrames)
            {
                if (FrameCache.ContainsKey(copy.Key))
                    FrameCache[copy.Key] = copy.Value;
                else
                    MovieLog.Log.ErrorFormat(MovieTexts.FrameNotCached, copy.Key);
            }
            ClearEditedFrames();
        }

        public void ClearEditedFrames() { EditedFrames.Clear(); }

        // ---- Changes (to the edit copy when there is one) ------------------------------------

        FrameSave Changing(int id)
        {
            FrameSave frame = LoadFrameById(id);
            if (frame != null)
                frame.HasUnsavedModifications = true;
            return frame;
        }

        public void ChangeFrameDuration(int id, int duration, bool holdForSoundLength)
        {
            FrameSave frame = Changing(id);
            if (frame == null)
                return;
            frame.Duration = duration;
            frame.HoldForSoundLength = holdForSoundLength;
        }

        public void ChangeFrameSound(int id, int audioType, string audioPath)
        {
            FrameSave frame = Changing(id);
            if (frame == null)
                return;
            frame.AudioType = audioPath == string.Empty ? RecordChecks.NoAudio : audioType;
            frame.AudioPath = audioPath;
        }

        public void AddOrUpdateTextField(int id, TextData text)
        {
            FrameSave frame = Changing(id);
            if (frame != null && !frame.TextList.Exists(card => ReferenceEquals(card, text)))
                frame.TextList.Add(text);
        }

        public void RemoveTextField(int id, TextData text)
        {
            FrameSave frame = Changing(id);
            if (frame != null)
                frame.TextList.RemoveAll(card => ReferenceEquals(card, text));
        }

        public void RemoveAllTextFields(int id)
        {
            FrameSave frame = LoadFrameById(id);
            if (frame == null)
                return;
            foreach (TextData text in new List<TextData>(frame.TextList))
                RemoveTextField(id, text);
        }

        public void SaveFrameAdjustement(int id, float brightness, float contrast, float hue, float saturation)
        {
            FrameSave frame = Changing(id);
            if (frame == null)
                return;
            frame.Brightness = brightness;
            frame.Contrast = contrast;
            frame.Hue = hue;
            frame.Saturation = saturation;
        }

        public void MarkAsImported(int id, bool imported)
        {
            FrameSave frame = Changing(id);
            if (frame != null)
                frame.IsImported = imported;
        }

        // ---- Queries -------------------------------------------------------------------------

        bool Ask(int id, System.Predicate<FrameSave> question)
        {
            FrameSave frame = LoadFrameById(id);
            return frame != null && question(frame);
        }

        public bool HasFrameToReplace(int id) { return Ask(id, f => f.MarkedForReplace); }
        public bool HasText(int id) { return Ask(id, f => f.TextList.Count > 0); }
        public bool HasSound(int id) { return Ask(id, f => f.AudioType != RecordChecks.NoAudio); }
        public bool HasAdjustments(int id) { return Ask(id, f => f.HasAdjustments); }
        public bool IsFrameAdjusted(int id) { return HasAdjustments(id); }

        // A credits frame of the cache (credit lines are never stored, so only cached frames
        // can be credits frames); no file is loaded.
        public bool IsCachedCreditsFrame(int id)
        {
            FrameSave frame;
            return FrameCache.TryGetValue(id, out frame) && frame.HasCredits;
        }

        // ---- Replacing -----------------------------------------------------------------------

        public void MarkFrameForReplacement(int id, bool mark)
        {
            FrameSave frame = LoadFrameById(id);
            if (frame == null)
                return;
            if (mark)
            {
                frame.MarkedForReplace = true;
                frame.HasUnsavedModifications = true;
                MovieManager.Instance.IsInReplacing = true;
                return;
            }
            DeleteReplaceTempFrame(id);
            frame.MarkedForReplace = false;
        }

        public IEnumerator ReplaceFrame(int id, string imagePath)
        {
            FrameSave frame = LoadFrameById(id);
            if (frame != null)
            {
                frame.ImagePath = imagePath;
                frame.ThumbnailPath = imagePath;
            }
            yield return null;
        }

        public IEnumerator ReplaceFrame(int id, Texture2D picture)
        {
            FrameSave frame = LoadFrameById(id);
            if (frame == null)
                yield break;
            frame.ImagePath = string.Empty;
            frame.ThumbnailPath = string.Empty;
            yield return StartCoroutine(CreatePictureFile(id, picture, true));
        }

        // A frame's picture as it was before a replacement, to give back when the replacement is
        // given up after it was made: the frame's picture names, no temporary pair, and nothing
        // pending, so that the next save neither writes the temporary picture over the frame's
        // nor takes the frame for changed.
        public sealed class KeptPicture
        {
            public int FrameId;
            public string ImagePath;
            public string ThumbnailPath;
        }

        public KeptPicture KeepPicture(int id)
        {
            FrameSave frame = LoadFrameById(id);
            return frame == null ? null : new KeptPicture { FrameId = id, ImagePath = frame.ImagePath, ThumbnailPath = frame.ThumbnailPath };
        }

        public void RestorePicture(KeptPicture earlier)
        {
            if (earlier == null)
                return;
            DeleteReplaceTempFrame(earlier.FrameId);
            FrameSave frame = LoadFrameById(earlier.FrameId);
            if (frame == null)
                return;
            frame.ImagePath = earlier.ImagePath;
            frame.ThumbnailPath = earlier.ThumbnailPath;
            // The unsaved flag stays: other edits made to the frame before may still wait for the
            // next save, which then writes the frame with its earlier picture.
            frame.MarkedForReplace = false;
        }

        public static void DeleteReplaceTempFrame(int id)
        {
            DeleteFile(GetFilePath(id, false, true));
            DeleteFile(GetFilePath(id, true, true));
        }

        public void OverwriteFrameByReplace(int id)
        {
            FrameSave frame = LoadFrameById(id);
            if (frame == null)
                return;
            if (!frame.IsLocalImage)
            {
                DeleteFile(GetFilePath(id, false, false));
                DeleteFile(GetFilePath(id, true, false));
                return;
            }
            FrameFiles.MoveTemporaryOver(GetFolderPath(id));
        }

        // ---- Deleting ------------------------------------------------------------------------

        public void MarkFrameForSuppression(int id)
        {
            FrameSave frame;
            if (!FrameCache.TryGetValue(id, out frame))
            {
                MovieLog.Log.ErrorFormat(MovieTexts.FrameNotCached, id);
                return;
            }
            frame.HasUnsavedModifications = true;
            frame.MarkedForSuppression = true;
        }

        public void DeleteFrame(int id)
        {
            string folder = GetFolderPath(id);
            try
            {
                Directory.Delete(folder, true);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.ErrorFormat(MovieTexts.FolderNotDeleted, folder, e.Message);
            }
            FrameCache.Remove(id);
            UnregisterFrame(id);
            if (SelectedFrameId == id)
                SelectedFrameId = -1;
        }

        public static void DeleteFile(string path)
        {
            try
            {
                if (File.Exists(path))
                    File.Delete(path);
            }
            catch (System.Exception e)
            {
                MovieLog.Log.DebugFormat(MovieTexts.FileNotDeleted, path, e.Message);
            }
        }

        // A frame whose write fails keeps its flags, so the next project save tries it again.
        public void SaveUnsavedModifications()
        {
            foreach (FrameSave frame in new List<FrameSave>(FrameCache.Values))
            {
                if (!frame.HasUnsavedModifications)
                    continue;
                if (frame.MarkedForSuppression)
                {
                    DeleteFrame(frame.Id);
                    continue;
                }
                if (frame.MarkedForReplace)
                    OverwriteFrameByReplace(frame.Id);
                if (Save(frame) != ESaveResult.Ok)
                    continue;
                frame.HasUnsavedModifications = false;
                frame.MarkedForReplace = false;
            }
        }
    }
}
