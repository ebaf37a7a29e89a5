using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Selectables whose highlighted, pressed and disabled sprites are cut from a named atlas in
    // the device's resolution variant, and which publish their visual state through StateUpdated.
    // A concrete subclass fixes T and keeps the atlas. Each derives from a different engine
    // class, so what they share lives in the AtlasSelectableState each holds; the members below
    // only hand over to it.
    public abstract class AbstractButtonNimbalt<T> : Button, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride, ISerializationCallbackReceiver where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        AtlasSelectableState m_State;

        [SerializeField] UGUITransitionState m_TransitionOverride = UGUITransitionState.ColorTint;
        [SerializeField] bool m_TransitionOverridden;

        public abstract T Atlas { get; set; }

        AtlasSelectableState State
        {
            get { return m_State ?? (m_State = new AtlasSelectableState(() => CurrentSelectionState, UpdateSelectionStateSprite, RefreshSpriteState)); }
        }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { State.Rename(ref m_HighlightSpriteName, value); }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { State.Rename(ref m_PressedSpriteName, value); }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { State.Rename(ref m_DisabledSpriteName, value); }
        }

        public event Action<int, bool> StateUpdated
        {
            add { State.StateUpdated += value; }
            remove { State.StateUpdated -= value; }
        }

        public void ClearStateUpdate() { State.ClearStateUpdate(); }

        public void SetAtlas(IAtlasNimbalt atlas) { AtlasSelectableState.SetAtlas(Atlas, atlas, stored => Atlas = stored, OnAtlasChanged); }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return State.Sprites.AtlasData; } }

        public Texture2D Texture { get { return State.Sprites.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { State.RaiseStateUpdated(instant); }

        public void Refresh() { State.Refresh(); }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite() { State.LoadStateSprites(m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName); }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController() { return State.Sprites.Controller; }

        protected virtual void OnAtlasChanged() { State.AtlasChanged(Atlas, null); }

        public void ReleaseControllers() { State.Sprites.Release(); }

        protected override void Awake()
        {
            base.Awake();
            AtlasSelectableState.EnsureLogger(typeof(AbstractButtonNimbalt<T>), GetType());
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            OnAtlasChanged();
            RaiseStateUpdated(false);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            RaiseStateUpdated(false);
        }

        protected override void OnDestroy()
        {
            StopAllCoroutines();
            ReleaseControllers();
            base.OnDestroy();
        }

        // A touch never leaves the control selected, and so highlighted, after it is released.
        public override void OnPointerUp(PointerEventData eventData)
        {
            base.OnPointerUp(eventData);
            OnDeselect(eventData);
        }

        public new UGUITransitionState transition
        {
            get { return m_TransitionOverride; }
            set { m_TransitionOverride = value; }
        }

        internal bool TransitionOverridden { get { return m_TransitionOverridden; } }

        protected override void DoStateTransition(SelectionState state, bool instant) { DoStateTransition((int)state, instant); }

        protected virtual void DoStateTransition(int state, bool instant)
        {
            if (!IsDestroyed() && IsActive())
            {
                Color color;
                Sprite sprite;
                string trigger;
                SelectableAtlas.Choose(state, colors, spriteState, animationTriggers, out color, out sprite, out trigger);
                switch (m_TransitionOverride)
                {
                    case UGUITransitionState.ColorTint:
                        StartColorTween(SelectableAtlas.Tinted(color, colors), instant);
                        break;
                    case UGUITransitionState.SpriteSwap:
                        DoSpriteSwap(sprite);
                        break;
                    case UGUITransitionState.Animation:
                        TriggerAnimation(trigger);
                        break;
                    case UGUITransitionState.ColorTintAndSpriteSwap:
                        StartColorTween(SelectableAtlas.Tinted(color, colors), instant);
                        DoSpriteSwap(sprite);
                        break;
                }
            }
            RaiseStateUpdated(instant);
        }

        public void StartColorTween(Color target, bool instant)
        {
            if (targetGraphic == null)
                return;
            targetGraphic.CrossFadeColor(target, instant ? 0f : colors.fadeDuration, true, true);
        }

        public void DoSpriteSwap(Sprite sprite)
        {
            if (image == null)
                return;
            image.overrideSprite = sprite;
        }

        public void TriggerAnimation(string trigger) { SelectableAtlas.TriggerAnimation(animator, animationTriggers, trigger); }

        // The engine's own field follows the override wherever it can hold the mode, so data read
        // by a plain selectable keep their look.
        public void OnBeforeSerialize()
        {
            if (m_TransitionOverride != UGUITransitionState.ColorTintAndSpriteSwap)
                base.transition = (Transition)(int)m_TransitionOverride;
            m_TransitionOverridden = true;
        }

        // Data written before the override existed keep their engine mode.
        public void OnAfterDeserialize()
        {
            if (base.transition == Transition.ColorTint || m_TransitionOverridden)
                return;
            m_TransitionOverride = (UGUITransitionState)(int)base.transition;
        }
    }


    // Written again on AbstractSliderNimbalt: each base derives from its own engine class, so the
    // members handing over to AtlasSelectableState are declared per class.
    public abstract class AbstractToggleNimbalt<T> : Toggle, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        AtlasSelectableState m_State;

        public abstract T Atlas { get; set; }

        AtlasSelectableState State
        {
            get { return m_State ?? (m_State = new AtlasSelectableState(() => CurrentSelectionState, UpdateSelectionStateSprite, RefreshSpriteState)); }
        }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { State.Rename(ref m_HighlightSpriteName, value); }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { State.Rename(ref m_PressedSpriteName, value); }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { State.Rename(ref m_DisabledSpriteName, value); }
        }

        public event Action<int, bool> StateUpdated
        {
            add { State.StateUpdated += value; }
            remove { State.StateUpdated -= value; }
        }

        public void ClearStateUpdate() { State.ClearStateUpdate(); }

        public void SetAtlas(IAtlasNimbalt atlas) { AtlasSelectableState.SetAtlas(Atlas, atlas, stored => Atlas = stored, OnAtlasChanged); }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return State.Sprites.AtlasData; } }

        public Texture2D Texture { get { return State.Sprites.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { State.RaiseStateUpdated(instant); }

        public void Refresh() { State.Refresh(); }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite() { State.LoadStateSprites(m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName); }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController() { return State.Sprites.Controller; }

        protected virtual void OnAtlasChanged() { State.AtlasChanged(Atlas, null); }

        public virtual void ReleaseControllers() { State.Sprites.Release(); }

        protected override void Awake()
        {
            base.Awake();
            AtlasSelectableState.EnsureLogger(typeof(AbstractToggleNimbalt<T>), GetType());
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            OnAtlasChanged();
            RaiseStateUpdated(false);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            RaiseStateUpdated(false);
        }

        protected override void OnDestroy()
        {
            StopAllCoroutines();
            ReleaseControllers();
            base.OnDestroy();
        }

        // A touch never leaves the control selected, and so highlighted, after it is released.
        public override void OnPointerUp(PointerEventData eventData)
        {
            base.OnPointerUp(eventData);
            OnDeselect(eventData);
        }

        public new UGUITransitionState transition { get { return SelectableAtlas.ByName(base.transition); } }

        protected override void Start()
        {
            base.Start();
            State.Started();
        }

        protected override void DoStateTransition(SelectionState state, bool instant)
        {
            base.DoStateTransition(state, instant);
            RaiseStateUpdated(instant);
        }
    }


    // Written again on AbstractToggleNimbalt: each base derives from its own engine class, so the
    // members handing over to AtlasSelectableState are declared per class.
    public abstract class AbstractSliderNimbalt<T> : Slider, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        AtlasSelectableState m_State;

        public abstract T Atlas { get; set; }

        AtlasSelectableState State
        {
            get { return m_State ?? (m_State = new AtlasSelectableState(() => CurrentSelectionState, UpdateSelectionStateSprite, RefreshSpriteState)); }
        }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { State.Rename(ref m_HighlightSpriteName, value); }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { State.Rename(ref m_PressedSpriteName, value); }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { State.Rename(ref m_DisabledSpriteName, value); }
        }

        public event Action<int, bool> StateUpdated
        {
            add { State.StateUpdated += value; }
            remove { State.StateUpdated -= value; }
        }

        public void ClearStateUpdate() { State.ClearStateUpdate(); }

        public void SetAtlas(IAtlasNimbalt atlas) { AtlasSelectableState.SetAtlas(Atlas, atlas, stored => Atlas = stored, OnAtlasChanged); }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return State.Sprites.AtlasData; } }

        public Texture2D Texture { get { return State.Sprites.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { State.RaiseStateUpdated(instant); }

        public void Refresh() { State.Refresh(); }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite() { State.LoadStateSprites(m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName); }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController() { return State.Sprites.Controller; }

        protected virtual void OnAtlasChanged() { State.AtlasChanged(Atlas, LinkedImages); }

        public virtual void ReleaseControllers() { State.Sprites.Release(); }

        protected override void Awake()
        {
            base.Awake();
            AtlasSelectableState.EnsureLogger(typeof(AbstractSliderNimbalt<T>), GetType());
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            OnAtlasChanged();
            RaiseStateUpdated(false);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            RaiseStateUpdated(false);
        }

        protected override void OnDestroy()
        {
            StopAllCoroutines();
            ReleaseControllers();
            base.OnDestroy();
        }

        // A touch never leaves the control selected, and so highlighted, after it is released.
        public override void OnPointerUp(PointerEventData eventData)
        {
            base.OnPointerUp(eventData);
            OnDeselect(eventData);
        }

        public abstract List<IImageOverride> LinkedImages { get; }

        public new UGUITransitionState transition { get { return SelectableAtlas.ByName(base.transition); } }

        protected override void Start()
        {
            base.Start();
            State.Started();
        }

        protected override void DoStateTransition(SelectionState state, bool instant)
        {
            base.DoStateTransition(state, instant);
            RaiseStateUpdated(instant);
        }
    }


    public abstract class AbstractScrollbarNimbalt<T> : Scrollbar, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        AtlasSelectableState m_State;

        public abstract T Atlas { get; set; }

        AtlasSelectableState State
        {
            get { return m_State ?? (m_State = new AtlasSelectableState(() => CurrentSelectionState, UpdateSelectionStateSprite, RefreshSpriteState)); }
        }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { State.Rename(ref m_HighlightSpriteName, value); }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { State.Rename(ref m_PressedSpriteName, value); }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { State.Rename(ref m_DisabledSpriteName, value); }
        }

        public event Action<int, bool> StateUpdated
        {
            add { State.StateUpdated += value; }
            remove { State.StateUpdated -= value; }
        }

        public void ClearStateUpdate() { State.ClearStateUpdate(); }

        public void SetAtlas(IAtlasNimbalt atlas) { AtlasSelectableState.SetAtlas(Atlas, atlas, stored => Atlas = stored, OnAtlasChanged); }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return State.Sprites.AtlasData; } }

        public Texture2D Texture { get { return State.Sprites.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { State.RaiseStateUpdated(instant); }

        public void Refresh() { State.Refresh(); }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite() { State.LoadStateSprites(m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName); }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController() { return State.Sprites.Controller; }

        // A destroyed atlas counts as none here.
        protected virtual void OnAtlasChanged() { State.AtlasChanged(Atlas == null ? null : Atlas, null); }

        public virtual void ReleaseControllers() { State.Sprites.Release(); }

        protected override void Awake()
        {
            base.Awake();
            AtlasSelectableState.EnsureLogger(typeof(AbstractScrollbarNimbalt<T>), GetType());
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            OnAtlasChanged();
            RaiseStateUpdated(false);
        }

        protected override void OnDisable()
        {
            base.OnDisable();
            RaiseStateUpdated(false);
        }

        protected override void OnDestroy()
        {
            StopAllCoroutines();
            ReleaseControllers();
            base.OnDestroy();
        }

        // A touch never leaves the control selected, and so highlighted, after it is released.
        public override void OnPointerUp(PointerEventData eventData)
        {
            base.OnPointerUp(eventData);
            OnDeselect(eventData);
        }

        public new UGUITransitionState transition { get { return SelectableAtlas.ByName(base.transition); } }

        protected override void Start()
        {
            base.Start();
            State.Started();
        }

        protected override void DoStateTransition(SelectionState state, bool instant)
        {
            base.DoStateTransition(state, instant);
            RaiseStateUpdated(instant);
        }
    }
}
