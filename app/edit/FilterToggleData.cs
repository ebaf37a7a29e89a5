using TolvarEngine;

namespace AppEdit
{
    // On a filter picker's toggle: the filter it hands to the screen's handler.
    public class FilterToggleData : DerudBehaviour
    {
        public EFilterType Type;
    }
}
