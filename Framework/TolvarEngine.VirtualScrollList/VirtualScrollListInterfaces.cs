using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // Every part of a list is initialised once, by VirtualScrollList.Awake, with the list's
    // configuration; parts subscribe to each other there.
    public interface IVirtualScrollListComponent
    {
        void Init(IVirtualScrollListConfig config);
    }

    public interface IVirtualScrollListConfig
    {
        bool AutoHideScrollbar { get; }
        bool AutoScaleHandle { get; }
        EFillDirection FillDirection { get; }
        GameObject Mask { get; }
        int MaxDisplayCount { get; }
        float MinHandleSize { get; }
        float MouseWheelSensitivity { get; }
        float PaddingBetweenItems { get; }
        float PaddingBottom { get; }
        float PaddingLeft { get; }
        float PaddingRight { get; }
        float PaddingTop { get; }
        float ScrollSpeed { get; }
        bool UseMouseWheel { get; }
        bool UseScrollbar { get; }
        Vector3 Scale { get; }
        Canvas Canvas { get; }
        VuzerAroved.UI.CanvasScaler CanvasScaler { get; }
        Camera Camera { get; }
        Vector2 ScrollMultiplier { get; }
        Transform MaskTransform { get; }
        GameObject gameObject { get; }
        IVirtualScrollListComponent[] GetAllScrollListComponents();
        T ScrollList<T>() where T : class;
        T ViewPort<T>() where T : class;
        T ItemContainer<T>() where T : class;
        T Scroller<T>() where T : class;
        T Scrollbar<T>() where T : class;
        T MouseWheelController<T>() where T : class;
        T GetBehaviour<T>() where T : class;
        void AddBehaviour<T>() where T : Component;
    }

    public interface IVirtualScrollEntry
    {
        object Data { get; set; }
        RData RData { get; set; }
    }

    public interface IVirtualScrollItem
    {
        bool IsDraggable { get; }
        IVirtualScrollItemMetaData MetaData { get; }
        RectTransform RectTransform { get; }
        Vector2 Size { get; }
        GameObject gameObject { get; }
        void UpdatePosition(Vector2 position);
        void SetParent(Transform parent);
        void Pool();
        void UnPool(IVirtualScrollItemMetaData meta);
        void Destroy();
    }

    public interface IVirtualScrollItemMetaData
    {
        event Action<int> SizeChanged;
        event Action<IVirtualScrollItemMetaData> StateChanged;
        event Action<IVirtualScrollItemMetaData> OnTargetSet;
        Rect Bounds { get; }
        IVirtualScrollItem Target { get; }
        IVirtualScrollEntry Entry { get; }
        int Index { get; set; }
        int State { get; }
        Vector2 Size { get; }
        Vector2 Position { get; }
        float Width { get; }
        float HalfWidth { get; }
        float Height { get; }
        float HalfHeight { get; }
        float Left { get; }
        float Right { get; }
        float Top { get; }
        float Bottom { get; }
        object Data { get; }
        void Init(IVirtualScrollEntry entry, int index);
        void Init(float width, float height, IVirtualScrollEntry entry, int index);
        void UpdateSize(float width, float height);
        void SetPosition(float x, float y);
        void SetX(float x);
        void SetY(float y);
        void ChangeState(int state);
        void SetTarget(IVirtualScrollItem item);
        void Destroy();
    }

    public interface IScrollListViewport : IVirtualScrollListComponent
    {
        event Action Ready;
        bool IsReady { get; }
        // The edges again on IVirtualScrollListItemContainer: two public interfaces implemented
        // apart; a shared base would move the members compiled scripts bind to.
        float Top { get; }
        float Bottom { get; }
        float Left { get; }
        float Right { get; }
        float Height { get; }
        float Width { get; }
        Vector2 Center { get; }
    }

    public interface IVirtualScrollListItemContainer : IVirtualScrollListComponent
    {
        event Action BoundChanged;
        event Action PositionChanged;
        event Action StopMovingRequested;
        void AddChild(IVirtualScrollItemMetaData meta);
        void RemoveChild(IVirtualScrollItemMetaData meta);
        void Translate(Vector3 delta);
        void TranslateWithoutEvent(Vector3 delta);
        void TranslateTo(Vector3 position);
        void TranslateToWithoutEvent(Vector3 position);
        void StopMoving();
        void SetAnchorPoint(UGUIAnchorPointEnum preset);
        void SetAnchorPoint(float minX, float minY, float maxX, float maxY);
        Vector3 LocalPosition { get; set; }
        RectTransform RectTransform { get; }
        GameObject gameObject { get; }
        // The edges again on IScrollListViewport: two public interfaces implemented apart; a shared
        // base would move the members compiled scripts bind to.
        float Top { get; }
        float Bottom { get; }
        float Left { get; }
        float Right { get; }
        float Height { get; }
        float Width { get; }
        float CurrentTop { get; }
        float CurrentBottom { get; }
        float CurrentLeft { get; }
        float CurrentRight { get; }
        float MaxTop { get; }
        float MaxBottom { get; }
        float MaxLeft { get; }
        float MaxRight { get; }
        float MaxHeight { get; }
        float MaxWidth { get; }
        Vector2 VirtualSize { get; }
        IVirtualScrollItemMetaData FirstItem { get; }
        IVirtualScrollItemMetaData LastItem { get; }
    }

    public interface IVirtualScrollerController : IVirtualScrollListComponent
    {
        EScrollTo CurrentScrollAnchor { get; set; }
        void ScrollTo(EScrollTo anchor);
        void ScrollTo(Vector3 position);
        bool IsScrolling { get; }
        Vector2 ScrollSpeedScaler { get; }
    }

    public interface IVirtualScrollListController : IVirtualScrollListComponent
    {
        event Action<IVirtualScrollItemMetaData> ItemAdded;
        event Action<IVirtualScrollItemMetaData> ItemRemoved;
        event Action<IVirtualScrollItemMetaData> ItemUnpooled;
        event Action<IVirtualScrollItemMetaData> ItemPooled;
        event Action<GameObject> RendererInstanciated;
        IVirtualScrollItemMetaData this[int index] { get; }
        // The item calls again on IVirtualScrollList: scripts hold the list or its controller
        // through either public interface, and neither derives from the other.
        int Count { get; }
        IVirtualScrollItemMetaData GetItemAt(int index);
        void AddItem(IVirtualScrollEntry entry);
        void AddItemAt(IVirtualScrollEntry entry, int index);
        void RemoveItem(IVirtualScrollEntry entry);
        void RemoveItemAt(int index);
        void PreloadRData(List<RData> list);
    }

    public interface IScrollBehaviour : IVirtualScrollListComponent
    {
        void ScrollTo(Vector3 position);
        void ScrollTo(bool flag, Vector3 position);
        void ScrollTo(EScrollTo anchor);
        void ScrollTo(bool flag, EScrollTo anchor);
        void ScrollTo(IVirtualScrollEntry entry);
        void ScrollToObject(object data);
        void ScrollTo(int index);
        void ScrollTo(float offset);
        void ScrollToPercent(float fraction);
    }

    public interface IDragBehaviour : IVirtualScrollListComponent
    {
        event Action<PointerEventData> DragBegin;
        event Action<PointerEventData> Drag;
        event Action<PointerEventData> DragEnd;
        event Action<PointerEventData> PointerDown;
        event Action<PointerEventData> PointerUp;
        event Action<PointerEventData> PointerEnter;
        event Action<PointerEventData> PointerExit;
        event Action<bool> IsMovingChanged;
        bool IsMoving { get; }
        bool Enabled { get; set; }
        bool IsDragging { get; }
    }

    public interface IClampBehaviour : IVirtualScrollListComponent
    {
        Vector3 Clamp(Vector3 position);
        bool ClampIfRequired(ref Vector3 position);
        Vector2 LowClampBounds { get; }
        Vector2 HighClampBounds { get; }
    }

    public interface IPositioningBehaviour : IVirtualScrollListComponent
    {
        event Action PositioningChanged;
        event Action<int, int> OnCenterIndexChanged;
        IVirtualScrollItemMetaData ItemCloserToPosition(Vector2 position);
        Vector2 ItemPositionCloserTo(Vector2 position);
        int BeginIndex { get; }
        int MidIndex { get; }
        int EndIndex { get; }
    }

    public interface IVirtualScrollbar : IVirtualScrollListComponent
    {
        bool IsScrolling { get; }
        bool Enabled { get; set; }
        float Height { get; }
        float Width { get; }
        void SetContentSize(float size);
        void SetHandleValue(float value);
        void OnScrollChanged(float value);
        void OnBeginDrag(PointerEventData eventData);
        void OnEndDrag(PointerEventData eventData);
        void OnPointerDown(PointerEventData eventData);
        void OnPointerUp(PointerEventData eventData);
    }

    public interface IMouseWheelController : IVirtualScrollListComponent
    {
        event Action<Vector2> Scroll;
        event Action PostScroll;
        bool IsScrolling { get; }
        bool Enabled { get; set; }
        void DispatchScrollEvent(Vector2 step);
    }
}
