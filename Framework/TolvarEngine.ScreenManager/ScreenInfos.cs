using System;
using VuzerAroved;

namespace TolvarEngine
{
    // One screen record of a layer's list. The manager owns the record; m_Screen is borrowed
    // from the engine (null until the prefab is instantiated).
    public class ScreenInfos
    {
        public bool m_Destroyed;
        public RData m_ScreenData;
        public Layer m_Layer;
        public int m_Order;
        public bool m_HideLowerScreens;
        public bool m_InputEnabled;
        public bool m_Hidden;
        public UIScreen m_Screen;
        public object m_Infos;
        public Action<UIScreen> m_OnLoaded;

        public ScreenInfos(RData screenData, Layer layer, UIScreen screen, int order, bool hideLowerScreens, object infos, Action<UIScreen> onLoaded)
        {
            m_ScreenData = screenData;
            m_Layer = layer;
            m_Screen = screen;
            m_Order = order;
            m_HideLowerScreens = hideLowerScreens;
            m_Infos = infos;
            m_OnLoaded = onLoaded;
        }
    }

    // One queued change request.
    public class PendingRoutines
    {
        public int m_Id;
        public Coroutine m_Routine;

        public PendingRoutines(int id, Coroutine routine)
        {
            m_Id = id;
            m_Routine = routine;
        }
    }

    // A loading screen's redirect of a screen change.
    public class LoadingBreakData
    {
        public RData m_ScreenData;
        public object m_Infos;
        public Action<UIScreen> m_OnLoaded;

        public LoadingBreakData(RData screenData, object infos, Action<UIScreen> onLoaded)
        {
            m_ScreenData = screenData;
            m_Infos = infos;
            m_OnLoaded = onLoaded;
        }
    }
}
