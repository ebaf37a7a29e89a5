using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // A list's settings and the way its parts find each other. Lookups keep the first part found
    // (a part that is not there is searched again on every call); the caches only borrow
    // components the list's objects own. Main thread only.
    public class VirtualScrollListConfig : DerudBehaviour, IVirtualScrollListConfig
    {
        [SerializeField] bool m_AutoHideScrollbar = true;
        [SerializeField] bool m_AutoScaleHandle = true;
        public Transform m_CanvasTransform;
        [SerializeField] EFillDirection m_FillDirection = EFillDirection.TopToBottom;
        public GameObject m_ListObject;
        [SerializeField] GameObject m_Mask;
        [SerializeField] int m_MaxDisplayCount = 10;
        [SerializeField] float m_MinHandleSize = 0.1f;
        public GameObject m_MouseWheelObject;
        [SerializeField] float m_PaddingBetweenItems;
        [SerializeField] float m_MouseWheelSensitivity = 100f;
        [SerializeField] float m_PaddingBottom;
        [SerializeField] float m_PaddingLeft;
        [SerializeField] float m_PaddingRight;
        [SerializeField] float m_PaddingTop;
        public GameObject m_ScrollbarObject;
        [SerializeField] float m_ScrollSpeed = 1f;
        [SerializeField] bool m_UseMouseWheel;
        [SerializeField] bool m_UseScrollbar;

        [NonSerialized] object m_ScrollList;
        [NonSerialized] object m_ViewPort;
        [NonSerialized] object m_ItemContainer;
        [NonSerialized] object m_Scroller;
        [NonSerialized] object m_Scrollbar;
        [NonSerialized] object m_MouseWheel;
        [NonSerialized] Dictionary<Type, object> m_TypeMap;
        [NonSerialized] CanvasScaler m_CanvasScaler;
        [NonSerialized] Canvas m_Canvas;

        public bool AutoHideScrollbar { get { return m_AutoHideScrollbar; } set { m_AutoHideScrollbar = value; } }
        public bool AutoScaleHandle { get { return m_AutoScaleHandle; } set { m_AutoScaleHandle = value; } }
        public EFillDirection FillDirection { get { return m_FillDirection; } set { m_FillDirection = value; } }
        public GameObject Mask { get { return m_Mask; } set { m_Mask = value; } }
        public int MaxDisplayCount { get { return m_MaxDisplayCount; } set { m_MaxDisplayCount = value; } }
        public float MinHandleSize { get { return m_MinHandleSize; } set { m_MinHandleSize = value; } }
        public float MouseWheelSensitivity { get { return m_MouseWheelSensitivity; } set { m_MouseWheelSensitivity = value; } }
        public float PaddingBetweenItems { get { return m_PaddingBetweenItems; } set { m_PaddingBetweenItems = value; } }
        public float PaddingBottom { get { return m_PaddingBottom; } set { m_PaddingBottom = value; } }
        public float PaddingLeft { get { return m_PaddingLeft; } set { m_PaddingLeft = value; } }
        public float PaddingRight { get { return m_PaddingRight; } set { m_PaddingRight = value; } }
        public float PaddingTop { get { return m_PaddingTop; } set { m_PaddingTop = value; } }
        public float ScrollSpeed { get { return m_ScrollSpeed; } set { m_ScrollSpeed = value; } }
        public bool UseMouseWheel { get { return m_UseMouseWheel; } set { m_UseMouseWheel = value; } }
        public bool UseScrollbar { get { return m_UseScrollbar; } set { m_UseScrollbar = value; } }

        public Vector3 Scale { get { return m_CanvasTransform.localScale; } }

        public Canvas Canvas
        {
            get
            {
                if (m_Canvas == null)
                {
                    m_Canvas = m_CanvasTransform != null ? m_CanvasTransform.GetComponent<Canvas>() : null;
                    if (m_Canvas == null)
                        throw new NullReferenceException(VirtualScrollListTexts.NoCanvas);
                }
                return m_Canvas;
            }
        }

        public CanvasScaler CanvasScaler
        {
            get
            {
                if (m_CanvasScaler == null)
                {
                    m_CanvasScaler = m_CanvasTransform != null ? m_CanvasTransform.GetComponent<CanvasScaler>() : null;
                    if (m_CanvasScaler == null)
                        throw new NullReferenceException(VirtualScrollListTexts.NoCanvasScaler);
                }
                return m_CanvasScaler;
            }
        }

        public Camera Camera { get { return Canvas.worldCamera; } }

        // Drag deltas come in screen pixels; the canvas scaler's blend of the width and height
        // ratios turns them back into canvas units (the match value is used unclamped).
        public Vector2 ScrollMultiplier
        {
            get
            {
                CanvasScaler scaler = CanvasScaler;
                Vector2 reference = scaler.referenceResolution;
                float m = scaler.matchWidthOrHeight;
                float s = (1f - m) * reference.x / Screen.width + m * reference.y / Screen.height;
                return new Vector2(s, s);
            }
        }

        public Transform MaskTransform { get { return m_Mask != null ? m_Mask.transform : null; } }

        public IVirtualScrollListComponent[] GetAllScrollListComponents()
        {
            if (m_ListObject == null)
                throw new NullReferenceException();
            List<IVirtualScrollListComponent> found = new List<IVirtualScrollListComponent>();
            foreach (Component component in m_ListObject.GetComponents<Component>())
            {
                IVirtualScrollListComponent part = component as IVirtualScrollListComponent;
                if (part != null)
                    found.Add(part);
            }
            return found.ToArray();
        }

        public T ScrollList<T>() where T : class { return Cached<T>(ref m_ScrollList, m_ListObject); }
        public T ViewPort<T>() where T : class { return Cached<T>(ref m_ViewPort, m_ListObject); }
        public T ItemContainer<T>() where T : class { return Cached<T>(ref m_ItemContainer, m_ListObject); }
        public T Scroller<T>() where T : class { return Cached<T>(ref m_Scroller, m_ListObject); }

        public T Scrollbar<T>() where T : class
        {
            return m_UseScrollbar ? Cached<T>(ref m_Scrollbar, m_ScrollbarObject) : null;
        }

        public T MouseWheelController<T>() where T : class
        {
            return m_UseMouseWheel ? Cached<T>(ref m_MouseWheel, m_MouseWheelObject) : null;
        }

        public T GetBehaviour<T>() where T : class { return Lookup<T>(m_ListObject); }

        public void AddBehaviour<T>() where T : Component
        {
            if (m_ListObject != null)
                m_ListObject.AddComponent<T>();
        }

        T Cached<T>(ref object slot, GameObject owner) where T : class
        {
            if (slot != null && !IsDestroyedComponent(slot))
                return slot as T;
            T found = Lookup<T>(owner);
            if (found != null)
                slot = found;
            return found;
        }

        // A null found earlier is searched again on every call.
        T Lookup<T>(GameObject owner) where T : class
        {
            if (owner == null)
                return null;
            if (m_TypeMap == null)
                m_TypeMap = new Dictionary<Type, object>();
            object known;
            if (m_TypeMap.TryGetValue(typeof(T), out known) && known != null && !IsDestroyedComponent(known))
                return known as T;
            T found = owner.GetComponent(typeof(T)) as T;
            m_TypeMap[typeof(T)] = found;
            return found;
        }

        static bool IsDestroyedComponent(object part)
        {
            Component component = part as Component;
            return component != null ? component == null : false;
        }

        protected new virtual void OnDestroy()
        {
            m_CanvasTransform = null;
            m_ListObject = null;
            m_Mask = null;
            m_ScrollbarObject = null;
            m_MouseWheelObject = null;
            m_ScrollList = null;
            m_ViewPort = null;
            m_ItemContainer = null;
            m_Scroller = null;
            m_Scrollbar = null;
            m_MouseWheel = null;
            m_CanvasScaler = null;
            m_Canvas = null;
            base.OnDestroy();
        }
    }
}
