using System;
using TolvarEngine;
using VuzerAroved;

namespace AppUI
{
    // The base of every view a pooled list shows. Its size comes from its size guide widget; it
    // knows the prefab it was made from (a view without one is destroyed instead of pooled) and
    // hands the list's drag camera to its drag areas. The list tells it when it is bound to an
    // entry (OnUnPool) and when it goes back to its pool (OnPool).
    public class ScrollableRenderer : DerudBehaviour
    {
        [SerializeField] UIWidget m_SizorGuide;
        [HideInInspector] public RData m_RDataRef;

        UIDraggableScrollCamera dragCamera;
        UIDragScrollCamera[] dragCameras;
        object dataModel;
        Bounds rendererBounds;

        public event Action<object> DataModelUpdate;

        // The list's window slides touch these several times each: plain references, without
        // the engine's liveness test of the base class's cache (a view is never used after it
        // is destroyed: the list drops it first).
        Transform viewTransform;
        GameObject viewObject;
        // Where the list last put the view; whoever re-parents it elsewhere sets it to null.
        public Transform listParent;

        public Transform ViewTransform { get { return (object)viewTransform != null ? viewTransform : (viewTransform = transform); } }
        public GameObject ViewObject { get { return (object)viewObject != null ? viewObject : (viewObject = gameObject); } }

        public UIWidget SizorGuide
        {
            get
            {
                if (m_SizorGuide == null)
                    VuzerAroved.Debug.LogWarning(string.Format(AppUiTexts.NoSizorGuide, name), this);
                return m_SizorGuide;
            }
            set { m_SizorGuide = value; }
        }

        public UIDraggableScrollCamera UIDragCameraRef
        {
            get { return dragCamera; }
            set
            {
                if (dragCamera == value)
                    return;
                dragCamera = value;
                if (value == null)
                    return;
                foreach (UIDragScrollCamera area in UIDragCameras)
                    area.draggableCamera = value;
            }
        }

        public UIDragScrollCamera[] UIDragCameras
        {
            get { return dragCameras ?? UIDragCamerasRefresh(); }
        }

        public UIDragScrollCamera[] UIDragCamerasRefresh()
        {
            dragCameras = GetComponentsInChildren<UIDragScrollCamera>(true);
            return dragCameras;
        }

        public object DataModel
        {
            get { return dataModel; }
            set
            {
                if (ReferenceEquals(dataModel, value))
                    return;
                dataModel = value;
                if (value != null && DataModelUpdate != null)
                    DataModelUpdate(value);
            }
        }

        public Bounds RendererBounds
        {
            get
            {
                if (rendererBounds.size == Vector3.zero)
                    CalculBounds();
                return rendererBounds;
            }
            set
            {
                if (rendererBounds != value)
                    rendererBounds = value;
            }
        }

        public Bounds RendererBoundsRefresh { get { return CalculBounds(); } }

        // Without a size guide the view has no size: it logs the guide's warning and counts as
        // zero wide, so a list lays it out instead of failing.
        public Bounds CalculBounds()
        {
            UIWidget guide = SizorGuide;
            rendererBounds = new Bounds(Vector3.zero, guide == null ? Vector3.zero : new Vector3(guide.width, guide.height, 0f));
            return rendererBounds;
        }

        protected virtual void Awake()
        {
            if (dragCameras == null)
                UIDragCamerasRefresh();
        }

        protected virtual void Start()
        {
            if (rendererBounds.size == Vector3.zero && m_SizorGuide == null)
                rendererBounds = WidgetMath.CalculateRelativeWidgetBounds(transform, true);
        }

        protected new virtual void OnDestroy()
        {
            base.OnDestroy();
            dataModel = null;
            m_SizorGuide = null;
            dragCameras = null;
            dragCamera = null;
            DataModelUpdate = null;
        }

        public virtual void OnPool()
        {
            DataModelUpdate = null;
            dataModel = null;
        }

        public virtual void OnUnPool(object data)
        {
            DataModel = data;
        }
    }
}
