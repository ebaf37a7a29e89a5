using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // Level changes, the navigation history and the back navigation, on the change queue.
    // Levels are told apart by name; screens in the history by their screen data.
    public partial class ScreenManager
    {
        public Coroutine ChangeLevel(RData level)
        {
            if (m_UseTransition)
                m_CurrentTransition = m_DefaultTransition;
            return StartLevelChange(level, m_UseTransition);
        }

        public Coroutine ChangeLevel(string levelName) { return ChangeLevel(LevelReference(levelName)); }

        public Coroutine ChangeLevelWithTransition(RData level, RData transition)
        {
            m_CurrentTransition = transition;
            return StartLevelChange(level, true);
        }

        public Coroutine ChangeLevelWithTransition(string levelName, RData transition) { return ChangeLevelWithTransition(LevelReference(levelName), transition); }

        public Coroutine ChangeLevelWithoutTransition(RData level) { return StartLevelChange(level, false); }

        public Coroutine ChangeLevelWithoutTransition(string levelName) { return ChangeLevelWithoutTransition(LevelReference(levelName)); }

        public Coroutine LoadPrevious() { return LoadPrevious(null, null); }
        public Coroutine LoadPrevious(object infos) { return LoadPrevious(infos, null); }
        public Coroutine LoadPrevious(object infos, Action<UIScreen> onLoaded)
        {
            if (m_UseTransition)
                m_CurrentTransition = m_DefaultTransition;
            return StartBackNavigation(infos, onLoaded, m_UseTransition);
        }

        public Coroutine LoadPreviousWithTransition(RData transition) { return LoadPreviousWithTransition(transition, null, null); }
        public Coroutine LoadPreviousWithTransition(RData transition, object infos) { return LoadPreviousWithTransition(transition, infos, null); }
        public Coroutine LoadPreviousWithTransition(RData transition, object infos, Action<UIScreen> onLoaded)
        {
            m_CurrentTransition = transition;
            return StartBackNavigation(infos, onLoaded, true);
        }

        public Coroutine LoadPreviousWithoutTransition() { return LoadPreviousWithoutTransition(null, null); }
        public Coroutine LoadPreviousWithoutTransition(object infos) { return LoadPreviousWithoutTransition(infos, null); }
        public Coroutine LoadPreviousWithoutTransition(object infos, Action<UIScreen> onLoaded)
        {
            return StartBackNavigation(infos, onLoaded, false);
        }

        static RData LevelReference(string levelName)
        {
            if (levelName == null)
                throw new NullReferenceException();
            return new RData(ScreenManagerTexts.LevelFolder, levelName, typeof(VuzerAroved.Object));
        }

        Coroutine StartLevelChange(RData level, bool useTransition)
        {
            if ((object)level == null)
                throw new NullReferenceException();
            int id = NewRequestId(level.ToString());
            Coroutine routine = this.StartCoroutineAdvanced(ChangeLevel_Internal(id, level, useTransition, m_CurrentTransition));
            m_PendingRoutines.Enqueue(new PendingRoutines(id, routine));
            return routine;
        }

        Coroutine StartBackNavigation(object infos, Action<UIScreen> onLoaded, bool useTransition)
        {
            int id = NewRequestId(ScreenManagerTexts.BackNavigationId);
            Coroutine routine = this.StartCoroutineAdvanced(LoadPreviousScreenOrScene_Internal(id, infos, onLoaded, useTransition, m_CurrentTransition));
            m_PendingRoutines.Enqueue(new PendingRoutines(id, routine));
            return routine;
        }

        IEnumerator WaitForChangeLevelTransitionToEnd(int id)
        {
            while (!TakeTurn(id))
                yield return m_IsChanging ? TransitionRoutine : null;
        }

        IEnumerator ChangeLevel_Internal(int id, RData level, bool useTransition, RData transition)
        {
            RData loading = m_NextLoadingScreen;
            m_NextLoadingScreen = null;
            if (id != 0)
                yield return StartCoroutine(WaitForChangeLevelTransitionToEnd(id));
            OnLevelChange.SafeInvokeExt(level.name);
            RData from = FirstScreenData(m_MainLayer);
            if (!m_ScreensActive)
            {
                from = LoadedLevelReference();
                RegisterToPreviousLevel(from);
            }
            else
            {
                RegisterToPreviousScreens(m_MainLayer);
            }
            bool playedLoading = !RData.IsNullOrEmpty(loading);
            if (playedLoading)
                yield return this.StartCoroutineAdvanced(PlayLoadingScreen(loading, useTransition, transition, false, from, level));

            List<ScreenInfos> toRemove = new List<ScreenInfos>();
            List<Coroutine> running = new List<Coroutine>();
            if (m_ScreensActive)
            {
                toRemove = RecordsToRemove(playedLoading, loading);
                if (playedLoading)
                    running.Add(toRemove.Count > 0 ? this.StartCoroutineAdvanced(HideScreen_Internal(toRemove[0], false)) : null);
                else
                    running.Add(this.StartCoroutineAdvanced(HideScreenLayer_Internal(m_MainLayer, false)));
            }
            bool showTransition = useTransition && !RData.IsNullOrEmpty(transition);
            if (showTransition)
                running.Add(ShowScreen(transition, null, null, m_TransitionLayer, 0, false));
            if (running.Count > 0)
                yield return MultiRoutine.StartCoroutines(this, running.ToArray());
            if (m_ScreensActive)
                DestroyRecords(toRemove);
            yield return Data.LoadLevel(level);
            if (showTransition)
                yield return HideScreen(transition, m_TransitionLayer);
            m_ScreensActive = false;
            if (id != 0)
                m_IsChanging = false;
            OnLevelChanged.SafeInvokeExt(level.name);
        }

        void RegisterToPreviousLevel(RData level)
        {
            if (m_LoadingPrevious)
                return;
            int found = m_History.FindIndex(entry => entry is RData && string.Equals(((RData)entry).name, level.name, StringComparison.Ordinal));
            CutOrAppend(found, level);
        }

        void RegisterToPreviousScreens(Layer layer)
        {
            if (m_LoadingPrevious)
                return;
            List<ScreenInfos> list = ListOf(layer);
            if (list == null || list.Count == 0)
                return;
            ScreenInfos record = list[0];
            int found = m_History.FindIndex(entry => entry is ScreenInfos && ((ScreenInfos)entry).m_ScreenData == record.m_ScreenData);
            CutOrAppend(found, record);
        }

        // Returning to a place already in the history cuts it back to that place.
        void CutOrAppend(int found, object place)
        {
            if (found < 0)
                m_History.Add(place);
            else if (found < m_History.Count - 1)
                m_History.RemoveRange(found + 1, m_History.Count - found - 1);
        }

        // Raises none of the screen-change events itself; a nested level change raises its own.
        IEnumerator LoadPreviousScreenOrScene_Internal(int id, object infos, Action<UIScreen> onLoaded, bool useTransition, RData transition)
        {
            while (!TakeTurn(id))
                yield return m_IsChanging ? TransitionRoutine : null;
            m_LoadingPrevious = true;
            if (m_History.Count > 0)
            {
                object last = m_History[m_History.Count - 1];
                m_History.RemoveAt(m_History.Count - 1);
                ScreenInfos screen = last as ScreenInfos;
                if (screen != null)
                    yield return this.StartCoroutineAdvanced(ChangeScreen_Internal(0, screen.m_ScreenData, infos, onLoaded, useTransition, transition, false, false));
                else
                    yield return this.StartCoroutineAdvanced(ChangeLevel_Internal(0, (RData)last, useTransition, transition));
            }
            m_LoadingPrevious = false;
            m_IsChanging = false;
        }
    }
}
