using System;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The component a screen puts on a list: checks that the list's parts are there, adds the
    // default behaviours that are missing, initialises every part in one pass (in component
    // order, which is the order they later react to shared events), relays the controller's
    // item events and forwards the data operations. Main thread only.
    public class VirtualScrollList : DerudBehaviour, IVirtualScrollList
    {
        static DefaultLogWrapper s_Logger;

        IVirtualScrollListConfig m_Config;
        IVirtualScrollListController m_RelayedController;

        public event Action<IVirtualScrollList> Ready;
        public event Action<IVirtualScrollItemMetaData> ItemUnpooled;
        public event Action<IVirtualScrollItemMetaData> ItemPooled;
        public event Action<GameObject> RendererInstanciated;
        // Accepts subscribers and is never raised: the centre index is the positioning behaviour's.
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        public event Action<int, int> OnCenterIndexChanged { add { } remove { } }

        public bool IsReady { get; private set; }

        internal static DefaultLogWrapper Logger
        {
            get { return s_Logger ?? (s_Logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(VirtualScrollList), VirtualScrollListTexts.LoggerSuffix))); }
        }

        public IVirtualScrollListController ScrollListController
        {
            get
            {
                IVirtualScrollListController controller = m_Config != null ? m_Config.ScrollList<IVirtualScrollListController>() : null;
                if (controller == null)
                    throw new NullReferenceException(string.Format(VirtualScrollListTexts.NoListController, GetType()));
                return controller;
            }
        }

        public int Count { get { return ScrollListController.Count; } }
        public IVirtualScrollItemMetaData GetItemAt(int index) { return ScrollListController.GetItemAt(index); }
        public void AddItem(IVirtualScrollEntry entry) { ScrollListController.AddItem(entry); }
        public void AddItemAt(IVirtualScrollEntry entry, int index) { ScrollListController.AddItemAt(entry, index); }
        public void RemoveItem(IVirtualScrollEntry entry) { ScrollListController.RemoveItem(entry); }
        public void RemoveItemAt(int index) { ScrollListController.RemoveItemAt(index); }
        public void PreloadRData(List<RData> list) { ScrollListController.PreloadRData(list); }

        public T GetListComponent<T>() where T : class { return m_Config.GetBehaviour<T>(); }

        protected virtual void Awake()
        {
            m_Config = GetComponent(typeof(IVirtualScrollListConfig)) as IVirtualScrollListConfig;
            if (!CheckPart(m_Config, typeof(IVirtualScrollListConfig), VirtualScrollListTexts.MissingConfig)
                || !CheckPart(m_Config.ScrollList<IVirtualScrollListController>(), typeof(IVirtualScrollListController), VirtualScrollListTexts.MissingController)
                || !CheckPart(m_Config.ViewPort<IScrollListViewport>(), typeof(IScrollListViewport), VirtualScrollListTexts.MissingViewport)
                || !CheckPart(m_Config.ItemContainer<IVirtualScrollListItemContainer>(), typeof(IVirtualScrollListItemContainer), VirtualScrollListTexts.MissingItemContainer)
                || !CheckPart(m_Config.Scroller<IVirtualScrollerController>(), typeof(IVirtualScrollerController), VirtualScrollListTexts.MissingScroller))
                return;
            AddDefaultComponents();
            IVirtualScrollbar scrollbar = m_Config.Scrollbar<IVirtualScrollbar>();
            if (scrollbar != null)
                scrollbar.Init(m_Config);
            IMouseWheelController wheel = m_Config.MouseWheelController<IMouseWheelController>();
            if (wheel != null)
                wheel.Init(m_Config);
            foreach (IVirtualScrollListComponent component in m_Config.GetAllScrollListComponents())
                component.Init(m_Config);
            m_RelayedController = m_Config.ScrollList<IVirtualScrollListController>();
            m_RelayedController.ItemPooled += RelayItemPooled;
            m_RelayedController.ItemUnpooled += RelayItemUnpooled;
            m_RelayedController.RendererInstanciated += RelayRendererInstanciated;
            IsReady = true;
            Ready.SafeInvokeExt<IVirtualScrollList>(this);
        }

        // The part's own error, after the list object is switched off: nothing else happens.
        bool CheckPart(object part, Type type, string message)
        {
            if (part != null)
                return true;
            gameObject.SetActive(false);
            throw new NullReferenceException(string.Format(message, gameObject, type, typeof(VirtualScrollList)));
        }

        protected virtual void AddDefaultComponents()
        {
            if (m_Config.GetBehaviour<IScrollBehaviour>() == null)
            {
                if (FillDirections.IsVertical(m_Config.FillDirection))
                    m_Config.AddBehaviour<VerticalScrollBehaviour>();
                else if (FillDirections.IsHorizontal(m_Config.FillDirection))
                    m_Config.AddBehaviour<HorizontalScrollBehaviour>();
            }
            if (m_Config.GetBehaviour<IDragBehaviour>() == null)
                m_Config.AddBehaviour<DefaultDragBehaviour>();
            if (m_Config.GetBehaviour<IClampBehaviour>() == null)
                m_Config.AddBehaviour<DisabledClampingBehaviour>();
        }

        void RelayItemPooled(IVirtualScrollItemMetaData meta) { ItemPooled.SafeInvokeExt(meta); }
        void RelayItemUnpooled(IVirtualScrollItemMetaData meta) { ItemUnpooled.SafeInvokeExt(meta); }
        void RelayRendererInstanciated(GameObject instance) { RendererInstanciated.SafeInvokeExt(instance); }

        protected new virtual void OnDestroy()
        {
            if (m_RelayedController != null && !(m_RelayedController is Component && (Component)m_RelayedController == null))
            {
                m_RelayedController.ItemPooled -= RelayItemPooled;
                m_RelayedController.ItemUnpooled -= RelayItemUnpooled;
                m_RelayedController.RendererInstanciated -= RelayRendererInstanciated;
            }
            m_RelayedController = null;
            m_Config = null;
            Ready = null;
            ItemUnpooled = null;
            ItemPooled = null;
            RendererInstanciated = null;
            base.OnDestroy();
        }

        // ---- Retired members: their work moved to the list's components -----------------------

        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        public void ScrollTo(int index) { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        public void ScrollTo(IVirtualScrollEntry entry) { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        public void ScrollTo(EScrollTo anchor) { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        public void ScrollToPercent(float fraction) { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        public void ScrollToObject(object data) { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        public IVirtualScrollItemMetaData ItemCloserToPosition(Vector2 position) { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        public int BeginIndex { get { throw new NotImplementedException(); } }
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        public int MidIndex { get { throw new NotImplementedException(); } }
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        public int EndIndex { get { throw new NotImplementedException(); } }
        [Obsolete(VirtualScrollListTexts.DeprecatedGetBehaviour)]
        public T GetBehaviour<T>() where T : class { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollbar)]
        public T Scrollbar<T>() where T : class { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedMouseWheel)]
        public T MouseWheelController<T>() where T : class { throw new NotImplementedException(); }
        [Obsolete(VirtualScrollListTexts.DeprecatedVirtualSize)]
        public Vector2 VirtualSize { get { throw new NotImplementedException(); } }
    }

    public interface IVirtualScrollList
    {
        event Action<IVirtualScrollList> Ready;
        event Action<IVirtualScrollItemMetaData> ItemUnpooled;
        event Action<IVirtualScrollItemMetaData> ItemPooled;
        event Action<GameObject> RendererInstanciated;
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        event Action<int, int> OnCenterIndexChanged;
        bool IsReady { get; }
        IVirtualScrollListController ScrollListController { get; }
        // The item calls again on IVirtualScrollListController: scripts hold the list or its
        // controller through either public interface, and neither derives from the other.
        int Count { get; }
        IVirtualScrollItemMetaData GetItemAt(int index);
        void AddItem(IVirtualScrollEntry entry);
        void AddItemAt(IVirtualScrollEntry entry, int index);
        void RemoveItem(IVirtualScrollEntry entry);
        void RemoveItemAt(int index);
        void PreloadRData(List<RData> list);
        T GetListComponent<T>() where T : class;
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        void ScrollTo(int index);
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        void ScrollTo(IVirtualScrollEntry entry);
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        void ScrollTo(EScrollTo anchor);
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        void ScrollToPercent(float fraction);
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollBehaviour)]
        void ScrollToObject(object data);
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        IVirtualScrollItemMetaData ItemCloserToPosition(Vector2 position);
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        int BeginIndex { get; }
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        int MidIndex { get; }
        [Obsolete(VirtualScrollListTexts.DeprecatedPositioning)]
        int EndIndex { get; }
        [Obsolete(VirtualScrollListTexts.DeprecatedGetBehaviour)]
        T GetBehaviour<T>() where T : class;
        [Obsolete(VirtualScrollListTexts.DeprecatedScrollbar)]
        T Scrollbar<T>() where T : class;
        [Obsolete(VirtualScrollListTexts.DeprecatedMouseWheel)]
        T MouseWheelController<T>() where T : class;
        [Obsolete(VirtualScrollListTexts.DeprecatedVirtualSize)]
        Vector2 VirtualSize { get; }
    }

    [Obsolete(VirtualScrollListTexts.DeprecatedListMarker)]
    public class VirtualScrollListHorizontal : ObsoleteComponent
    {
        public string Message { get { return VirtualScrollListTexts.ObsoleteListMessage; } }
    }

    [Obsolete(VirtualScrollListTexts.DeprecatedListMarker)]
    public class VirtualScrollListVertical : ObsoleteComponent
    {
        public string Message { get { return VirtualScrollListTexts.ObsoleteListMessage; } }
    }
}
