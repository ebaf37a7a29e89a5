using TolvarEngine;

namespace AppUI
{
    // A pooled list whose views (ZELScrollableRenderers) learn the list's camera when they are
    // made or handed out.
    public class ZELScrollList : UIScrollList
    {
        public override ScrollableRenderer GeneratePoolModel(RData prefab)
        {
            return GiveCamera(base.GeneratePoolModel(prefab));
        }

        public override ScrollableRenderer GetModelFromPool(RData prefab)
        {
            return GiveCamera(base.GetModelFromPool(prefab));
        }

        ScrollableRenderer GiveCamera(ScrollableRenderer view)
        {
            ZELScrollableRenderer zel = view as ZELScrollableRenderer;
            if (zel != null)
                zel.m_ListCamera = m_ScrollCamera;
            return view;
        }
    }
}
