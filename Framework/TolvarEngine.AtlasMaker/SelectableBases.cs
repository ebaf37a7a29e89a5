using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Selectables whose highlighted, pressed and disabled sprites are cut from a named atlas in
    // the device's resolution variant, and which publish their visual state through StateUpdated.
    // A concrete subclass fixes T and keeps the atlas.
    public abstract class AbstractButtonNimbalt<T> : Button, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride, ISerializationCallbackReceiver where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        SpriteDataController m_SpriteController;

        [SerializeField] UGUITransitionState m_TransitionOverride = UGUITransitionState.ColorTint;
        [SerializeField] bool m_TransitionOverridden;
        TolvarEvent<int, bool> m_StateUpdated;

        static DefaultLogWrapper s_Logger;

        public abstract T Atlas { get; set; }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { if (!string.Equals(m_HighlightSpriteName, value)) { m_HighlightSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { if (!string.Equals(m_PressedSpriteName, value)) { m_PressedSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { if (!string.Equals(m_DisabledSpriteName, value)) { m_DisabledSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public event Action<int, bool> StateUpdated
        {
            add { m_StateUpdated.Event += value; }
            remove { m_StateUpdated.Event -= value; }
        }

        public void ClearStateUpdate() { m_StateUpdated.Clear(); }

        public void SetAtlas(IAtlasNimbalt atlas)
        {
            T cast = (T)atlas;
            if (SelectableAtlas.SameAtlas(Atlas, cast))
                return;
            Atlas = cast;
            OnAtlasChanged();
        }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return m_SpriteController == null ? null : m_SpriteController.AtlasData; } }

        public Texture2D Texture { get { return m_SpriteController == null ? null : m_SpriteController.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { m_StateUpdated.Invoke(CurrentSelectionState, instant); }

        public void Refresh()
        {
            RaiseStateUpdated(true);
            if (Texture != null)
                UpdateSelectionStateSprite();
        }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite()
        {
            SelectableAtlas.LoadStateSprites(GetSpriteController(), AtlasData, Texture, m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName);
        }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController()
        {
            return m_SpriteController ?? (m_SpriteController = new SpriteDataController(Refresh, RefreshSpriteState));
        }

        protected virtual void OnAtlasChanged()
        {
            if ((object)Atlas == null)
            {
                if (m_SpriteController != null)
                    m_SpriteController.ReleaseAtlasTexture();
                return;
            }
            LoadAtlasTexture();
        }

        public void ReleaseControllers()
        {
            if (Application.isEditor)
                return;
            if (m_SpriteController != null)
            {
                m_SpriteController.Release();
                m_SpriteController = null;
            }
        }

        protected override void Awake()
        {
            base.Awake();
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(GetType());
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


    public abstract class AbstractToggleNimbalt<T> : Toggle, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        SpriteDataController m_SpriteController;

        TolvarEvent<int, bool> m_StateUpdated;

        static DefaultLogWrapper s_Logger;

        public abstract T Atlas { get; set; }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { if (!string.Equals(m_HighlightSpriteName, value)) { m_HighlightSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { if (!string.Equals(m_PressedSpriteName, value)) { m_PressedSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { if (!string.Equals(m_DisabledSpriteName, value)) { m_DisabledSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public event Action<int, bool> StateUpdated
        {
            add { m_StateUpdated.Event += value; }
            remove { m_StateUpdated.Event -= value; }
        }

        public void ClearStateUpdate() { m_StateUpdated.Clear(); }

        public void SetAtlas(IAtlasNimbalt atlas)
        {
            T cast = (T)atlas;
            if (SelectableAtlas.SameAtlas(Atlas, cast))
                return;
            Atlas = cast;
            OnAtlasChanged();
        }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return m_SpriteController == null ? null : m_SpriteController.AtlasData; } }

        public Texture2D Texture { get { return m_SpriteController == null ? null : m_SpriteController.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { m_StateUpdated.Invoke(CurrentSelectionState, instant); }

        public void Refresh()
        {
            RaiseStateUpdated(true);
            if (Texture != null)
                UpdateSelectionStateSprite();
        }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite()
        {
            SelectableAtlas.LoadStateSprites(GetSpriteController(), AtlasData, Texture, m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName);
        }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController()
        {
            return m_SpriteController ?? (m_SpriteController = new SpriteDataController(Refresh, RefreshSpriteState));
        }

        protected virtual void OnAtlasChanged()
        {
            if ((object)Atlas == null)
            {
                if (m_SpriteController != null)
                    m_SpriteController.ReleaseAtlasTexture();
                return;
            }
            LoadAtlasTexture();
        }

        public virtual void ReleaseControllers()
        {
            if (Application.isEditor)
                return;
            if (m_SpriteController != null)
            {
                m_SpriteController.Release();
                m_SpriteController = null;
            }
        }

        protected override void Awake()
        {
            base.Awake();
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(GetType());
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
            if (Application.isEditor && !Application.isPlaying)
                RaiseStateUpdated(true);
        }

        protected override void DoStateTransition(SelectionState state, bool instant)
        {
            base.DoStateTransition(state, instant);
            RaiseStateUpdated(instant);
        }
    }


    public abstract class AbstractSliderNimbalt<T> : Slider, ISelectable, ISpriteSelectableOverride, ISpriteSwapOverride where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        SpriteDataController m_SpriteController;

        TolvarEvent<int, bool> m_StateUpdated;

        static DefaultLogWrapper s_Logger;

        public abstract T Atlas { get; set; }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { if (!string.Equals(m_HighlightSpriteName, value)) { m_HighlightSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { if (!string.Equals(m_PressedSpriteName, value)) { m_PressedSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { if (!string.Equals(m_DisabledSpriteName, value)) { m_DisabledSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public event Action<int, bool> StateUpdated
        {
            add { m_StateUpdated.Event += value; }
            remove { m_StateUpdated.Event -= value; }
        }

        public void ClearStateUpdate() { m_StateUpdated.Clear(); }

        public void SetAtlas(IAtlasNimbalt atlas)
        {
            T cast = (T)atlas;
            if (SelectableAtlas.SameAtlas(Atlas, cast))
                return;
            Atlas = cast;
            OnAtlasChanged();
        }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return m_SpriteController == null ? null : m_SpriteController.AtlasData; } }

        public Texture2D Texture { get { return m_SpriteController == null ? null : m_SpriteController.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { m_StateUpdated.Invoke(CurrentSelectionState, instant); }

        public void Refresh()
        {
            RaiseStateUpdated(true);
            if (Texture != null)
                UpdateSelectionStateSprite();
        }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite()
        {
            SelectableAtlas.LoadStateSprites(GetSpriteController(), AtlasData, Texture, m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName);
        }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController()
        {
            return m_SpriteController ?? (m_SpriteController = new SpriteDataController(Refresh, RefreshSpriteState));
        }

        protected virtual void OnAtlasChanged()
        {
            if ((object)Atlas == null)
            {
                if (m_SpriteController != null)
                    m_SpriteController.ReleaseAtlasTexture();
                return;
            }
            foreach (IImageOverride image in LinkedImages)
                image.SetAtlas(Atlas);
            LoadAtlasTexture();
        }

        public virtual void ReleaseControllers()
        {
            if (Application.isEditor)
                return;
            if (m_SpriteController != null)
            {
                m_SpriteController.Release();
                m_SpriteController = null;
            }
        }

        protected override void Awake()
        {
            base.Awake();
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(GetType());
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
            if (Application.isEditor && !Application.isPlaying)
                RaiseStateUpdated(true);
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
        SpriteDataController m_SpriteController;

        TolvarEvent<int, bool> m_StateUpdated;

        static DefaultLogWrapper s_Logger;

        public abstract T Atlas { get; set; }

        public string HighlightSpriteName
        {
            get { return m_HighlightSpriteName; }
            set { if (!string.Equals(m_HighlightSpriteName, value)) { m_HighlightSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string PressedSpriteName
        {
            get { return m_PressedSpriteName; }
            set { if (!string.Equals(m_PressedSpriteName, value)) { m_PressedSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public string DisabledSpriteName
        {
            get { return m_DisabledSpriteName; }
            set { if (!string.Equals(m_DisabledSpriteName, value)) { m_DisabledSpriteName = value; UpdateSelectionStateSprite(); } }
        }

        public event Action<int, bool> StateUpdated
        {
            add { m_StateUpdated.Event += value; }
            remove { m_StateUpdated.Event -= value; }
        }

        public void ClearStateUpdate() { m_StateUpdated.Clear(); }

        public void SetAtlas(IAtlasNimbalt atlas)
        {
            T cast = (T)atlas;
            if (SelectableAtlas.SameAtlas(Atlas, cast))
                return;
            Atlas = cast;
            OnAtlasChanged();
        }

        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return m_SpriteController == null ? null : m_SpriteController.AtlasData; } }

        public Texture2D Texture { get { return m_SpriteController == null ? null : m_SpriteController.Texture; } }

        public int CurrentSelectionState { get { return IsInteractable() ? (int)currentSelectionState : SelectableAtlas.Disabled; } }

        protected void RaiseStateUpdated(bool instant) { m_StateUpdated.Invoke(CurrentSelectionState, instant); }

        public void Refresh()
        {
            RaiseStateUpdated(true);
            if (Texture != null)
                UpdateSelectionStateSprite();
        }

        public void RefreshSpriteState(SpriteState state)
        {
            if (!IsDestroyed())
                spriteState = state;
        }

        public void UpdateSelectionStateSprite()
        {
            SelectableAtlas.LoadStateSprites(GetSpriteController(), AtlasData, Texture, m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName);
        }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public SpriteDataController GetSpriteController()
        {
            return m_SpriteController ?? (m_SpriteController = new SpriteDataController(Refresh, RefreshSpriteState));
        }

        protected virtual void OnAtlasChanged()
        {
            if (Atlas == null)
            {
                if (m_SpriteController != null)
                    m_SpriteController.ReleaseAtlasTexture();
                return;
            }
            LoadAtlasTexture();
        }

        public virtual void ReleaseControllers()
        {
            if (Application.isEditor)
                return;
            if (m_SpriteController != null)
            {
                m_SpriteController.Release();
                m_SpriteController = null;
            }
        }

        protected override void Awake()
        {
            base.Awake();
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(GetType());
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
            if (Application.isEditor && !Application.isPlaying)
                RaiseStateUpdated(true);
        }

        protected override void DoStateTransition(SelectionState state, bool instant)
        {
            base.DoStateTransition(state, instant);
            RaiseStateUpdated(instant);
        }
    }

}
