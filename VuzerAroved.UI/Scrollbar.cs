using System;
using System.Collections;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Events;

namespace VuzerAroved.UI
{
    // A position 0..1 and a handle size 0..1, optionally in steps; the handle is dragged, a
    // press beside it pages by one size per frame, keys step along its axis.
    [AddComponentMenu("UI/Scrollbar", 34)]
    [RequireComponent(typeof(RectTransform))]
    public class Scrollbar : Selectable, IBeginDragHandler, IDragHandler, IInitializePotentialDragHandler, ICanvasElement
    {
        public enum Direction
        {
            LeftToRight = 0,
            RightToLeft = 1,
            BottomToTop = 2,
            TopToBottom = 3
        }

        [Serializable]
        public class ScrollEvent : DerudEvent<float>
        {
        }

        enum Axis
        {
            Horizontal = 0,
            Vertical = 1
        }

        [SerializeField] RectTransform m_HandleRect;
        [SerializeField] Direction m_Direction = Direction.LeftToRight;
        [Range(0f, 1f)] [SerializeField] float m_Value;
        [Range(0f, 1f)] [SerializeField] float m_Size = 0.2f;
        [Range(0, 11)] [SerializeField] int m_NumberOfSteps;
        [Space(6)] [SerializeField] ScrollEvent m_OnValueChanged = new ScrollEvent();

        RectTransform m_ContainerRect;
        Vector2 m_Offset = Vector2.zero;
        DrivenRectTransformTracker m_Tracker;
        Coroutine m_PointerDownRepeat;
        bool isPointerDownAndNotDragging;

        protected Scrollbar()
        {
        }

        public RectTransform handleRect
        {
            get { return m_HandleRect; }
            set { if (SetPropertyUtility.SetClass(ref m_HandleRect, value)) { UpdateCachedReferences(); UpdateVisuals(); } }
        }

        public Direction direction
        {
            get { return m_Direction; }
            set { if (SetPropertyUtility.SetStruct(ref m_Direction, value)) UpdateVisuals(); }
        }

        public float value
        {
            get
            {
                float val = m_Value;
                if (m_NumberOfSteps > 1)
                    val = Mathf.Round(val * (m_NumberOfSteps - 1)) / (m_NumberOfSteps - 1);
                return val;
            }
            set { Set(value); }
        }

        public float size
        {
            get { return m_Size; }
            set { if (SetPropertyUtility.SetStruct(ref m_Size, Mathf.Clamp01(value))) UpdateVisuals(); }
        }

        public int numberOfSteps
        {
            get { return m_NumberOfSteps; }
            set { if (SetPropertyUtility.SetStruct(ref m_NumberOfSteps, value)) { Set(m_Value); UpdateVisuals(); } }
        }

        public ScrollEvent onValueChanged
        {
            get { return m_OnValueChanged; }
            set { m_OnValueChanged = value; }
        }

        float stepSize
        {
            get { return m_NumberOfSteps > 1 ? 1f / (m_NumberOfSteps - 1) : 0.1f; }
        }

        Axis axis
        {
            get { return (m_Direction == Direction.LeftToRight || m_Direction == Direction.RightToLeft) ? Axis.Horizontal : Axis.Vertical; }
        }

        bool reverseValue
        {
            get { return m_Direction == Direction.RightToLeft || m_Direction == Direction.TopToBottom; }
        }

        public virtual void Rebuild(CanvasUpdate executing)
        {
        }

        public virtual void LayoutComplete()
        {
        }

        public virtual void GraphicUpdateComplete()
        {
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            UpdateCachedReferences();
            Set(m_Value, false);
            UpdateVisuals();
        }

        protected override void OnDisable()
        {
            m_Tracker.Clear();
            base.OnDisable();
        }

        void UpdateCachedReferences()
        {
            if (m_HandleRect != null && m_HandleRect.parent != null)
                m_ContainerRect = m_HandleRect.parent.GetComponent<RectTransform>();
            else
                m_ContainerRect = null;
        }

        public void Set(float input)
        {
            Set(input, true);
        }

        // Compares the stored (unstepped) value with the new stepped one.
        void Set(float input, bool sendCallback)
        {
            float currentValue = m_Value;
            m_Value = Mathf.Clamp01(input);
            if (currentValue == value)
                return;
            UpdateVisuals();
            if (sendCallback)
                m_OnValueChanged.Invoke(value);
        }

        protected override void OnRectTransformDimensionsChange()
        {
            base.OnRectTransformDimensionsChange();
            if (!IsActive())
                return;
            UpdateVisuals();
        }

        void UpdateVisuals()
        {
            m_Tracker.Clear();
            if (m_ContainerRect == null)
                return;
            m_Tracker.Add(this, m_HandleRect, DrivenTransformProperties.Anchors);
            Vector2 anchorMin = Vector2.zero;
            Vector2 anchorMax = Vector2.one;
            float movement = value * (1 - size);
            if (reverseValue)
            {
                anchorMin[(int)axis] = 1 - movement - size;
                anchorMax[(int)axis] = 1 - movement;
            }
            else
            {
                anchorMin[(int)axis] = movement;
                anchorMax[(int)axis] = movement + size;
            }
            m_HandleRect.anchorMin = anchorMin;
            m_HandleRect.anchorMax = anchorMax;
        }

