using VuzerAroved;

namespace TolvarEngine
{
    // The component on the root of every entry prefab: the display item a visible record is
    // shown by. MetaData is null while the item is pooled.
    public class VirtualScrollItem : DerudBehaviour, IVirtualScrollItem, IDestroyable
    {
        [SerializeField] bool m_IsDraggable;

        public bool IsDraggable { get { return m_IsDraggable; } set { m_IsDraggable = value; } }
        public IVirtualScrollItemMetaData MetaData { get; private set; }
        public RectTransform RectTransform { get { return (RectTransform)transform; } }

        public Vector2 Size
        {
            get
            {
                Rect rect = RectTransform.rect;
                return new Vector2(rect.width, rect.height);
            }
        }

        public void UpdatePosition(Vector2 p)
        {
            transform.localPosition = new Vector3(p.x, p.y, 0f);
        }

        public void SetParent(Transform parent)
        {
            transform.SetParent(parent, false);
        }

        // Entry prefabs fill themselves from the record they are given here.
        public virtual void Pool()
        {
            MetaData = null;
        }

        public virtual void UnPool(IVirtualScrollItemMetaData meta)
        {
            MetaData = meta;
            RectTransform.sizeDelta = meta.Size;
        }

        public void Destroy()
        {
            MetaData = null;
        }

        protected new virtual void OnDestroy()
        {
            MetaData = null;
            base.OnDestroy();
        }
    }
}
