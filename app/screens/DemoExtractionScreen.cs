using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using App;
using AppMovie;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppScreens
{
    // The demo popup's screen: shows no button and turns its waiting animation while the older
    // demo is removed and the archive unpacked, then registers the demo movie and sounds and runs
    // the popup's confirm command, which closes it. A failed extraction leaves the demo recorded
    // as not extracted, so the menus offer it again.
    public class DemoExtractionScreen : PopupScreen
    {
        public const int DemoMovieId = 0;

        public GameObject rotatingObject;
        public List<AnimationStep> animationSteps = new List<AnimationStep>();
        public ZipFileLoader zipLoader;
        public TweenRotation currentTween;
        public int stepIndex;
        public PopupCommand heldCommand;

        static ProjectManager Project { get { return ProjectManager.Instance; } }

        public override void InitializeButtons()
        {
            int held = data.CommandList.FindIndex(command => command != null && command.tag == AppUiTexts.ConfirmTag);
            if (held >= 0)
            {
                heldCommand = data.CommandList[held];
                data.CommandList.RemoveAt(held);
            }
            base.InitializeButtons();
        }

        protected override void Start()
        {
            base.Start();
            ProcessCurrentAnimationStep();
            ExtractDemo();
        }

        public void ProcessCurrentAnimationStep()
        {
            if (rotatingObject == null || stepIndex >= animationSteps.Count)
                return;
            AnimationStep step = animationSteps[stepIndex];
            currentTween = TweenRotation.Begin(rotatingObject, step.Duration, Quaternion.Euler(step.Rotation));
            if (step.Curve != null)
                currentTween.animationCurve = step.Curve;
        }

        public void OnAnimationStepFinished()
        {
            if (animationSteps.Count == 0)
                return;
            stepIndex = (stepIndex + 1) % animationSteps.Count;
            ProcessCurrentAnimationStep();
        }

        // The archive's ids: its movie and its recorded sounds.
        static readonly int[] ArchiveMovieIds = { DemoMovieId };
        static readonly int[] ArchiveSoundIds = ProjectManager.DemoSoundIds;

        // The user's items that stood at the archive's ids, each moved to a free id while the
        // demo is unpacked there (original id -> where it waits).
        readonly List<KeyValuePair<int, int>> movedMovies = new List<KeyValuePair<int, int>>();
        readonly List<KeyValuePair<int, int>> movedSounds = new List<KeyValuePair<int, int>>();

        // The older demo goes, wherever it is. A movie or sound of the user's at the archive's
        // ids is never overwritten: it moves aside to a free id, the demo is unpacked, then the
        // demo takes free ids of its own and the user's items come back to theirs. On an empty
        // folder nothing moves and the demo keeps the archive's ids.
        public void ExtractDemo()
        {
            RemoveOlderDemo();
            if (!MoveAside(DemoMovieId, MovieTaken, () => Reserve(Project.ReserveMovieId, ArchiveMovieIds), MoveMovie, movedMovies) ||
                !ArchiveSoundIds.All(id => MoveAside(id, SoundTaken, () => Reserve(Project.ReserveSoundId, ArchiveSoundIds), MoveSound, movedSounds)))
            {
                ScreensLog.Log.Error(ScreensTexts.DemoSlotsNotFreed);
                ExtractionCallback(true);
                return;
            }
            // The demo's files go where the project's saves are read from.
            if (string.IsNullOrEmpty(zipLoader.targetFolder))
                zipLoader.targetFolder = ProfileManager.PersistentPath;
            zipLoader.LoadFile(ScreensTexts.DemoArchiveResource, ExtractionCallback);
        }

        void RemoveOlderDemo()
        {
            if (Project.IsDemoInProject)
                Project.DeleteMovie(Project.DemoMovieId);
            // Each removal takes its id out of the list.
            foreach (int soundId in new List<int>(Project.DemoSoundIdsInProject))
                if (Project.IsCustomSoundInProject(soundId))
                    Project.DeleteCustomSound(soundId);
            Project.SetDemo(-1, new List<int>());
        }

        // A movie folder or a recording the index does not list (an index restored from an older
        // copy, a save cut short) is still the user's: the archive never unpacks over it. It moves
        // aside and back as a plain folder or file, the index left as it is.
        static bool MovieTaken(int id) { return Project.IsMovieInProject(id) || Directory.Exists(MovieManager.GetMovieFolder(id)); }
        static bool SoundTaken(int id) { return Project.IsCustomSoundInProject(id) || File.Exists(CustomSoundManager.GetFilePath(id)); }

        static bool MoveMovie(int from, int to)
        {
            if (Project.IsMovieInProject(from))
                return Project.ChangeMovieId(from, to);
            return MoveUnlisted(MovieManager.GetMovieFolder(from), MovieManager.GetMovieFolder(to));
        }

        static bool MoveSound(int from, int to)
        {
            if (Project.IsCustomSoundInProject(from))
                return Project.ChangeSoundId(from, to);
            return MoveUnlisted(CustomSoundManager.GetFilePath(from), CustomSoundManager.GetFilePath(to));
        }

        // Nothing at the target is ever replaced.
        static bool MoveUnlisted(string from, string to)
        {
            try
            {
                if (Directory.Exists(to) || File.Exists(to))
                    return false;
                if (Directory.Exists(from))
                    Directory.Move(from, to);
                else
                    File.Move(from, to);
                return true;
            }
            catch (Exception e)
            {
                ScreensLog.Log.ErrorFormat(ScreensTexts.UnlistedItemNotMoved, from, to, e.Message);
                return false;
            }
        }

        // A free id the archive does not unpack into: the user's item waits there.
        static int Reserve(Func<int> reserve, int[] archiveIds)
        {
            int id = reserve();
            while (Array.IndexOf(archiveIds, id) >= 0)
                id = reserve();
            return id;
        }

        static bool MoveAside(int id, Func<int, bool> taken, Func<int> reserve, Func<int, int, bool> change, List<KeyValuePair<int, int>> moved)
        {
            if (!taken(id))
                return true;
            int aside = reserve();
            if (!change(id, aside))
                return false;
            moved.Add(new KeyValuePair<int, int>(id, aside));
            return true;
        }

        public void ExtractionCallback(bool failed)
        {
            int movieId = -1;
            List<int> soundIds = new List<int>();
            if (!failed)
            {
                Project.ImportMovie(DemoMovieId);
                if (Project.IsMovieInProject(DemoMovieId))
                    movieId = DemoMovieId;
                foreach (int soundId in ArchiveSoundIds)
                    if (Project.ImportCustomSound(soundId))
                        soundIds.Add(soundId);
                failed = movieId == -1;
            }
            // The demo leaves the user's ids, then the user's items come back to them.
            if (movedMovies.Count > 0 && movieId != -1)
                movieId = MoveOut(movieId, Project.ReserveMovieId, Project.ChangeMovieId);
            for (int i = 0; i < soundIds.Count; ++i)
                if (movedSounds.Exists(entry => entry.Key == soundIds[i]))
                    soundIds[i] = MoveOut(soundIds[i], Project.ReserveSoundId, Project.ChangeSoundId);
            MoveBack(movedMovies, id => MovieManager.GetMovieFolder(id), Project.IsMovieInProject, MoveMovie);
            MoveBack(movedSounds, id => CustomSoundManager.GetFilePath(id), Project.IsCustomSoundInProject, MoveSound);
            Project.SetDemo(movieId, soundIds);
            Project.IsDemoExtracted = !failed;
            if (failed)
                ScreensLog.Log.Error(ScreensTexts.DemoNotRegistered);
            ProjectManager.Save();
            if (heldCommand != null)
                FunctionUtil.SafeInvoke(heldCommand.action);
        }

        // Where the demo's item ends up: a free id, or the archive's when it cannot move (the
        // user's item then stays where it waits, under its own new id, and nothing is lost).
        static int MoveOut(int id, Func<int> reserve, Func<int, int, bool> change)
        {
            int free = reserve();
            return change(id, free) ? free : id;
        }

        // What a failed unpack left at the user's id is the demo's, never registered: it goes
        // so that the user's item can come back.
        static void MoveBack(List<KeyValuePair<int, int>> moved, Func<int, string> pathOf, Func<int, bool> taken, Func<int, int, bool> change)
        {
            foreach (KeyValuePair<int, int> entry in moved)
            {
                if (!taken(entry.Key))
                    DeleteLeftover(pathOf(entry.Key));
                if (!change(entry.Value, entry.Key))
                    ScreensLog.Log.ErrorFormat(ScreensTexts.UserItemNotMovedBack, entry.Value, entry.Key);
            }
            moved.Clear();
        }

        static void DeleteLeftover(string path)
        {
            try
            {
                if (Directory.Exists(path))
                    Directory.Delete(path, true);
                else if (File.Exists(path))
                    File.Delete(path);
            }
            catch (Exception e)
            {
                ScreensLog.Log.ErrorFormat(ScreensTexts.DemoLeftoverNotDeleted, path, e.Message);
            }
        }
    }
}
