using System;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Events;

namespace VuzerAroved.UI
{
    // A value between a minimum and a maximum, shown by the anchors of a fill and a handle and
    // set by pressing and dragging anywhere in their container, or by keys along its axis.
    [AddComponentMenu("UI/Slider", 33)]
    [RequireComponent(typeof(RectTransform))]
    public class Slider : Selectable, IDragHandler, IInitializePotentialDragHandler, ICanvasElement
    {
        public enum Direction
        {
            LeftToRight = 0,
            RightToLeft = 1,
            BottomToTop = 2,
            TopToBottom = 3
        }

        [Serializable]
        public class SliderEvent : DerudEvent<float>
        {
        }

        enum Axis
        {
            Horizontal = 0,
            Vertical = 1
        }

        [SerializeField] RectTransform m_FillRect;
        [SerializeField] RectTransform m_HandleRect;
        [Space] [SerializeField] Direction m_Direction = Direction.LeftToRight;
        [SerializeField] float m_MinValue;
        [SerializeField] float m_MaxValue = 1;
        [SerializeField] bool m_WholeNumbers;
        [SerializeField] protected float m_Value;
        [Space] [SerializeField] SliderEvent m_OnValueChanged = new SliderEvent();

        Image m_FillImage;
        Transform m_FillTransform;
        RectTransform m_FillContainerRect;
        Transform m_HandleTransform;
        RectTransform m_HandleContainerRect;
        Vector2 m_Offset = Vector2.zero;
        DrivenRectTransformTracker m_Tracker;

        protected Slider()
        {
        }

