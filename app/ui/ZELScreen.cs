using App;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The base of every app screen: ignores touches on its cameras while a screen change is under
    // way (message 10), and runs InitializeWidgetComponents once, on its second update, when the
    // widget toolkit has laid the screen out. Main thread only.
    public class ZELScreen : UIScreen
    {
        protected int frameCount;
        protected bool nguiInitialized;

        public bool WidgetComponentsInitialized { get { return nguiInitialized; } }

        protected virtual void Start()
        {
            Messenger.AddListener<bool>(EBroadcastMessage.NavigationInProgress.ToString(), OnBlockInputs);
        }

        protected override void OnDestroy()
        {
            Messenger.RemoveListener<bool>(EBroadcastMessage.NavigationInProgress.ToString(), OnBlockInputs);
            base.OnDestroy();
        }

        // Cameras without an event camera are left alone: they never took touches.
        public void OnBlockInputs(bool block)
        {
            TolvarEngine.Debug.Log(string.Format(AppUiTexts.InputsBlocked, name, block));
            foreach (Camera screenCamera in m_Cameras)
            {
                UICamera eventCamera = screenCamera != null ? screenCamera.GetComponent<UICamera>() : null;
                if (eventCamera != null)
                    eventCamera.AllowInputs = !block;
            }
        }

        protected virtual void Update()
        {
            if (nguiInitialized)
                return;
            if (frameCount == 1)
            {
                InitializeWidgetComponents();
                nguiInitialized = true;
            }
            frameCount++;
        }

        protected virtual void InitializeWidgetComponents() { }
    }
}
