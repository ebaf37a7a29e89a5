using TolvarEngine;

namespace AppEdit
{
    // On an adjustment picker's toggle: the adjustment type it hands to the screen's handler.
    public class AdjustToggleData : DerudBehaviour
    {
        public int Type;
    }
}
