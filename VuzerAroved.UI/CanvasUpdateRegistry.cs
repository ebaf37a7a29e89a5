using System;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // The one place where the UI defers work to the end of the frame: once per frame, before the
    // canvases are batched, every queued layout stage runs (parents first), then clipping, then
    // every queued graphic stage. One element that throws is logged and the pass goes on.
    public class CanvasUpdateRegistry
    {
        static CanvasUpdateRegistry s_Instance;
        static readonly Comparison<ICanvasElement> s_SortLayoutFunction = SortLayoutList;

        bool m_PerformingLayoutUpdate;
        bool m_PerformingGraphicUpdate;

        readonly IndexedSet<ICanvasElement> m_LayoutRebuildQueue = new IndexedSet<ICanvasElement>();
        readonly IndexedSet<ICanvasElement> m_GraphicRebuildQueue = new IndexedSet<ICanvasElement>();

        protected CanvasUpdateRegistry()
        {
            Canvas.willRenderCanvases += PerformUpdate;
        }

        public static CanvasUpdateRegistry instance
        {
            get
            {
                if (s_Instance == null)
                    s_Instance = new CanvasUpdateRegistry();
                return s_Instance;
            }
        }

        bool ObjectValidForUpdate(ICanvasElement element)
        {
            if (element == null)
                return false;
            // An engine object that is gone still has its script object: engine equality says so.
            Object engineObject = element as Object;
            return !(element is Object) || engineObject != null;
        }

        void CleanInvalidItems()
        {
            // Back to front: the swap-with-last removal would otherwise skip entries.
            for (int i = m_LayoutRebuildQueue.Count - 1; i >= 0; --i)
            {
                ICanvasElement item = m_LayoutRebuildQueue[i];
                if (item == null)
                {
                    m_LayoutRebuildQueue.RemoveAt(i);
                    continue;
                }
                if (item.IsDestroyed())
                {
                    m_LayoutRebuildQueue.RemoveAt(i);
                    item.LayoutComplete();
                }
            }
            for (int i = m_GraphicRebuildQueue.Count - 1; i >= 0; --i)
            {
                ICanvasElement item = m_GraphicRebuildQueue[i];
                if (item == null)
                {
                    m_GraphicRebuildQueue.RemoveAt(i);
                    continue;
                }
                if (item.IsDestroyed())
                {
                    m_GraphicRebuildQueue.RemoveAt(i);
                    item.GraphicUpdateComplete();
                }
            }
        }

        void PerformUpdate()
        {
            CleanInvalidItems();

            m_PerformingLayoutUpdate = true;
            m_LayoutRebuildQueue.Sort(s_SortLayoutFunction);
            for (int stage = (int)CanvasUpdate.LayoutPrepare; stage <= (int)CanvasUpdate.LayoutFinish; stage++)
                RunStage(m_LayoutRebuildQueue, (CanvasUpdate)stage);
            for (int i = 0; i < m_LayoutRebuildQueue.Count; ++i)
                m_LayoutRebuildQueue[i].LayoutComplete();
            m_LayoutRebuildQueue.Clear();
            m_PerformingLayoutUpdate = false;

            ClipperRegistry.instance.Cull();

            m_PerformingGraphicUpdate = true;
            for (int stage = (int)CanvasUpdate.GraphicMain; stage < (int)CanvasUpdate.MaxUpdateValue; stage++)
                RunStage(m_GraphicRebuildQueue, (CanvasUpdate)stage);
            for (int i = 0; i < m_GraphicRebuildQueue.Count; ++i)
                m_GraphicRebuildQueue[i].GraphicUpdateComplete();
            m_GraphicRebuildQueue.Clear();
            m_PerformingGraphicUpdate = false;
        }

        // The count is re-read every round: an element queued during the stage is visited too.
        void RunStage(IndexedSet<ICanvasElement> queue, CanvasUpdate stage)
        {
            for (int j = 0; j < queue.Count; j++)
            {
                ICanvasElement element = queue[j];
                if (!ObjectValidForUpdate(element))
                    continue;
                try
                {
                    element.Rebuild(stage);
                }
                catch (Exception e)
                {
                    Debug.LogException(e, element.transform);
                }
            }
        }

        static int ParentCount(Transform child)
        {
            if (child == null)
                return 0;
            int count = 0;
            Transform parent = child.parent;
            while (parent != null)
            {
                count++;
                parent = parent.parent;
            }
            return count;
        }

        static int SortLayoutList(ICanvasElement x, ICanvasElement y)
        {
            return ParentCount(x.transform) - ParentCount(y.transform);
        }

        public static void RegisterCanvasElementForLayoutRebuild(ICanvasElement element)
        {
            instance.InternalRegisterCanvasElementForLayoutRebuild(element);
        }

        public static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement element)
        {
            return instance.InternalRegisterCanvasElementForLayoutRebuild(element);
        }

        bool InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement element)
        {
            return m_LayoutRebuildQueue.AddUnique(element);
        }

        public static void RegisterCanvasElementForGraphicRebuild(ICanvasElement element)
        {
            instance.InternalRegisterCanvasElementForGraphicRebuild(element);
        }

        public static bool TryRegisterCanvasElementForGraphicRebuild(ICanvasElement element)
        {
            return instance.InternalRegisterCanvasElementForGraphicRebuild(element);
        }

        bool InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement element)
        {
            if (m_PerformingGraphicUpdate)
            {
                Debug.LogError(string.Format("{0} was not queued for a graphic rebuild: the graphic stages are running", element));
                return false;
            }
            return m_GraphicRebuildQueue.AddUnique(element);
        }

        public static void UnRegisterCanvasElementForRebuild(ICanvasElement element)
        {
            instance.InternalUnRegisterCanvasElementForLayoutRebuild(element);
            instance.InternalUnRegisterCanvasElementForGraphicRebuild(element);
        }

        void InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement element)
        {
            if (m_PerformingLayoutUpdate)
            {
                Debug.LogError(string.Format("{0} stays queued: it cannot leave the rebuild queues while their stages run", element));
                return;
            }
            element.LayoutComplete();
            m_LayoutRebuildQueue.Remove(element);
        }

        void InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement element)
        {
            if (m_PerformingGraphicUpdate)
            {
                Debug.LogError(string.Format("{0} stays queued: it cannot leave the rebuild queues while their stages run", element));
                return;
            }
            element.GraphicUpdateComplete();
            m_GraphicRebuildQueue.Remove(element);
        }

        public static bool IsRebuildingLayout()
        {
            return instance.m_PerformingLayoutUpdate;
        }

        public static bool IsRebuildingGraphics()
        {
            return instance.m_PerformingGraphicUpdate;
        }
    }
}
