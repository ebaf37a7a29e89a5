using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Fills the list screen's virtual list with `count` entries of its entry prefab once the
    // list is ready.
    public class ListScreenFill : RezuZarozuzer
    {
        public VirtualScrollList list;
        public RData entry;
        public int count = 200;

        void Start()
        {
            if (list == null || !list.IsReady)
            {
                VuzerAroved.Debug.LogError("ListScreenFill: the list is missing or not ready");
                return;
            }
            for (int i = 0; i < count; i++)
                list.AddItem(new VirtualScrollEntry(entry, i));
        }

        public void ScrollToPercent(float fraction)
        {
            IScrollBehaviour scroll = list.GetListComponent<IScrollBehaviour>();
            if (scroll != null)
                scroll.ScrollToPercent(fraction);
        }
    }
}