        public RectTransform fillRect
        {
            get { return m_FillRect; }
            set { if (SetPropertyUtility.SetClass(ref m_FillRect, value)) { UpdateCachedReferences(); UpdateVisuals(); } }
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

        public float minValue
        {
            get { return m_MinValue; }
            set { if (SetPropertyUtility.SetStruct(ref m_MinValue, value)) { Set(m_Value); UpdateVisuals(); } }
        }

        public float maxValue
        {
            get { return m_MaxValue; }
            set { if (SetPropertyUtility.SetStruct(ref m_MaxValue, value)) { Set(m_Value); UpdateVisuals(); } }
        }

        public bool wholeNumbers
        {
            get { return m_WholeNumbers; }
            set { if (SetPropertyUtility.SetStruct(ref m_WholeNumbers, value)) { Set(m_Value); UpdateVisuals(); } }
        }

        public virtual float value
        {
            get { return wholeNumbers ? Mathf.Round(m_Value) : m_Value; }
            set { Set(value); }
        }

        public float normalizedValue
        {
            get
            {
                if (Mathf.Approximately(minValue, maxValue))
                    return 0;
                return Mathf.InverseLerp(minValue, maxValue, value);
            }
            set { this.value = Mathf.Lerp(minValue, maxValue, value); }
        }

        public SliderEvent onValueChanged
        {
            get { return m_OnValueChanged; }
            set { m_OnValueChanged = value; }
        }

        float stepSize
        {
            get { return wholeNumbers ? 1 : (maxValue - minValue) * 0.1f; }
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

        protected override void OnDidApplyAnimationProperties()
        {
            m_Value = ClampValue(m_Value);
            float oldNormalizedValue = normalizedValue;
            if (m_FillContainerRect != null)
            {
                if (m_FillImage != null && m_FillImage.type == Image.Type.Filled)
                    oldNormalizedValue = m_FillImage.fillAmount;
                else
                    oldNormalizedValue = reverseValue ? 1 - m_FillRect.anchorMin[(int)axis] : m_FillRect.anchorMax[(int)axis];
            }
            else if (m_HandleContainerRect != null)
            {
                oldNormalizedValue = reverseValue ? 1 - m_HandleRect.anchorMin[(int)axis] : m_HandleRect.anchorMin[(int)axis];
            }
            UpdateVisuals();
            if (oldNormalizedValue != normalizedValue)
                m_OnValueChanged.Invoke(m_Value);
        }

        void UpdateCachedReferences()
        {
            if (m_FillRect != null)
            {
                m_FillTransform = m_FillRect.transform;
                m_FillImage = m_FillRect.GetComponent<Image>();
                if (m_FillTransform.parent != null)
                    m_FillContainerRect = m_FillTransform.parent.GetComponent<RectTransform>();
            }
            else
            {
                m_FillContainerRect = null;
                m_FillImage = null;
            }
            if (m_HandleRect != null)
            {
                m_HandleTransform = m_HandleRect.transform;
                if (m_HandleTransform.parent != null)
                    m_HandleContainerRect = m_HandleTransform.parent.GetComponent<RectTransform>();
            }
            else
            {
                m_HandleContainerRect = null;
            }
        }

        float ClampValue(float input)
        {
            float newValue = Mathf.Clamp(input, minValue, maxValue);
            if (wholeNumbers)
                newValue = Mathf.Round(newValue);
            return newValue;
        }

        public void Set(float input)
        {
            Set(input, true);
        }

        protected virtual void Set(float input, bool sendCallback)
        {
            float newValue = ClampValue(input);
            if (m_Value == newValue)
                return;
            m_Value = newValue;
            UpdateVisuals();
            if (sendCallback)
                m_OnValueChanged.Invoke(newValue);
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
            if (m_FillContainerRect != null)
            {
                m_Tracker.Add(this, m_FillRect, DrivenTransformProperties.Anchors);
                Vector2 anchorMin = Vector2.zero;
                Vector2 anchorMax = Vector2.one;
                if (m_FillImage != null && m_FillImage.type == Image.Type.Filled)
                {
                    m_FillImage.fillAmount = normalizedValue;
                }
                else
                {
                    if (reverseValue)
                        anchorMin[(int)axis] = 1 - normalizedValue;
                    else
                        anchorMax[(int)axis] = normalizedValue;
                }
                m_FillRect.anchorMin = anchorMin;
                m_FillRect.anchorMax = anchorMax;
            }
            if (m_HandleContainerRect != null)
            {
                m_Tracker.Add(this, m_HandleRect, DrivenTransformProperties.Anchors);
                Vector2 anchorMin = Vector2.zero;
                Vector2 anchorMax = Vector2.one;
                anchorMin[(int)axis] = anchorMax[(int)axis] = reverseValue ? (1 - normalizedValue) : normalizedValue;
                m_HandleRect.anchorMin = anchorMin;
                m_HandleRect.anchorMax = anchorMax;
            }
        }

        void UpdateDrag(PointerEventData eventData, Camera cam)
        {
            RectTransform clickRect = m_HandleContainerRect != null ? m_HandleContainerRect : m_FillContainerRect;
            if (clickRect == null || clickRect.rect.size[(int)axis] <= 0)
                return;
            Vector2 localCursor;
            if (!RectTransformUtility.ScreenPointToLocalPointInRectangle(clickRect, eventData.position, cam, out localCursor))
                return;
            localCursor -= clickRect.rect.position;
            float val = Mathf.Clamp01((localCursor - m_Offset)[(int)axis] / clickRect.rect.size[(int)axis]);
            normalizedValue = reverseValue ? 1f - val : val;
        }

        bool MayDrag(PointerEventData eventData)
        {
            return IsActive() && IsInteractable() && eventData.button == PointerEventData.InputButton.Left;
        }

        public override void OnPointerDown(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            base.OnPointerDown(eventData);
            m_Offset = Vector2.zero;
            if (m_HandleContainerRect != null && RectTransformUtility.RectangleContainsScreenPoint(m_HandleRect, eventData.position, eventData.enterEventCamera))
            {
                Vector2 localMousePos;
                if (RectTransformUtility.ScreenPointToLocalPointInRectangle(m_HandleRect, eventData.position, eventData.pressEventCamera, out localMousePos))
                    m_Offset = localMousePos;
            }
            else
            {
                UpdateDrag(eventData, eventData.pressEventCamera);
            }
        }

        public virtual void OnDrag(PointerEventData eventData)
        {
            if (!MayDrag(eventData))
                return;
            UpdateDrag(eventData, eventData.pressEventCamera);
        }

        // These overrides are declared again on Scrollbar: both derive from Selectable on their own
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
