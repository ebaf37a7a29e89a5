using System.Collections.Generic;
using System.Linq;
using App;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The app's memory of the screens the user left: records every screen change that the
    // screen manager performs, goes back one on request, tells every screen when a change is
    // under way (message 10) and turns the device back key (Escape released) into the popup's
    // default command or the app-wide back message (6). Main thread only; lives for the run.
    public class NavigationManager : MonoSingleton<NavigationManager>
    {
        public const int BackKeyCode = 27;

        readonly List<RData> history = new List<RData>();
        bool isNavigating;
        bool isGoingBack;

        protected override void Init()
        {
            ScreenManager.OnScreenChangeRequest += OnScreenChangeRequest;
            ScreenManager.OnScreenChangeBegin += OnScreenChangeBegin;
            ScreenManager.OnScreenChangeEnd += OnScreenChangeEnd;
        }

        new void OnDestroy()
        {
            ScreenManager.OnScreenChangeRequest -= OnScreenChangeRequest;
            ScreenManager.OnScreenChangeBegin -= OnScreenChangeBegin;
            ScreenManager.OnScreenChangeEnd -= OnScreenChangeEnd;
            base.OnDestroy();
        }

        // Broadcast on every assignment, even an unchanged one: each request and each end is
        // heard, so a screen that missed one still ends in the right state.
        public bool IsNavigating
        {
            get { return isNavigating; }
            set
            {
                isNavigating = value;
                Messenger.Broadcast<bool>(EBroadcastMessage.NavigationInProgress.ToString(), value);
            }
        }

        public bool CanGoBack { get { return history.Count > 0; } }
        public IList<RData> History { get { return history.AsReadOnly(); } }

        void OnScreenChangeRequest(RData screen)
        {
            TolvarEngine.Debug.Log(string.Format(AppUiTexts.ChangeRequested, screen));
            IsNavigating = true;
        }

        void OnScreenChangeBegin(RData previous, RData next)
        {
            TolvarEngine.Debug.Log(string.Format(AppUiTexts.ChangeBegins, previous, next));
            if (!isGoingBack && previous != null)
                history.Add(previous);
            isGoingBack = false;
        }

        void OnScreenChangeEnd(RData previous, RData next)
        {
            TolvarEngine.Debug.Log(string.Format(AppUiTexts.ChangeEnds, previous, next));
            IsNavigating = false;
        }

        public void GoBack()
        {
            if (history.Count == 0)
            {
                TolvarEngine.Debug.LogWarning(AppUiTexts.EmptyHistory, this);
                return;
            }
            RData entry = history[history.Count - 1];
            history.RemoveAt(history.Count - 1);
            TolvarEngine.Debug.Log(string.Format(AppUiTexts.HistoryLeft, GetHistoryString()));
            if (entry.type == typeof(GameObject))
            {
                isGoingBack = true;
                ScreenManager.Instance.ChangeScreen(entry);
            }
            else if (entry.type == typeof(Object))
            {
                isGoingBack = true;
                ScreenManager.Instance.ChangeLevel(entry);
            }
            else
            {
                // No change is requested, so nothing would clear the flag: leaving it set would
                // make the next real change go unrecorded.
                TolvarEngine.Debug.LogError(string.Format(AppUiTexts.UnexpectedEntryType, entry, entry.type), this);
            }
        }

        public RData GetPreviousScreen()
        {
            return history.Count > 0 ? history[history.Count - 1] : null;
        }

        public void ResetHistory()
        {
            TolvarEngine.Debug.Log(AppUiTexts.HistoryReset);
            history.Clear();
        }

        public string GetHistoryString()
        {
            return string.Join(AppUiTexts.HistorySeparator, history.Select(entry => entry.ResourcesName).ToArray());
        }

        void Update()
        {
            if (!Input.GetKeyUp((KeyCode)BackKeyCode))
                return;
            PopupManager popups = PopupManager.IsInstantiated ? PopupManager.Instance : null;
            if (popups != null && popups.IsDisplayingPopup)
                popups.CloseCurrentPopupWithDefaultCommand();
            else
                Messenger.Broadcast(EBroadcastMessage.DeviceBack.ToString());
        }
    }
}
