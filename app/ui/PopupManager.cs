using System.Collections.Generic;
using TolvarEngine;
using TolvarEngine.Extension;

namespace AppUI
{
    public delegate void PopupChangedHandler(PopupData current);

    // The one queue of the app's message boxes: shows the popup of highest priority on the popup
    // layer and keeps the others waiting until it leaves. A popup is queued from ShowPopup until
    // it is closed; only the head is on screen. Main thread only; lives for the whole run.
    public class PopupManager : MonoSingleton<PopupManager>
    {
        public RData defaultPopupPrefab;
        public RData gatePopupPrefab;
        public RData policyPopupPrefab;
        public RData demoExtractionPopupPrefab;

        readonly List<PopupData> popupQueue = new List<PopupData>();
        PopupData currentPopup;
        Layer popupLayer;
        bool refreshPending;
        bool showsResults;

        public event PopupChangedHandler PopupChanged;

        static string PopupLayerName
        {
            get { return EScreen.POPUP.GetAttributeExt<EScreenLayerAttribute>().m_LayerName; }
        }

        protected override void Init()
        {
            popupLayer = LookUpLayer();
            InteractionResultPopups.Listen();
            showsResults = true;
        }

        // Only the registered manager listens: a second one destroyed at its wake must not stop it.
        new void OnDestroy()
        {
            if (showsResults)
                InteractionResultPopups.Stop();
            base.OnDestroy();
        }

        static Layer LookUpLayer()
        {
            return ScreenManager.Instance == null ? null : ScreenManager.Instance.GetLayerByName(PopupLayerName);
        }

        public PopupData FirstPopupInQueue { get { return popupQueue.Count > 0 ? popupQueue[0] : null; } }
        public bool IsDisplayingPopup { get { return currentPopup != null; } }
        public PopupData CurrentPopup { get { return currentPopup; } }
        public IList<PopupData> Queue { get { return popupQueue.AsReadOnly(); } }

        public void ShowPopup(PopupData popup)
        {
            if (popup == null)
            {
                Debug.LogError(AppUiTexts.NullPopup, this);
                return;
            }
            AddPopupToQueue(popup);
        }

        public void AddPopupToQueue(PopupData popup)
        {
            foreach (PopupData queued in popupQueue)
            {
                if (queued.Equals(popup))
                    return;
            }
            popupQueue.Add(popup);
            SortQueue();
        }

        public void RemovePopupFromQueue(PopupData popup)
        {
            if (popup == null || !popupQueue.Remove(popup))
                return;
            if (popup.FinallyAction != null)
                popup.FinallyAction();
            SortQueue();
        }

        public void ClosePopup(PopupData popup) { RemovePopupFromQueue(popup); }

        public void CloseCurrentPopup()
        {
            if (popupQueue.Count > 0)
                RemovePopupFromQueue(FirstPopupInQueue);
        }

        public void CloseAllPopup()
        {
            foreach (PopupData popup in popupQueue.ToArray())
            {
                if (popup.FinallyAction != null)
                    popup.FinallyAction();
            }
            popupQueue.Clear();
            refreshPending = true;
            Refresh();
        }

        // Callers pass tags their popup's commands carry; a tag that none carries does nothing.
        public void CloseCurrentPopupWithTaggedCommand(string tag)
        {
            if (currentPopup == null)
                return;
            if (currentPopup.CommandList == null)
            {
                CloseCurrentPopup();
                return;
            }
            foreach (PopupCommand command in currentPopup.CommandList)
            {
                if (command.tag == tag)
                {
                    Run(command);
                    return;
                }
            }
        }

        // The back key. A default command outside the list, a negative one included (the demo
        // extraction popup's -1), runs the first command: indexing before the list would throw.
        public void CloseCurrentPopupWithDefaultCommand()
        {
            if (currentPopup == null)
                return;
            List<PopupCommand> commands = currentPopup.CommandList;
            if (commands == null || commands.Count == 0)
            {
                CloseCurrentPopup();
                return;
            }
            int index = currentPopup.DefaultCommand;
            Run(commands[index >= 0 && index < commands.Count ? index : 0]);
        }

        static void Run(PopupCommand command)
        {
            if (command != null && command.action != null)
                command.action();
        }

        void SortQueue()
        {
            if (popupQueue.Count < 2)
            {
                refreshPending = true;
                Refresh();
                return;
            }
            PopupData remembered = currentPopup;
            PopupQueueSort.Sort(popupQueue);
            refreshPending = !ReferenceEquals(FirstPopupInQueue, remembered);
            Refresh();
        }

        void Refresh()
        {
            if (!refreshPending)
                return;
            refreshPending = false;
            ChangeCurrentPopup(FirstPopupInQueue);
        }

        void ChangeCurrentPopup(PopupData next)
        {
            if (ReferenceEquals(next, currentPopup))
                return;
            TakeOffScreen();
            currentPopup = next;
            if (next != null)
                PutOnScreen(next);
            if (PopupChanged != null)
                PopupChanged(next);
        }

        void TakeOffScreen()
        {
            if (currentPopup != null && currentPopup.HideAction != null)
                currentPopup.HideAction();
            if (popupLayer == null)
                popupLayer = LookUpLayer();
            if (popupLayer != null)
                ScreenManager.Instance.HideScreenLayer(popupLayer);
        }

        void PutOnScreen(PopupData popup)
        {
            popupLayer = LookUpLayer();
            if (popupLayer != null)
                ScreenManager.Instance.ShowScreen(popup.PopupPrefab ?? defaultPopupPrefab, popup, popupLayer);
            if (popup.ShowAction != null)
                popup.ShowAction();
        }
    }
}
