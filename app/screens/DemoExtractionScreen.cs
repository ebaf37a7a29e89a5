using System.Collections.Generic;
using App;
using AppMovie;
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

        public void ExtractDemo()
        {
            if (Project.IsMovieInProject(DemoMovieId))
                Project.DeleteMovie(DemoMovieId);
            foreach (int soundId in ProjectManager.DemoSoundIds)
                if (Project.IsCustomSoundInProject(soundId))
                    Project.DeleteCustomSound(soundId);
            // The demo's files go where the project's saves are read from.
            if (string.IsNullOrEmpty(zipLoader.targetFolder))
                zipLoader.targetFolder = ProfileManager.PersistentPath;
            zipLoader.LoadFile(ScreensTexts.DemoArchiveResource, ExtractionCallback);
        }

        public void ExtractionCallback(bool failed)
        {
            Project.IsDemoExtracted = !failed;
            if (failed)
            {
                ScreensLog.Log.Error(ScreensTexts.DemoNotRegistered);
            }
            else
            {
                Project.ImportMovie(DemoMovieId);
                foreach (int soundId in ProjectManager.DemoSoundIds)
                    Project.ImportCustomSound(soundId);
            }
            ProjectManager.Save();
            if (heldCommand != null)
                FunctionUtil.SafeInvoke(heldCommand.action);
        }
    }
}
