using System;

namespace AppUI
{
    // One tweener of a screen's intro or outro, played forward or rewound to its end and back.
    [Serializable]
    public class WidgetScreenTweenInfos
    {
        public UITweener tweener;
        public bool playForward = true;
    }
}
