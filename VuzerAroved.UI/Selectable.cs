using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Serialization;

namespace VuzerAroved.UI
{
    // The base of the interactive controls: pointer, press and selection reduced to one
    // state shown by a tint, a sprite or an animator trigger, and navigation to neighbours.
    [AddComponentMenu("UI/Selectable", 70)]
    [ExecuteInEditMode]
    [SelectionBase]
    [DisallowMultipleComponent]
    public class Selectable : UIBehaviour, IMoveHandler, IPointerDownHandler, IPointerUpHandler,
        IPointerEnterHandler, IPointerExitHandler, ISelectHandler, IDeselectHandler
    {
        public enum Transition
        {
            None = 0,
            ColorTint = 1,
            SpriteSwap = 2,
            Animation = 3
        }

        protected enum SelectionState
        {
            Normal = 0,
            Highlighted = 1,
            Pressed = 2,
            Disabled = 3
        }

        static readonly List<Selectable> s_List = new List<Selectable>();

        [FormerlySerializedAs("navigation")] [SerializeField] Navigation m_Navigation = Navigation.defaultNavigation;
        [FormerlySerializedAs("transition")] [SerializeField] Transition m_Transition = Transition.ColorTint;
        [FormerlySerializedAs("colors")] [SerializeField] ColorBlock m_Colors = ColorBlock.defaultColorBlock;
        [FormerlySerializedAs("spriteState")] [SerializeField] SpriteState m_SpriteState;
        [FormerlySerializedAs("animationTriggers")] [SerializeField] AnimationTriggers m_AnimationTriggers = new AnimationTriggers();
        [Tooltip("Can the Selectable be interacted with?")] [SerializeField] bool m_Interactable = true;
        [FormerlySerializedAs("highlightGraphic")] [FormerlySerializedAs("m_HighlightGraphic")] [SerializeField] Graphic m_TargetGraphic;

        bool m_GroupsAllowInteraction = true;
        SelectionState m_CurrentSelectionState;
        readonly List<CanvasGroup> m_CanvasGroupCache = new List<CanvasGroup>();

        bool isPointerInside { get; set; }
        bool isPointerDown { get; set; }
        bool hasSelection { get; set; }

        public static List<Selectable> allSelectables
        {
            get { return s_List; }
        }

        protected Selectable()
        {
        }

        public Navigation navigation
        {
            get { return m_Navigation; }
            set { if (SetPropertyUtility.SetEquatableStruct(ref m_Navigation, value)) OnSetProperty(); }
        }

        public Transition transition
        {
            get { return m_Transition; }
            set { if (SetPropertyUtility.SetStruct(ref m_Transition, value)) OnSetProperty(); }
        }

        public ColorBlock colors
        {
            get { return m_Colors; }
            set { if (SetPropertyUtility.SetEquatableStruct(ref m_Colors, value)) OnSetProperty(); }
        }

        public SpriteState spriteState
        {
            get { return m_SpriteState; }
            set { if (SetPropertyUtility.SetEquatableStruct(ref m_SpriteState, value)) OnSetProperty(); }
        }

        public AnimationTriggers animationTriggers
        {
            get { return m_AnimationTriggers; }
            set { if (SetPropertyUtility.SetClass(ref m_AnimationTriggers, value)) OnSetProperty(); }
        }

        public Graphic targetGraphic
        {
            get { return m_TargetGraphic; }
            set { if (SetPropertyUtility.SetClass(ref m_TargetGraphic, value)) OnSetProperty(); }
        }

        // A control that stops being interactable gives up the selection: a disabled control
        // keeps no keyboard focus (submit and navigation would otherwise still reach it).
        public bool interactable
        {
            get { return m_Interactable; }
            set
            {
                if (!SetPropertyUtility.SetStruct(ref m_Interactable, value))
                    return;
                if (!m_Interactable && EventSystem.current != null && EventSystem.current.currentSelectedGameObject == gameObject)
                    EventSystem.current.SetSelectedGameObject(null);
                OnSetProperty();
            }
        }

        public Image image
        {
            get { return m_TargetGraphic as Image; }
            set { m_TargetGraphic = value; }
        }

        public Animator animator
        {
            get { return GetComponent<Animator>(); }
        }

        protected SelectionState currentSelectionState
        {
            get { return m_CurrentSelectionState; }
        }

        protected override void Awake()
        {
            if (m_TargetGraphic == null)
                m_TargetGraphic = GetComponent<Graphic>();
        }

        protected override void OnCanvasGroupChanged()
        {
            bool groupAllowInteraction = true;
            Transform t = transform;
            while (t != null)
            {
                t.GetComponents(m_CanvasGroupCache);
                bool shouldBreak = false;
                for (int i = 0; i < m_CanvasGroupCache.Count; i++)
                {
                    if (!m_CanvasGroupCache[i].interactable)
                    {
                        groupAllowInteraction = false;
                        shouldBreak = true;
                    }
                    if (m_CanvasGroupCache[i].ignoreParentGroups)
                        shouldBreak = true;
                }
                if (shouldBreak)
                    break;
                t = t.parent;
            }
            if (groupAllowInteraction != m_GroupsAllowInteraction)
            {
                m_GroupsAllowInteraction = groupAllowInteraction;
                OnSetProperty();
            }
        }

        public virtual bool IsInteractable()
        {
            return m_GroupsAllowInteraction && m_Interactable;
        }

        protected override void OnDidApplyAnimationProperties()
        {
            OnSetProperty();
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            s_List.Add(this);
            m_CurrentSelectionState = hasSelection ? SelectionState.Highlighted : SelectionState.Normal;
            InternalEvaluateAndTransitionToSelectionState(true);
        }

        void OnSetProperty()
        {
            InternalEvaluateAndTransitionToSelectionState(false);
        }

        protected override void OnDisable()
        {
            s_List.Remove(this);
            InstantClearState();
            base.OnDisable();
        }

        protected virtual void InstantClearState()
        {
            string triggerName = m_AnimationTriggers.normalTrigger;
            isPointerInside = false;
            isPointerDown = false;
            hasSelection = false;
            switch (m_Transition)
            {
                case Transition.ColorTint:
                    StartColorTween(Color.white, true);
                    break;
                case Transition.SpriteSwap:
                    DoSpriteSwap(null);
                    break;
                case Transition.Animation:
                    TriggerAnimation(triggerName);
                    break;
            }
        }

        protected virtual void DoStateTransition(SelectionState state, bool instant)
        {
            Color tintColor;
            Sprite transitionSprite;
            string triggerName;
            switch (state)
            {
                case SelectionState.Normal:
                    tintColor = m_Colors.normalColor;
                    transitionSprite = null;
                    triggerName = m_AnimationTriggers.normalTrigger;
                    break;
                case SelectionState.Highlighted:
                    tintColor = m_Colors.highlightedColor;
                    transitionSprite = m_SpriteState.highlightedSprite;
                    triggerName = m_AnimationTriggers.highlightedTrigger;
                    break;
                case SelectionState.Pressed:
                    tintColor = m_Colors.pressedColor;
                    transitionSprite = m_SpriteState.pressedSprite;
                    triggerName = m_AnimationTriggers.pressedTrigger;
                    break;
                case SelectionState.Disabled:
                    tintColor = m_Colors.disabledColor;
                    transitionSprite = m_SpriteState.disabledSprite;
                    triggerName = m_AnimationTriggers.disabledTrigger;
                    break;
                default:
                    tintColor = Color.black;
                    transitionSprite = null;
                    triggerName = string.Empty;
                    break;
            }

            if (!gameObject.activeInHierarchy)
                return;
            switch (m_Transition)
            {
                case Transition.ColorTint:
                    StartColorTween(tintColor * m_Colors.colorMultiplier, instant);
                    break;
                case Transition.SpriteSwap:
                    DoSpriteSwap(transitionSprite);
                    break;
                case Transition.Animation:
                    TriggerAnimation(triggerName);
                    break;
            }
        }

        public Selectable FindSelectable(Vector3 dir)
        {
            dir = dir.normalized;
            Vector3 localDir = Quaternion.Inverse(transform.rotation) * dir;
            Vector3 pos = transform.TransformPoint(GetPointOnRectEdge(transform as RectTransform, localDir));
            float maxScore = Mathf.NegativeInfinity;
            Selectable bestPick = null;
            for (int i = 0; i < s_List.Count; ++i)
            {
                Selectable sel = s_List[i];
                if (sel == this || sel == null)
                    continue;
                if (!sel.IsInteractable() || sel.navigation.mode == Navigation.Mode.None)
                    continue;
                RectTransform selRect = sel.transform as RectTransform;
                Vector3 selCenter = selRect != null ? (Vector3)selRect.rect.center : Vector3.zero;
                Vector3 myVector = sel.transform.TransformPoint(selCenter) - pos;
                float dot = Vector3.Dot(dir, myVector);
                if (dot <= 0)
                    continue;
                float score = dot / myVector.sqrMagnitude;
                if (score > maxScore)
                {
                    maxScore = score;
                    bestPick = sel;
                }
            }
            return bestPick;
        }

        public static Vector3 GetPointOnRectEdge(RectTransform rect, Vector2 dir)
        {
            if (rect == null)
                return Vector3.zero;
            if (dir != Vector2.zero)
                dir /= Mathf.Max(Mathf.Abs(dir.x), Mathf.Abs(dir.y));
            dir = rect.rect.center + Vector2.Scale(rect.rect.size, dir * 0.5f);
            return dir;
        }

        public static void Navigate(AxisEventData eventData, Selectable sel)
        {
            if (sel != null && sel.IsActive())
                eventData.selectedObject = sel.gameObject;
        }

        public virtual Selectable FindSelectableOnLeft()
        {
            if (m_Navigation.mode == Navigation.Mode.Explicit)
                return m_Navigation.selectOnLeft;
            if ((m_Navigation.mode & Navigation.Mode.Horizontal) != 0)
                return FindSelectable(transform.rotation * Vector3.left);
            return null;
        }

        public virtual Selectable FindSelectableOnRight()
        {
            if (m_Navigation.mode == Navigation.Mode.Explicit)
                return m_Navigation.selectOnRight;
            if ((m_Navigation.mode & Navigation.Mode.Horizontal) != 0)
                return FindSelectable(transform.rotation * Vector3.right);
            return null;
        }

        public virtual Selectable FindSelectableOnUp()
        {
            if (m_Navigation.mode == Navigation.Mode.Explicit)
                return m_Navigation.selectOnUp;
            if ((m_Navigation.mode & Navigation.Mode.Vertical) != 0)
                return FindSelectable(transform.rotation * Vector3.up);
            return null;
        }

        public virtual Selectable FindSelectableOnDown()
        {
            if (m_Navigation.mode == Navigation.Mode.Explicit)
                return m_Navigation.selectOnDown;
            if ((m_Navigation.mode & Navigation.Mode.Vertical) != 0)
                return FindSelectable(transform.rotation * Vector3.down);
            return null;
        }

        public virtual void OnMove(AxisEventData eventData)
        {
            switch (eventData.moveDir)
            {
                case MoveDirection.Right:
                    Navigate(eventData, FindSelectableOnRight());
                    break;
                case MoveDirection.Up:
                    Navigate(eventData, FindSelectableOnUp());
                    break;
                case MoveDirection.Left:
                    Navigate(eventData, FindSelectableOnLeft());
                    break;
                case MoveDirection.Down:
                    Navigate(eventData, FindSelectableOnDown());
                    break;
            }
        }

        void StartColorTween(Color targetColor, bool instant)
        {
            if (m_TargetGraphic == null)
                return;
            m_TargetGraphic.CrossFadeColor(targetColor, instant ? 0f : m_Colors.fadeDuration, true, true);
        }

        void DoSpriteSwap(Sprite newSprite)
        {
            if (image == null)
                return;
            image.overrideSprite = newSprite;
        }

        void TriggerAnimation(string triggername)
        {
            Animator found = animator;
            if (found == null || !found.isActiveAndEnabled || found.runtimeAnimatorController == null || string.IsNullOrEmpty(triggername))
                return;
            found.ResetTrigger(m_AnimationTriggers.normalTrigger);
            found.ResetTrigger(m_AnimationTriggers.pressedTrigger);
            found.ResetTrigger(m_AnimationTriggers.highlightedTrigger);
            found.ResetTrigger(m_AnimationTriggers.disabledTrigger);
            found.SetTrigger(triggername);
        }

        protected bool IsHighlighted(BaseEventData eventData)
        {
            if (!IsActive())
                return false;
            if (IsPressed())
                return false;
            bool selected = hasSelection;
            PointerEventData pointerData = eventData as PointerEventData;
            if (pointerData != null)
            {
                selected |= (isPointerDown && !isPointerInside && pointerData.pointerPress == gameObject)
                    || (!isPointerDown && isPointerInside && pointerData.pointerPress == gameObject)
                    || (!isPointerDown && isPointerInside && pointerData.pointerPress == null);
            }
            else
            {
                selected |= isPointerInside;
            }
            return selected;
        }

        [Obsolete("Is Pressed no longer requires eventData", false)]
        protected bool IsPressed(BaseEventData eventData)
        {
            return IsPressed();
        }

        protected bool IsPressed()
        {
            if (!IsActive())
                return false;
            return isPointerInside && isPointerDown;
        }

        protected void UpdateSelectionState(BaseEventData eventData)
        {
            if (IsPressed())
            {
                m_CurrentSelectionState = SelectionState.Pressed;
                return;
            }
            if (IsHighlighted(eventData))
            {
                m_CurrentSelectionState = SelectionState.Highlighted;
                return;
            }
            m_CurrentSelectionState = SelectionState.Normal;
        }

        protected void EvaluateAndTransitionToSelectionState(BaseEventData eventData)
        {
            if (!IsActive())
                return;
            UpdateSelectionState(eventData);
            InternalEvaluateAndTransitionToSelectionState(false);
        }

        // The remembered state is kept while the control is not interactable; only its look
        // turns disabled.
        protected void InternalEvaluateAndTransitionToSelectionState(bool instant)
        {
            SelectionState transitionState = m_CurrentSelectionState;
            if (IsActive() && !IsInteractable())
                transitionState = SelectionState.Disabled;
            DoStateTransition(transitionState, instant);
        }

        public virtual void OnPointerDown(PointerEventData eventData)
        {
            if (eventData.button != PointerEventData.InputButton.Left)
                return;
            if (IsInteractable() && navigation.mode != Navigation.Mode.None && EventSystem.current != null)
                EventSystem.current.SetSelectedGameObject(gameObject, eventData);
            isPointerDown = true;
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public virtual void OnPointerUp(PointerEventData eventData)
        {
            if (eventData.button != PointerEventData.InputButton.Left)
                return;
            isPointerDown = false;
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public virtual void OnPointerEnter(PointerEventData eventData)
        {
            isPointerInside = true;
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public virtual void OnPointerExit(PointerEventData eventData)
        {
            isPointerInside = false;
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public virtual void OnSelect(BaseEventData eventData)
        {
            hasSelection = true;
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public virtual void OnDeselect(BaseEventData eventData)
        {
            hasSelection = false;
            EvaluateAndTransitionToSelectionState(eventData);
        }

        public virtual void Select()
        {
            if (EventSystem.current == null || EventSystem.current.alreadySelecting)
                return;
            EventSystem.current.SetSelectedGameObject(gameObject);
        }
    }
}
