using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace TolvarEngine
{
    // Queued screen changes (one at a time, in request order) and the direct show and hide
    // operations, which bypass the queue. Every routine runs on the framework's coroutine host
    // with this manager as owner, so all of them end when the manager is destroyed.
    public partial class ScreenManager
    {
        // ---- Queued changes ------------------------------------------------------------------

        public Coroutine ChangeScreen(RData screenData) { return ChangeScreen(screenData, null, null); }
        public Coroutine ChangeScreen(RData screenData, object infos) { return ChangeScreen(screenData, infos, null); }
        public Coroutine ChangeScreen(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            if (m_UseTransition)
                m_CurrentTransition = m_DefaultTransition;
            return StartChange(screenData, infos, onLoaded, m_UseTransition, false);
        }

        public Coroutine ChangeScreenWithTransition(RData screenData, RData transition) { return ChangeScreenWithTransition(screenData, transition, null, null); }
        public Coroutine ChangeScreenWithTransition(RData screenData, RData transition, object infos) { return ChangeScreenWithTransition(screenData, transition, infos, null); }
        public Coroutine ChangeScreenWithTransition(RData screenData, RData transition, object infos, Action<UIScreen> onLoaded)
        {
            m_CurrentTransition = transition;
            return StartChange(screenData, infos, onLoaded, true, false);
        }

        public Coroutine ChangeScreenWithoutTransition(RData screenData) { return ChangeScreenWithoutTransition(screenData, null, null); }
        public Coroutine ChangeScreenWithoutTransition(RData screenData, object infos) { return ChangeScreenWithoutTransition(screenData, infos, null); }
        public Coroutine ChangeScreenWithoutTransition(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            return StartChange(screenData, infos, onLoaded, false, false);
        }

        public Coroutine ChangeScreenInstant(RData screenData) { return ChangeScreenInstant(screenData, null, null); }
        public Coroutine ChangeScreenInstant(RData screenData, object infos) { return ChangeScreenInstant(screenData, infos, null); }
        public Coroutine ChangeScreenInstant(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            return StartChange(screenData, infos, onLoaded, false, true);
        }

        public Coroutine<UIScreen> ChangeAndGetScreen(RData screenData) { return ChangeAndGetScreen(screenData, null, null); }
        public Coroutine<UIScreen> ChangeAndGetScreen(RData screenData, object infos) { return ChangeAndGetScreen(screenData, infos, null); }
        public Coroutine<UIScreen> ChangeAndGetScreen(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            if (m_UseTransition)
                m_CurrentTransition = m_DefaultTransition;
            return StartChangeAndGet(screenData, infos, onLoaded, m_UseTransition, false);
        }

        public Coroutine<UIScreen> ChangeAndGetScreenWithTransition(RData screenData, RData transition) { return ChangeAndGetScreenWithTransition(screenData, transition, null, null); }
        public Coroutine<UIScreen> ChangeAndGetScreenWithTransition(RData screenData, RData transition, object infos) { return ChangeAndGetScreenWithTransition(screenData, transition, infos, null); }
        public Coroutine<UIScreen> ChangeAndGetScreenWithTransition(RData screenData, RData transition, object infos, Action<UIScreen> onLoaded)
        {
            m_CurrentTransition = transition;
            return StartChangeAndGet(screenData, infos, onLoaded, true, false);
        }

        public Coroutine<UIScreen> ChangeAndGetScreenWithoutTransition(RData screenData) { return ChangeAndGetScreenWithoutTransition(screenData, null, null); }
        public Coroutine<UIScreen> ChangeAndGetScreenWithoutTransition(RData screenData, object infos) { return ChangeAndGetScreenWithoutTransition(screenData, infos, null); }
        public Coroutine<UIScreen> ChangeAndGetScreenWithoutTransition(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            return StartChangeAndGet(screenData, infos, onLoaded, false, false);
        }

        public Coroutine<UIScreen> ChangeAndGetScreenInstant(RData screenData) { return ChangeAndGetScreenInstant(screenData, null, null); }
        public Coroutine<UIScreen> ChangeAndGetScreenInstant(RData screenData, object infos) { return ChangeAndGetScreenInstant(screenData, infos, null); }
        public Coroutine<UIScreen> ChangeAndGetScreenInstant(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            return StartChangeAndGet(screenData, infos, onLoaded, false, true);
        }

        // The request's id: the runtime's string hash of the target and the real-time clock.
        // 0 marks nested steps, and an id already queued would let two requests take each
        // other's turn (the clock does not move within a frame), so both move to the next value.
        int NewRequestId(string target)
        {
            int id = (target + Time.realtimeSinceStartup.ToString()).GetHashCode();
            while (id == 0 || IsQueued(id))
                id++;
            return id;
        }

        bool IsQueued(int id)
        {
            foreach (PendingRoutines pending in m_PendingRoutines)
            {
                if (pending.m_Id == id)
                    return true;
            }
            return false;
        }

        // The change's first step (taking the loading screen and the first wait for its turn)
        // runs inside the start, before the entry is queued, so even an idle manager starts a
        // change on a later frame. The transition is the one set for this request: a later
        // request cannot swap it while this one waits or runs.
        Coroutine StartChange(RData screenData, object infos, Action<UIScreen> onLoaded, bool useTransition, bool instant)
        {
            if ((object)screenData == null)
                throw new NullReferenceException();
            int id = NewRequestId(screenData.ToString());
            Coroutine routine = this.StartCoroutineAdvanced(ChangeScreen_Internal(id, screenData, infos, onLoaded, useTransition, m_CurrentTransition, instant, false));
            m_PendingRoutines.Enqueue(new PendingRoutines(id, routine));
            return routine;
        }

        Coroutine<UIScreen> StartChangeAndGet(RData screenData, object infos, Action<UIScreen> onLoaded, bool useTransition, bool instant)
        {
            if ((object)screenData == null)
                throw new NullReferenceException();
            int id = NewRequestId(screenData.ToString());
            Coroutine<UIScreen> routine = this.StartCoroutine<UIScreen>(ChangeScreen_Internal(id, screenData, infos, onLoaded, useTransition, m_CurrentTransition, instant, false));
            m_PendingRoutines.Enqueue(new PendingRoutines(id, routine.coroutine));
            return routine;
        }

        // Raises the request event at every run; ends when this request is the queue's head and
        // no change runs.
        IEnumerator WaitForChangeScreenTransitionToEnd(int id, RData target)
        {
            while (true)
            {
                OnScreenChangeRequest.SafeInvokeExt(target);
                if (TakeTurn(id))
                    yield break;
                yield return m_IsChanging ? TransitionRoutine : null;
            }
        }

        bool TakeTurn(int id)
        {
            if (m_IsChanging || m_PendingRoutines.Count == 0 || m_PendingRoutines.Peek().m_Id != id)
                return false;
            TransitionRoutine = m_PendingRoutines.Dequeue().m_Routine;
            m_IsChanging = true;
            return true;
        }

        RData FirstScreenData(Layer layer)
        {
            List<ScreenInfos> list = ListOf(layer);
            return list != null && list.Count > 0 ? list[0].m_ScreenData : null;
        }

        static string LoadedLevelName()
        {
            return SceneManager.GetActiveScene().name;
        }

        static RData LoadedLevelReference()
        {
            return new RData(ScreenManagerTexts.LevelFolder, LoadedLevelName(), typeof(VuzerAroved.Object));
        }

        // Id 0: a nested step of another request, which neither waits, records history nor
        // raises the change events, and leaves m_IsChanging to that request.
        // The screen a change leaves, recorded for going back: the level's own when no screen is
        // up (a change back, id 0, records nothing).
        RData ChangeSource(int id)
        {
            RData from = FirstScreenData(m_MainLayer);
            if (id == 0)
            {
                if (m_LoadingPrevious && !m_ScreensActive)
                    from = LoadedLevelReference();
            }
            else if (!m_ScreensActive)
            {
                from = LoadedLevelReference();
                RegisterToPreviousLevel(from);
            }
            else
            {
                RegisterToPreviousScreens(m_MainLayer);
            }
            return from;
        }

        // The shown screen's intro (not after an instant change) beside the transition's hiding.
        IEnumerator PlayIntroAndHideTransition(ScreenInfos record, RData target, bool useTransition, RData transition, bool instant)
        {
            List<Coroutine> running = new List<Coroutine>();
            // A missing transition was never shown; looking it up would find the screens
            // registered without data (AddCamera) on the transition layer instead.
            if (useTransition && (object)transition != null)
                running.Add(HideScreen(transition, m_TransitionLayer));
            if (record.m_Screen == null)
            {
                // The change cannot show what it could not make; it still ends, so that the
                // queue goes on.
                Logger.ErrorFormat(ScreenManagerTexts.ChangeWithoutScreen, target, ScreenManagerTexts.NoScreenReason);
                if (running.Count > 0)
                    yield return MultiRoutine.StartCoroutines(this, running.ToArray());
            }
            else if (!instant)
            {
                SetCameraEnabled(record, true);
                running.Add(record.m_Screen.StartIntro());
                yield return MultiRoutine.StartCoroutines(this, running.ToArray());
                OnScreenAnimationInDone.SafeInvokeExt(target, record.m_Screen);
            }
            else if (running.Count > 0)
            {
                yield return MultiRoutine.StartCoroutines(this, running.ToArray());
            }
        }

        IEnumerator ChangeScreen_Internal(int id, RData target, object infos, Action<UIScreen> onLoaded, bool useTransition, RData transition, bool instant, bool onLoadingLayer)
        {
            // A loading screen's own change takes no loading screen: one set meanwhile belongs
            // to the next request.
            RData loading = null;
            if (!onLoadingLayer)
            {
                loading = m_NextLoadingScreen;
                m_NextLoadingScreen = null;
            }
            if (id != 0)
                yield return StartCoroutine(WaitForChangeScreenTransitionToEnd(id, target));
            RData from = ChangeSource(id);
            if (id != 0)
                OnScreenChangeBegin.SafeInvokeExt(from, target);

            bool playedLoading = !RData.IsNullOrEmpty(loading);
            if (playedLoading)
            {
                Coroutine<LoadingBreakData> play = this.StartCoroutine<LoadingBreakData>(PlayLoadingScreen(loading, useTransition, transition, instant, from, target));
                yield return play.coroutine;
                LoadingBreakData redirect = play.Value;
                if (redirect != null)
                {
                    target = redirect.m_ScreenData;
                    infos = redirect.m_Infos;
                    onLoaded = redirect.m_OnLoaded;
                }
            }

            List<ScreenInfos> toRemove = RecordsToRemove(playedLoading, loading);
            ScreenInfos record = new ScreenInfos(target, onLoadingLayer ? m_LoadingLayer : m_MainLayer, null, 0, false, infos, onLoaded);
            List<Coroutine> running = new List<Coroutine>();
            if (playedLoading)
                running.Add(toRemove.Count > 0 ? this.StartCoroutineAdvanced(HideScreen_Internal(toRemove[0], false)) : null);
            else
                running.Add(this.StartCoroutineAdvanced(HideScreenLayer_Internal(m_MainLayer, false)));
            if (useTransition)
                running.Add(ShowScreen(transition, null, null, m_TransitionLayer, 0, false));
            Coroutine<UIScreen> shownAtOnce = null;
            if (instant)
            {
                shownAtOnce = this.StartCoroutine<UIScreen>(ShowScreen_Internal(record, true, true));
                running.Add(shownAtOnce.coroutine);
            }
            yield return MultiRoutine.StartCoroutines(this, running.ToArray());

            if (instant)
            {
                yield return shownAtOnce.Value;
                DestroyRecords(toRemove);
            }
            if (m_ScreensLevel.name != LoadedLevelName())
                yield return Data.LoadLevel(m_ScreensLevel);
            if (!instant)
            {
                DestroyRecords(toRemove);
                Coroutine<UIScreen> shown = this.StartCoroutine<UIScreen>(ShowScreen_Internal(record, false, true));
                yield return shown.coroutine;
                yield return shown.Value;
            }

            // Inline, not a coroutine of its own, so that no frame is added before the end.
            IEnumerator ending = PlayIntroAndHideTransition(record, target, useTransition, transition, instant);
            while (ending.MoveNext())
                yield return ending.Current;
            m_ScreensActive = true;
            if (id != 0)
            {
                m_IsChanging = false;
                OnScreenChangeEnd.SafeInvokeExt(from, target);
            }
        }

        List<ScreenInfos> RecordsToRemove(bool playedLoading, RData loading)
        {
            List<ScreenInfos> records = new List<ScreenInfos>();
            if (playedLoading)
            {
                ScreenInfos shown = FindRecord(loading);
                if (shown != null)
                    records.Add(shown);
            }
            else if (m_ScreensActive)
            {
                List<ScreenInfos> list = ListOf(m_MainLayer);
                if (list != null)
                    records.AddRange(list);
            }
            return records;
        }

        // Records removed meanwhile (by a direct hide) are passed over.
        void DestroyRecords(List<ScreenInfos> records)
        {
            foreach (ScreenInfos record in records)
            {
                if (!record.m_Destroyed)
                    DestroyScreen(record);
            }
        }

        // ---- Direct operations ---------------------------------------------------------------

        public Coroutine ShowScreen(RData screenData) { return ShowScreen(screenData, null, null, null, 0, false); }
        public Coroutine ShowScreen(RData screenData, Layer layer) { return ShowScreen(screenData, null, null, layer, 0, false); }
        public Coroutine ShowScreen(RData screenData, object infos) { return ShowScreen(screenData, infos, null, null, 0, false); }
        public Coroutine ShowScreen(RData screenData, object infos, Layer layer) { return ShowScreen(screenData, infos, null, layer, 0, false); }
        public Coroutine ShowScreen(RData screenData, object infos, Action<UIScreen> onLoaded) { return ShowScreen(screenData, infos, onLoaded, null, 0, false); }
        public Coroutine ShowScreen(RData screenData, object infos, int order, bool hideLowerScreens) { return ShowScreen(screenData, infos, null, null, order, hideLowerScreens); }
        public Coroutine ShowScreen(RData screenData, Action<UIScreen> onLoaded) { return ShowScreen(screenData, null, onLoaded, null, 0, false); }
        public Coroutine ShowScreen(RData screenData, Action<UIScreen> onLoaded, Layer layer) { return ShowScreen(screenData, null, onLoaded, layer, 0, false); }
        public Coroutine ShowScreen(RData screenData, Action<UIScreen> onLoaded, int order, bool hideLowerScreens) { return ShowScreen(screenData, null, onLoaded, null, order, hideLowerScreens); }

        // A null layer puts the screen on its own layer (UIScreen.m_Layer).
        public Coroutine ShowScreen(RData screenData, object infos, Action<UIScreen> onLoaded, Layer layer, int order, bool hideLowerScreens)
        {
            ScreenInfos record = new ScreenInfos(screenData, layer, null, order, hideLowerScreens, infos, onLoaded);
            return this.StartCoroutineAdvanced(ShowScreen_Internal(record, true, true));
        }

        public Coroutine<UIScreen> ShowAndGetScreen(RData screenData) { return ShowAndGetScreen(screenData, null, null, 0, false); }
        public Coroutine<UIScreen> ShowAndGetScreen(RData screenData, Layer layer) { return ShowAndGetScreen(screenData, null, layer, 0, false); }
        public Coroutine<UIScreen> ShowAndGetScreen(RData screenData, object infos) { return ShowAndGetScreen(screenData, infos, null, 0, false); }
        public Coroutine<UIScreen> ShowAndGetScreen(RData screenData, object infos, Layer layer) { return ShowAndGetScreen(screenData, infos, layer, 0, false); }
        public Coroutine<UIScreen> ShowAndGetScreen(RData screenData, object infos, int order, bool hideLowerScreens) { return ShowAndGetScreen(screenData, infos, null, order, hideLowerScreens); }

        public Coroutine<UIScreen> ShowAndGetScreen(RData screenData, object infos, Layer layer, int order, bool hideLowerScreens)
        {
            ScreenInfos record = new ScreenInfos(screenData, layer, null, order, hideLowerScreens, infos, null);
            return this.StartCoroutine<UIScreen>(ShowScreen_Internal(record, true, true));
        }

        public Coroutine HideScreen(RData screenData)
        {
            ScreenInfos record = FindRecord(screenData);
            return record != null ? this.StartCoroutineAdvanced(HideScreen_Internal(record, true)) : null;
        }

        public Coroutine HideScreen(RData screenData, Layer layer)
        {
            if (layer.IsNullExt())
                throw new NullReferenceException();
            ScreenInfos record = FindRecord(screenData, layer);
            return record != null ? this.StartCoroutineAdvanced(HideScreen_Internal(record, true)) : null;
        }

        public Coroutine HideScreen(UIScreen screen)
        {
            if (screen.IsNullExt())
                throw new NullReferenceException();
            ScreenInfos record = FindRecord(screen);
            return record != null ? this.StartCoroutineAdvanced(HideScreen_Internal(record, true)) : null;
        }

        public Coroutine HideScreenLayer(Layer layer)
        {
            if (layer.IsNullExt())
                throw new NullReferenceException();
            List<ScreenInfos> list = ListOf(layer);
            if (list == null)
                return null;
            List<IEnumerator> hides = new List<IEnumerator>();
            foreach (ScreenInfos record in list.ToArray())
                hides.Add(HideScreen_Internal(record, true));
            return MultiRoutine.StartCoroutines(this, hides.ToArray());
        }

        public Coroutine HideAndShowScreen(UIScreen screen, RData newScreenData)
        {
            return this.StartCoroutineAdvanced(HideAndShow(() => HideScreen(screen), newScreenData));
        }

        public Coroutine HideAndShowScreen(RData oldScreenData, RData newScreenData)
        {
            return this.StartCoroutineAdvanced(HideAndShow(() => HideScreen(oldScreenData), newScreenData));
        }

        // The new screen's load starts at once and overlaps the old screen's outro; the show
        // releases that use when it ends. The new screen goes on its own layer.
        IEnumerator HideAndShow(Func<Coroutine> hide, RData newScreenData)
        {
            newScreenData.Load();
            Coroutine hiding = hide();
            yield return hiding;
            ScreenInfos record = new ScreenInfos(newScreenData, null, null, 0, false, true, null);
            this.StartCoroutineAdvanced(ShowScreen_Internal(record, true, false));
        }

        // Creates the record's screen from its prefab and registers it; the input rules run
        // ahead of the creation, so lower layers lose their input as soon as the show starts.
        IEnumerator ShowScreen_Internal(ScreenInfos record, bool intro, bool yieldScreen)
        {
            RData screenData = record.m_ScreenData;
            if (RData.IsNullOrEmpty(screenData))
            {
                Logger.Error(ScreenManagerTexts.EmptyScreenDataPrefix + screenData);
                yield break;
            }
            Logger.Debug(ScreenManagerTexts.ShowScreenPrefix + screenData);
            if (record.m_Layer != null)
                UpdateInputLayers_OnAddScreen(record.m_Layer, record, GetInsertPosition(record.m_Order, record.m_Layer));
            if (!screenData.IsLoaded)
                yield return screenData.Load();
            VuzerAroved.Object prefab = screenData.target;
            GameObject instance = null;
            if (prefab != null)
            {
                Logger.Debug(ScreenManagerTexts.PrefabPrefix + prefab);
                if (prefab is GameObject)
                    instance = Instantiate(prefab) as GameObject;
            }
            if (instance != null)
            {
                instance.name = screenData.name;
                Logger.Debug(ScreenManagerTexts.InstancePrefix + instance.name, instance);
                record.m_Screen = instance.GetComponent<UIScreen>();
                if (record.m_Screen != null)
                {
                    UIScreen screen = record.m_Screen;
                    SetCameraEnabled(record, false);
                    if (record.m_Infos != null)
                        screen.InitInfos(record.m_Infos);
                    if (record.m_Layer == null)
                        record.m_Layer = screen.m_Layer;
                    else
                        screen.m_Layer = record.m_Layer;
                    InsertScreen(record);
                    record.m_OnLoaded.SafeInvokeExt(screen);
                    OnScreenLoaded.SafeInvokeExt(screenData, screen);
                    if (yieldScreen)
                        yield return screen;
                    if (intro)
                    {
                        SetCameraEnabled(record, true);
                        yield return screen.StartIntro();
                        OnScreenAnimationInDone.SafeInvokeExt(screenData, screen);
                    }
                }
            }
            screenData.Dispose();
        }

        // An outro that was asked twice (a direct hide during a change) removes the record once.
        IEnumerator HideScreen_Internal(ScreenInfos record, bool destroy)
        {
            OnScreenAnimationOutBegin.SafeInvokeExt(record.m_ScreenData, record.m_Screen);
            if (record.m_Screen != null)
                yield return record.m_Screen.StartOutro();
            if (destroy && !record.m_Destroyed)
                DestroyScreen(record);
        }

        IEnumerator HideScreenLayer_Internal(Layer layer, bool destroy)
        {
            List<ScreenInfos> list = ListOf(layer);
            if (list == null)
                yield break;
            List<ScreenInfos> remembered = new List<ScreenInfos>();
            List<Coroutine> outros = new List<Coroutine>();
            foreach (ScreenInfos record in list.ToArray())
            {
                OnScreenAnimationOutBegin.SafeInvokeExt(record.m_ScreenData, record.m_Screen);
                remembered.Add(record);
                outros.Add(record.m_Screen != null ? record.m_Screen.StartOutro() : null);
            }
            yield return MultiRoutine.StartCoroutines(this, outros.ToArray());
            if (destroy)
                DestroyRecords(remembered);
        }
    }
}
