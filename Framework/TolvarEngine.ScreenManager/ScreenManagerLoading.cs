using System;
using System.Collections;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // Loading screens between the old place and the new one: the next change request takes the
    // screen set here and waits until the screen declares the loading done.
    public partial class ScreenManager
    {
        // Applies to exactly the next change request.
        public void LoadingScreen_SetLoading(RData loading)
        {
            m_NextLoadingScreen = loading;
        }

        // Yields the redirect (null for none) as its last value. A loading screen that carries
        // no UIScreenLoading could never end the wait: the loading ends at once, without
        // redirect. One that does waits for its end, however long.
        IEnumerator PlayLoadingScreen(RData loading, bool useTransition, RData transition, bool instant, RData from, RData to)
        {
            bool done = false;
            UIScreenLoading component = null;
            LoadingBreakData redirect = null;
            Action<UIScreenLoading> ready = shown => component = shown;
            Action<RData, object, Action<UIScreen>> end = (screenData, infos, onLoaded) =>
            {
                done = true;
                if ((object)screenData != null)
                    redirect = new LoadingBreakData(screenData, infos, onLoaded);
            };
            object[] loadingInfos = { ready, end, from, to };
            yield return this.StartCoroutineAdvanced(ChangeScreen_Internal(0, loading, loadingInfos, null, useTransition, transition, instant, true));
            if (component == null && !done)
            {
                Logger.ErrorFormat(ScreenManagerTexts.LoadingWithoutComponent, loading);
                yield return null;
                yield break;
            }
            OnLoadingScreenLoaded.SafeInvokeExt(component);
            while (!done)
                yield return null;
            yield return redirect;
        }
    }
}
