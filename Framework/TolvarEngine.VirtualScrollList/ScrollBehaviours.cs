using System;
using VuzerAroved;

namespace TolvarEngine
{
    // The list's public way to scroll: to an edge, a position, an entry, an offset or a
    // fraction; every move goes on to the scroller controller. The leading bool of the
    // two-argument forms is accepted and ignored. Main thread only.
    public abstract class AbstractScrollBehaviour : DerudBehaviour, IScrollBehaviour
    {
        protected IVirtualScrollListConfig m_Config;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected IVirtualScrollerController m_Scroller;
        protected IVirtualScrollListController m_ListController;

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_Scroller = config.Scroller<IVirtualScrollerController>();
            m_ListController = config.ScrollList<IVirtualScrollListController>();
        }

        public abstract void ScrollTo(int index);
        public abstract void ScrollTo(float offset);
        public abstract void ScrollToPercent(float fraction);

        public void ScrollTo(Vector3 position) { ScrollTo(false, position); }
        public virtual void ScrollTo(bool flag, Vector3 position) { m_Scroller.ScrollTo(position); }
        public void ScrollTo(EScrollTo anchor) { ScrollTo(false, anchor); }
        public virtual void ScrollTo(bool flag, EScrollTo anchor) { m_Scroller.ScrollTo(anchor); }

        public void ScrollTo(IVirtualScrollEntry entry)
        {
            for (int i = 0; i < m_ListController.Count; i++)
            {
                if (ReferenceEquals(m_ListController[i].Entry, entry))
                {
                    ScrollTo(i);
                    return;
                }
            }
        }

        public void ScrollToObject(object data)
        {
            for (int i = 0; i < m_ListController.Count; i++)
            {
                if (ReferenceEquals(m_ListController[i].Data, data))
                {
                    ScrollTo(i);
                    return;
                }
            }
        }

        protected new virtual void OnDestroy()
        {
            m_Config = null;
            m_ItemContainer = null;
            m_Scroller = null;
            m_ListController = null;
            base.OnDestroy();
        }
    }

    // Offsets grow downward from the list's top.
    public class VerticalScrollBehaviour : AbstractScrollBehaviour
    {
        public override void ScrollTo(int index)
        {
            if (index < 0 || index >= m_ListController.Count)
                return;
            ScrollTo(m_ItemContainer.MaxTop - m_ListController[index].Position.y);
        }

        public override void ScrollTo(float offset)
        {
            Vector3 p = m_ItemContainer.LocalPosition;
            ScrollTo(false, new Vector3(p.x, offset - m_ItemContainer.MaxTop, p.z));
        }

        public override void ScrollToPercent(float fraction)
        {
            ScrollTo(Mathf.Clamp01(fraction) * m_ItemContainer.MaxHeight);
        }
    }

    // Offsets grow rightward from the list's left.
    public class HorizontalScrollBehaviour : AbstractScrollBehaviour
    {
        public override void ScrollTo(int index)
        {
            if (index < 0 || index >= m_ListController.Count)
                return;
            ScrollTo(m_ListController[index].Position.x - m_ItemContainer.MaxLeft);
        }

        public override void ScrollTo(float offset)
        {
            Vector3 p = m_ItemContainer.LocalPosition;
            ScrollTo(true, new Vector3(-m_ItemContainer.MaxLeft - offset, p.y, p.z));
        }

        public override void ScrollToPercent(float fraction)
        {
            ScrollTo(Mathf.Clamp01(fraction) * m_ItemContainer.MaxWidth);
        }
    }

    [Obsolete(VirtualScrollListTexts.DeprecatedDefaultScrollBehaviour)]
    public class DefaultScrollBehaviour : ObsoleteComponent
    {
        public string Message { get { return VirtualScrollListTexts.ObsoleteScrollBehaviourMessage; } }
    }
}
