using System;
using System.Collections.Generic;
using App;
using AppUI;
using TolvarEngine;

namespace AppDebug
{
    // Lists the app's screens on display and shows them again from their prefabs, for trying a
    // changed screen without leaving it. Main thread only, like the screen manager it asks.
    public class DebuggingUtil : DerudBehaviour
    {
        // The app's screens that the screen manager shows on the named layer, in the screens
        // table's order; empty without a screen manager.
        public static List<EScreen> GetLoadedScreenListOnLayer(string layer)
        {
            List<EScreen> shown = new List<EScreen>();
            ScreenManager manager = ScreenManager.Instance;
            if (manager == null)
                return shown;
            // GetValues answers in value order.
            foreach (EScreen screen in (EScreen[])Enum.GetValues(typeof(EScreen)))
            {
                EScreenLayerAttribute attribute = EnumUtil.GetAttribute<EScreenLayerAttribute>(screen);
                if (attribute == null || !string.Equals(attribute.m_LayerName, layer, StringComparison.Ordinal))
                    continue;
                RData data = screen.ToRData();
                if (!RData.IsNullOrEmpty(data) && manager.ContainsScreen(data))
                    shown.Add(screen);
            }
            return shown;
        }

        public static List<EScreen> GetLoadedScreenList() { return GetLoadedScreenListOnLayer(AppDebugTexts.MainScreenLayer); }

        public static void ReloadCurrentScreens()
        {
            foreach (EScreen screen in GetLoadedScreenList())
                ScreenManager.Instance.ChangeScreen(screen.ToRData());
        }

        // A layer with no screen shown has nothing to reload.
        public static void ReloadCurrentScreenOnLayer(string layer)
        {
            List<EScreen> shown = GetLoadedScreenListOnLayer(layer);
            if (shown.Count > 0)
                ScreenManager.Instance.ChangeScreen(shown[0].ToRData());
        }

        // The per-frame hook stays empty: the aids above are called from the cheat console.
        void Update() { }
    }
}
