using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent
{
    // The list screen's entry: a bar tinted by its entry's place, every tenth one marked, so
    // that a frame shows where the list stands.
    public class ListEntryView : VirtualScrollItem
    {
        public override void UnPool(IVirtualScrollItemMetaData meta)
        {
            base.UnPool(meta);
            Image image = GetComponent<Image>();
            if (image == null)
                return;
            if (meta.Index % 10 == 9)
                image.color = new Color(0.95f, 0.55f, 0.15f, 1f);
            else
                image.color = meta.Index % 2 == 0 ? new Color(0.25f, 0.45f, 0.85f, 1f) : new Color(0.55f, 0.75f, 1f, 1f);
        }
    }
}
