using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Links an engine Scrollbar on the same object to a list both ways: the list moves the
    // handle (SetHandleValue) and a user move of the handle scrolls the list (ApplyScroll).
    // Value 0 is the list's start edge, 1 its end. Main thread only.
    public abstract class AbstractVirtualScrollbar : DerudBehaviour, IVirtualScrollbar, IBeginDragHandler, IEndDragHandler, IPointerDownHandler, IPointerUpHandler
    {
        internal bool m_IgnoreNextChange;
        protected IVirtualScrollListConfig m_Config;
        protected IScrollListViewport m_Viewport;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected IScrollBehaviour m_ScrollBehaviour;
        protected float m_ContentSize;
        protected Scrollbar m_Scrollbar;
        protected RectTransform m_RectTransform;
        bool m_Enabled;

        public bool IsScrolling { get; private set; }

        public bool Enabled
        {
            get { return m_Enabled; }
            set
            {
                m_Enabled = value;
                if (m_Scrollbar != null)
                    m_Scrollbar.enabled = value;
            }
        }

        public float Height { get { return m_RectTransform.rect.height; } }
        public float Width { get { return m_RectTransform.rect.width; } }
        public float ContentSize { get { return m_ContentSize; } }

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_Scrollbar = GetComponent<Scrollbar>();
            m_Scrollbar.onValueChanged.AddListener(OnScrollChanged);
            m_RectTransform = (RectTransform)m_Scrollbar.transform;
            m_Viewport = config.ViewPort<IScrollListViewport>();
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_ScrollBehaviour = config.GetBehaviour<IScrollBehaviour>();
            Enabled = true;
            UpdateVisibility();
            UpdateHandleSize();
        }

        public void OnBeginDrag(PointerEventData eventData) { BeginScrolling(); }
        public void OnPointerDown(PointerEventData eventData) { BeginScrolling(); }
        public void OnEndDrag(PointerEventData eventData) { IsScrolling = false; }
        public void OnPointerUp(PointerEventData eventData) { IsScrolling = false; }

        void BeginScrolling()
        {
            IsScrolling = true;
            if (m_ItemContainer != null)
                m_ItemContainer.StopMoving();
        }

        public void SetContentSize(float size)
        {
            m_ContentSize = size;
            if (m_Config.AutoHideScrollbar)
                UpdateVisibility();
            if (m_Config.AutoScaleHandle)
                UpdateHandleSize();
        }

        // The widget reports a written value at once, and nothing when the value is the one it
        // holds: the flag is cleared after the write either way, so that it never stays set to
        // swallow the user's next move.
        public void SetHandleValue(float value)
        {
            m_IgnoreNextChange = true;
            m_Scrollbar.value = value;
            m_IgnoreNextChange = false;
        }

        public void OnScrollChanged(float value)
        {
            if (m_IgnoreNextChange)
            {
                m_IgnoreNextChange = false;
                return;
            }
            ApplyScroll(value);
        }

        // The scrollbar's own length along its axis, compared with the content size.
        protected abstract float Length { get; }

        protected virtual void UpdateHandleSize()
        {
            if (m_Config.AutoScaleHandle && m_ContentSize > 0f)
                m_Scrollbar.size = Mathf.Max(m_Config.MinHandleSize, Mathf.Min(1f, Length / m_ContentSize));
        }

        // Shown while the content is at least as long as the scrollbar.
        protected virtual void UpdateVisibility()
        {
            if (m_Config.AutoHideScrollbar)
                gameObject.SetActive(m_ContentSize > 0f && Length <= m_ContentSize);
        }

        protected abstract void ApplyScroll(float value);

        protected new virtual void OnDestroy()
        {
            if (m_Scrollbar != null)
                m_Scrollbar.onValueChanged.RemoveListener(OnScrollChanged);
            m_Scrollbar = null;
            m_RectTransform = null;
            m_Config = null;
            m_Viewport = null;
            m_ItemContainer = null;
            m_ScrollBehaviour = null;
            base.OnDestroy();
        }
    }

    public class VirtualScrollbarVertical : AbstractVirtualScrollbar
    {
        protected override float Length { get { return Height; } }

        protected override void ApplyScroll(float value)
        {
            float y = (m_ItemContainer.MaxHeight - m_Viewport.Height) * value + (m_Viewport.Top - m_ItemContainer.MaxTop);
            m_ScrollBehaviour.ScrollTo(new Vector3(0f, y, 0f));
        }
    }

    public class VirtualScrollbarHorizontal : AbstractVirtualScrollbar
    {
        protected override float Length { get { return Width; } }

        protected override void ApplyScroll(float value)
        {
            float x = (m_Viewport.Left - m_ItemContainer.MaxLeft) - (m_ItemContainer.MaxWidth - m_Viewport.Width) * value;
            m_ScrollBehaviour.ScrollTo(new Vector3(x, 0f, 0f));
        }
    }
}
