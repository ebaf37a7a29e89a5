using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // The screen manager of screens made with the canvas UI: a screen's input switch also
    // switches its UI raycasters, and resets its selectables so that none stays pressed or
    // highlighted across the switch. Main thread only.
    public class DerudScreenManager : ScreenManager
    {
        // A record whose screen is not made yet, or is being destroyed, keeps the flag only: its
        // hierarchy is missing or half torn down, and a later switch (or none) follows anyway.
        public override void ChangeScreenInput(ScreenInfos record, bool enable)
        {
            base.ChangeScreenInput(record, enable);
            UIScreen screen = record.m_Screen;
            if (record.m_Destroyed || screen == null)
                return;
            foreach (BaseRaycaster raycaster in screen.BaseRaycastersRefresh)
                raycaster.enabled = enable;
            foreach (Selectable selectable in screen.GetComponentsInChildren<Selectable>())
            {
                if (!selectable.enabled)
                    continue;
                selectable.enabled = false;
                selectable.enabled = true;
            }
        }
    }
}