        void UpdateDrag(PointerEventData eventData)
        {
            if (eventData.button != PointerEventData.InputButton.Left || m_ContainerRect == null)
                return;
            Vector2 localCursor;
            if (!RectTransformUtility.ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData.position, eventData.pressEventCamera, out localCursor))
                return;
            Vector2 handleCenterRelativeToContainerCorner = localCursor - m_Offset - m_ContainerRect.rect.position;
            Vector2 handleCorner = handleCenterRelativeToContainerCorner - (m_HandleRect.rect.size - m_HandleRect.sizeDelta) * 0.5f;
            float parentSize = axis == Axis.Horizontal ? m_ContainerRect.rect.width : m_ContainerRect.rect.height;
            float remainingSize = parentSize * (1 - size);
            if (remainingSize <= 0)
                return;
            switch (m_Direction)
            {
                case Direction.LeftToRight:
                    Set(handleCorner.x / remainingSize);
                    break;
                case Direction.RightToLeft:
                    Set(1f - handleCorner.x / remainingSize);
                    break;
                case Direction.BottomToTop:
                    Set(handleCorner.y / remainingSize);
                    break;
                case Direction.TopToBottom:
                    Set(1f - handleCorner.y / remainingSize);
                    break;
            }
        }

        bool MayDrag(PointerEventData eventData)
        {
            return IsActive() && IsInteractable() && eventData.button == PointerEventData.InputButton.Left;
        }

        public virtual void OnBeginDrag(PointerEventData eventData)
        {
            isPointerDownAndNotDragging = false;
            if (!MayDrag(eventData) || m_ContainerRect == null)
                return;
            m_Offset = Vector2.zero;
            if (RectTransformUtility.RectangleContainsScreenPoint(m_HandleRect, eventData.position, eventData.enterEventCamera))
            {
                Vector2 localMousePos;
                if (RectTransformUtility.ScreenPointToLocalPointInRectangle(m_HandleRect, eventData.position, eventData.pressEventCamera, out localMousePos))
                    m_Offset = localMousePos - m_HandleRect.rect.center;
            }
        }

        public virtual void OnDrag(PointerEventData eventData)
        {
            if (!MayDrag(eventData) || m_ContainerRect == null)
                return;
            UpdateDrag(eventData);
        }

        public override void OnPointerDown(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            base.OnPointerDown(eventData);
            isPointerDownAndNotDragging = true;
            // A press, release and press within one frame finds the first repeat still waiting
            // for the end of the frame (it has not seen the release): it is replaced, so that one
            // repeat pages per frame and none outlives the press it serves.
            if (m_PointerDownRepeat != null)
                StopCoroutine(m_PointerDownRepeat);
            m_PointerDownRepeat = StartCoroutine(ClickRepeat(eventData));
        }

        // One page toward the pointer now and one every frame after, while it is held beside
        // the handle.
        protected IEnumerator ClickRepeat(PointerEventData eventData)
        {
            while (isPointerDownAndNotDragging)
            {
                if (!RectTransformUtility.RectangleContainsScreenPoint(m_HandleRect, eventData.position, eventData.enterEventCamera))
                {
                    Vector2 localMousePos;
                    if (RectTransformUtility.ScreenPointToLocalPointInRectangle(m_HandleRect, eventData.position, eventData.pressEventCamera, out localMousePos))
                    {
                        float axisCoordinate = axis == Axis.Horizontal ? localMousePos.x : localMousePos.y;
                        bool below = axisCoordinate < 0;
                        if (reverseValue)
                            below = !below;
                        Set(below ? value - size : value + size);
                    }
                }
                yield return new WaitForEndOfFrame();
            }
            if (m_PointerDownRepeat != null)
                StopCoroutine(m_PointerDownRepeat);
            m_PointerDownRepeat = null;
        }

        public override void OnPointerUp(PointerEventData eventData)
        {
            base.OnPointerUp(eventData);
            isPointerDownAndNotDragging = false;
        }

        // These overrides are declared again on Slider: both derive from Selectable on their own
        // in the API and each reads its own axis and value; AxisNavigation holds their bodies.
        public override void OnMove(AxisEventData eventData)
        {
            if (!AxisNavigation.Step(this, eventData, axis == Axis.Horizontal, reverseValue, value, stepSize, Set))
                base.OnMove(eventData);
        }

        public override Selectable FindSelectableOnLeft()
        {
            return AxisNavigation.FindsNothing(this, true, axis == Axis.Horizontal) ? null : base.FindSelectableOnLeft();
        }

        public override Selectable FindSelectableOnRight()
        {
            return AxisNavigation.FindsNothing(this, true, axis == Axis.Horizontal) ? null : base.FindSelectableOnRight();
        }

        public override Selectable FindSelectableOnUp()
        {
            return AxisNavigation.FindsNothing(this, false, axis == Axis.Horizontal) ? null : base.FindSelectableOnUp();
        }

        public override Selectable FindSelectableOnDown()
        {
            return AxisNavigation.FindsNothing(this, false, axis == Axis.Horizontal) ? null : base.FindSelectableOnDown();
        }

        public virtual void OnInitializePotentialDrag(PointerEventData eventData)
        {
            eventData.useDragThreshold = false;
        }

        public void SetDirection(Direction direction, bool includeRectLayouts)
        {
            Axis oldAxis = axis;
            bool oldReverse = reverseValue;
            this.direction = direction;
            if (!includeRectLayouts)
                return;
            AxisNavigation.FlipLayout(transform, axis != oldAxis, reverseValue != oldReverse, (int)axis);
        }
    }
}
