using System;
using System.Collections;
using TolvarEngine;
using AppUI;
using VuzerAroved;

namespace AppMovie
{
    // Keeps the saving animation up while records are written, and at least MinimumDisplayTime
    // seconds of game time after the last show request. Saves in a row make one animation. Where
    // a screen manager runs, the animation is its SAVING_ANIMATION screen; AnimationShown and
    // AnimationHidden are raised either way. A hide waits until the show it ends has delivered.
    // Main thread; the show and hide are coroutines of this manager.
    public class SaveManager : MonoSingleton<SaveManager>
    {
        public float MinimumDisplayTime = 2.0f;

        public float ShowTime { get; private set; }
        public bool IsShown { get; private set; }
        public bool IsHiding { get; private set; }
        // True once the screen of the current show is up.
        public bool IsDelivered { get; private set; }
        // The saving animation screen, once the screen manager has it on screen.
        public UIScreen SavingScreen { get; private set; }

        // Raised when the animation should appear, and when it should go.
        public event Action AnimationShown;
        public event Action AnimationHidden;

        protected override void Init() { }

        new void OnDestroy()
        {
            StopAllCoroutines();
            base.OnDestroy();
        }

        // Both do nothing when no save manager runs (tools, and tests of single managers).
        public static void ShowSaveAnimation()
        {
            if (IsInstantiated)
                Instance.StartCoroutine(Instance.ShowSaveAnimationInternal());
        }

        public static void HideSaveAnimation()
        {
            if (IsInstantiated && !Instance.IsHiding)
                Instance.StartCoroutine(Instance.HideSaveAnimationInternal());
        }

        public IEnumerator ShowSaveAnimationInternal()
        {
            ShowTime = Time.time;
            if (IsShown)
                yield break;
            IsShown = true;
            IsDelivered = false;
            if (AnimationShown != null)
                AnimationShown();
            if (ScreenManager.IsInstantiated)
            {
                Coroutine<UIScreen> shown = ScreenManager.Instance.ShowAndGetScreen(EScreen.SAVING_ANIMATION.ToRData());
                yield return shown.coroutine;
                SavingScreen = shown.Exception == null ? shown.Value : null;
            }
            else
                yield return null;
            IsDelivered = true;
        }

        public IEnumerator HideSaveAnimationInternal()
        {
            IsHiding = true;
            while (Time.time < ShowTime + MinimumDisplayTime)
                yield return new WaitForSeconds(ShowTime + MinimumDisplayTime - Time.time);
            // A hide that ends before its show has delivered would leave the screen up for good.
            while (IsShown && !IsDelivered)
                yield return null;
            if (SavingScreen != null && ScreenManager.IsInstantiated)
                yield return ScreenManager.Instance.HideScreen(SavingScreen);
            SavingScreen = null;
            if (IsShown && AnimationHidden != null)
                AnimationHidden();
            IsShown = false;
            IsHiding = false;
        }
    }
}
