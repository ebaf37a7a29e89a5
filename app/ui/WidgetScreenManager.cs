using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The app's screen manager: a screen's input flag also switches the event cameras of its
    // cameras; cameras without one are skipped.
    [TolvarManager]
    public class WidgetScreenManager : ScreenManager
    {
        public override void OnScreenFinishedLoading(ScreenInfos record)
        {
            base.OnScreenFinishedLoading(record);
        }

        public override void ChangeScreenInput(ScreenInfos record, bool enable)
        {
            base.ChangeScreenInput(record, enable);
            if (record.m_Screen == null)
                return;
            foreach (Camera screenCamera in record.m_Screen.m_Cameras)
            {
                UICamera eventCamera = screenCamera != null ? screenCamera.GetComponent<UICamera>() : null;
                if (eventCamera != null)
                    eventCamera.AllowInputs = enable;
            }
        }
    }
}
