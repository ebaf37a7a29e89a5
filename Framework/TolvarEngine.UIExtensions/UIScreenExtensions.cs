using System.Collections.Generic;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    public static class UIScreenExtensions
    {
        // The raycasters of the screen's object and its children that are active and enabled.
        public static BaseRaycaster[] GetBaseRaycasters(this UIScreen screen)
        {
            List<BaseRaycaster> active = new List<BaseRaycaster>();
            foreach (BaseRaycaster raycaster in screen.GetComponentsInChildren<BaseRaycaster>(false))
            {
                if (raycaster.IsActive())
                    active.Add(raycaster);
            }
            return active.ToArray();
        }
    }
}
