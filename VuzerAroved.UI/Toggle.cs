using System;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Events;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // An on/off value shown by fading a check mark; in a group, at most one member is on.
    [AddComponentMenu("UI/Toggle", 31)]
    [RequireComponent(typeof(RectTransform))]
    public class Toggle : Selectable, IPointerClickHandler, ISubmitHandler, ICanvasElement
    {
        public enum ToggleTransition
        {
            None = 0,
            Fade = 1
        }

        [Serializable]
        public class ToggleEvent : DerudEvent<bool>
        {
        }

        public ToggleTransition toggleTransition = ToggleTransition.Fade;
        public Graphic graphic;
        [SerializeField] ToggleGroup m_Group;
        public ToggleEvent onValueChanged = new ToggleEvent();
        [FormerlySerializedAs("m_IsActive")] [Tooltip("Is the toggle currently on or off?")] [SerializeField] bool m_IsOn;

        protected Toggle()
        {
        }

        public ToggleGroup group
        {
            get { return m_Group; }
            set
            {
                SetToggleGroup(value, true);
                PlayEffect(true);
            }
        }

        public bool isOn
        {
            get { return m_IsOn; }
            set { Set(value); }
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
            SetToggleGroup(m_Group, false);
            PlayEffect(true);
        }

        protected override void OnDisable()
        {
            SetToggleGroup(null, false);
            base.OnDisable();
        }

        protected override void OnDidApplyAnimationProperties()
        {
            if (graphic != null)
            {
                bool oldValue = !Mathf.Approximately(graphic.canvasRenderer.GetColor().a, 0);
                if (m_IsOn != oldValue)
                {
                    m_IsOn = oldValue;
                    Set(!oldValue);
                }
            }
            base.OnDidApplyAnimationProperties();
        }

        void SetToggleGroup(ToggleGroup newGroup, bool setMemberValue)
        {
            ToggleGroup oldGroup = m_Group;
            if (m_Group != null)
                m_Group.UnregisterToggle(this);
            if (setMemberValue)
                m_Group = newGroup;
            if (m_Group != null && IsActive())
                m_Group.RegisterToggle(this);
            if (newGroup != null && newGroup != oldGroup && isOn && IsActive())
                m_Group.NotifyToggleOn(this);
        }

        public void Set(bool value)
        {
            Set(value, true);
        }

        void Set(bool value, bool sendCallback)
        {
            if (m_IsOn == value)
                return;
            m_IsOn = value;
            if (m_Group != null && IsActive())
            {
                if (m_IsOn || (!m_Group.AnyTogglesOn() && !m_Group.allowSwitchOff))
                {
                    m_IsOn = true;
                    m_Group.NotifyToggleOn(this);
                }
            }
            PlayEffect(toggleTransition == ToggleTransition.None);
            if (sendCallback)
                onValueChanged.Invoke(m_IsOn);
        }

        void PlayEffect(bool instant)
        {
            if (graphic == null)
                return;
            graphic.CrossFadeAlpha(m_IsOn ? 1f : 0f, instant ? 0f : 0.1f, true);
        }

        protected override void Start()
        {
            PlayEffect(true);
        }

        void InternalToggle()
        {
            if (!IsActive() || !IsInteractable())
                return;
            isOn = !isOn;
        }

        public virtual void OnPointerClick(PointerEventData eventData)
        {
            if (eventData.button != PointerEventData.InputButton.Left)
                return;
            InternalToggle();
        }

        public virtual void OnSubmit(BaseEventData eventData)
        {
            InternalToggle();
        }

        Transform ICanvasElement.transform
        {
            get { return transform; }
        }

        bool ICanvasElement.IsDestroyed()
        {
            return IsDestroyed();
        }
    }
}
