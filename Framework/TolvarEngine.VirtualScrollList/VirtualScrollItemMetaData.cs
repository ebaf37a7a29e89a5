using System;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // The layout record of one entry, alive while the entry is in the list, with or without a
    // display item. Bounds hold the entry's centre in the content's space (y up) and its size.
    public class VirtualScrollItemMetaData : IVirtualScrollItemMetaData, IDestroyable
    {
        Rect m_Bounds;

        public event Action<int> SizeChanged;
        public event Action<IVirtualScrollItemMetaData> StateChanged;
        public event Action<IVirtualScrollItemMetaData> OnTargetSet;

        public Rect Bounds { get { return m_Bounds; } }
        public IVirtualScrollItem Target { get; private set; }
        public IVirtualScrollEntry Entry { get; private set; }
        public int Index { get; set; }
        public int State { get; private set; }

        public Vector2 Size { get { return new Vector2(m_Bounds.width, m_Bounds.height); } }
        public Vector2 Position { get { return new Vector2(m_Bounds.x, m_Bounds.y); } }
        public float Width { get { return m_Bounds.width; } }
        public float HalfWidth { get { return Width * 0.5f; } }
        public float Height { get { return m_Bounds.height; } }
        public float HalfHeight { get { return Height * 0.5f; } }
        public float Left { get { return m_Bounds.x - HalfWidth; } }
        public float Right { get { return m_Bounds.x + HalfWidth; } }
        public float Top { get { return m_Bounds.y + HalfHeight; } }
        public float Bottom { get { return m_Bounds.y - HalfHeight; } }
        public object Data { get { return Entry.Data; } }

        public void Init(IVirtualScrollEntry entry, int index)
        {
            Entry = entry;
            m_Bounds = new Rect(0f, 0f, 0f, 0f);
            Index = index;
        }

        public void Init(float width, float height, IVirtualScrollEntry entry, int index)
        {
            Init(entry, index);
            UpdateSize(width, height);
        }

        public void UpdateSize(float width, float height)
        {
            m_Bounds.width = width;
            m_Bounds.height = height;
            SizeChanged.SafeInvokeExt(Index);
        }

        public void SetPosition(float x, float y)
        {
            m_Bounds.x = x;
            m_Bounds.y = y;
            if (Target != null)
                Target.UpdatePosition(Position);
        }

        public void SetX(float x) { SetPosition(x, Position.y); }
        public void SetY(float y) { SetPosition(Position.x, y); }

        public void ChangeState(int state)
        {
            if (state == State)
                return;
            State = state;
            StateChanged.SafeInvokeExt(this);
        }

        public void SetTarget(IVirtualScrollItem item)
        {
            Target = item;
            if (item != null)
            {
                item.UnPool(this);
                OnTargetSet.SafeInvokeExt(this);
            }
        }

        // StateChanged keeps its subscribers: the controller unsubscribes itself.
        public void Destroy()
        {
            OnTargetSet = null;
            SizeChanged = null;
            if (Target != null)
                Target.Destroy();
            Target = null;
            Entry = null;
        }
    }
}
