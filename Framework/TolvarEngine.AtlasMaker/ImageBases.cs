using System;
using System.Collections.Generic;
using VuzerAroved;
using TolvarEngine.Extension;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Images that follow another widget: the slider passes its atlas on, link images refresh
    // the images they lead.
    public interface IImageOverride
    {
        void SetAtlas(IAtlasNimbalt atlas);
        void Refresh();
    }

    // The sprite-by-name steps the image and sprite-renderer bases share. Each returns the
    // record the widget keeps: the one found, or what clearing left (clearing forgets it).
    static class AtlasSpriteByName
    {
        // A name or flip change: nothing before the atlas data is there; the next refresh picks
        // the name up.
        public static SpriteData Changed(AtlasData atlasData, string name, Action clear, Action<SpriteData> load, SpriteData kept)
        {
            if ((object)atlasData == null)
                return kept;
            SpriteData found = atlasData.FindSpriteData(name);
            if (found == null)
            {
                clear();
                return null;
            }
            load(found);
            return found;
        }

        // The atlas texture loaded: an empty name clears (and marks a graphic dirty), an unknown
        // one is reported at debug level and forgotten.
        public static SpriteData Refresh(object widget, AtlasData atlasData, Texture2D texture, string name, Action clear, Action markDirty,
                                         Action<SpriteData> load, DefaultLogWrapper logger, SpriteData kept)
        {
            if ((object)atlasData == null || (object)texture == null)
                return kept;
            if (string.IsNullOrEmpty(name))
            {
                clear();
                if (markDirty != null)
                    markDirty();
                return null;
            }
            SpriteData found = atlasData.FindSpriteData(name);
            if (found != null)
            {
                load(found);
                return found;
            }
            logger.DebugFormat(AtlasMakerTexts.SpriteNotInAtlas, widget.GetType(), name);
            clear();
            return null;
        }
    }

    // A canvas image whose sprite is cut by name from an atlas, optionally mirrored in its own
    // rectangle. A concrete subclass fixes T and keeps the atlas.
    public abstract class AbstractImageNimbalt<T> : Image where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] bool m_FlipHorizontal;
        [SerializeField] bool m_FlipVertical;
        [SerializeField] string m_SpriteName;
        protected SpriteData m_SpriteData;
        AtlasSpriteSource m_Sprites;

        protected static DefaultLogWrapper s_Logger;
        static bool s_InvisibleDefaultInstalled;

        AtlasSpriteSource Sprites { get { return m_Sprites ?? (m_Sprites = new AtlasSpriteSource(Refresh, RefreshSprite)); } }

        public abstract T Atlas { get; set; }

        public bool FlipHorizontal
        {
            get { return m_FlipHorizontal; }
            set { if (m_FlipHorizontal != value) { m_FlipHorizontal = value; OnSpriteChanged(); } }
        }

        public bool FlipVertical
        {
            get { return m_FlipVertical; }
            set { if (m_FlipVertical != value) { m_FlipVertical = value; OnSpriteChanged(); } }
        }

        public string SpriteName
        {
            get { return m_SpriteName; }
            set { if (!string.Equals(m_SpriteName, value)) ChangeSprite(value); }
        }

        public Sprite Sprite
        {
            get { return sprite; }
            set { sprite = value; }
        }

        // The atlas and sprite calls again on AbstractSpriteRendererNimbalt: this is a canvas
        // image, that a behaviour, so no base holds them; each keeps its own atlas and sprite
        // record.
        public T GetAtlas { get { return Atlas; } }

        public AtlasData AtlasData { get { return Sprites.AtlasData; } }

        public Texture2D Texture { get { return Sprites.Texture; } }

        internal SpriteData CurrentSpriteData { get { return m_SpriteData; } }

        public void SetAtlas(IAtlasNimbalt atlas)
        {
            if (ReferenceEquals(atlas, Atlas))
                return;
            ChangeAtlas(atlas as T);
        }

        public void ChangeAtlas(T atlas)
        {
            Atlas = atlas;
            m_SpriteData = null;
            OnAtlasChanged();
        }

        public void ChangeSprite(string name)
        {
            m_SpriteName = name;
            OnSpriteChanged();
        }

        public void ChangeAtlasAndSprite(T atlas, string name)
        {
            ChangeAtlas(atlas);
            ChangeSprite(name);
        }

        public void Flip(bool horizontal, bool vertical)
        {
            if (horizontal == m_FlipHorizontal && vertical == m_FlipVertical)
                return;
            m_FlipHorizontal = horizontal;
            m_FlipVertical = vertical;
            OnSpriteChanged();
        }

        public void DisableAtlasSelection() { }

        public void ClearSprite()
        {
            if ((object)Sprite != null)
            {
                Sprites.ReleaseSprite();
                Sprite = null;
            }
            m_SpriteName = null;
            m_SpriteData = null;
        }

        protected void OnAtlasChanged()
        {
            if ((object)Atlas == null)
            {
                ClearSprite();
                SetAllDirty();
                Sprites.ReleaseAtlasTexture();
                return;
            }
            LoadAtlasTexture();
        }

        protected void OnSpriteChanged()
        {
            m_SpriteData = AtlasSpriteByName.Changed(AtlasData, m_SpriteName, ClearSprite, LoadSprite, m_SpriteData);
        }

        public virtual void Refresh()
        {
            m_SpriteData = AtlasSpriteByName.Refresh(this, AtlasData, Texture, m_SpriteName, ClearSprite, SetAllDirty, LoadSprite, s_Logger, m_SpriteData);
        }

        public virtual void RefreshSprite(Sprite sprite)
        {
            if (!IsDestroyed())
                Sprite = sprite;
        }

        public void LoadAtlasTexture() { GetSpriteController().LoadTexture(Atlas); }

        public void LoadSprite(SpriteData data)
        {
            GetSpriteController().LoadSprite(data, Texture, SelectableAtlas.PixelsPerUnit(AtlasData), m_FlipHorizontal, m_FlipVertical);
        }

        public SpriteDataController GetSpriteController() { return Sprites.Controller; }

        public virtual void ReleaseControllers() { Sprites.Release(); }

        protected override void OnPopulateMesh(VertexHelper vh)
        {
            base.OnPopulateMesh(vh);
            ImageNimbaltUtils.PopulateMesh(vh, m_SpriteData, Texture, m_FlipHorizontal, m_FlipVertical);
        }

        protected override void Awake()
        {
            base.Awake();
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(GetType());
        }

        // From the first enable on, a graphic without a texture of its own draws nothing
        // instead of a white quad, in every canvas; never undone.
        protected override void OnEnable()
        {
            if (!s_InvisibleDefaultInstalled)
            {
                s_InvisibleDefaultInstalled = true;
                s_WhiteTexture = ImageNimbaltUtils.CreateInvisibleTexture(4, 4);
            }
            base.OnEnable();
            OnAtlasChanged();
        }

        protected override void OnDestroy()
        {
            StopAllCoroutines();
            ReleaseControllers();
            base.OnDestroy();
        }
    }

    // An image that mirrors the selection state of a linked selectable with its own colours,
    // state sprites and animator triggers.
    public abstract class AbstractLinkImageNimbalt<T> : AbstractImageNimbalt<T> where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_HighlightSpriteName;
        [SerializeField] string m_PressedSpriteName;
        [SerializeField] string m_DisabledSpriteName;
        [SerializeField] protected GameObject m_LinkObject;
        [SerializeField] SpriteState m_SpriteState;
        [SerializeField] ColorBlock m_Colors = ColorBlock.defaultColorBlock;
        [SerializeField] AnimationTriggers m_AnimationTriggers = new AnimationTriggers();
        [SerializeField] UGUITransitionState m_Transition = UGUITransitionState.ColorTint;
        ISpriteSelectableOverride m_LinkOverride;
        AtlasSpriteSource m_StateSprites;

        public string HighlightSpriteName { get { return m_HighlightSpriteName; } set { m_HighlightSpriteName = value; } }
        public string PressedSpriteName { get { return m_PressedSpriteName; } set { m_PressedSpriteName = value; } }
        public string DisabledSpriteName { get { return m_DisabledSpriteName; } set { m_DisabledSpriteName = value; } }
        public SpriteState spriteState { get { return m_SpriteState; } set { m_SpriteState = value; } }
        public ColorBlock colors { get { return m_Colors; } set { m_Colors = value; } }
        public AnimationTriggers animationTriggers { get { return m_AnimationTriggers; } set { m_AnimationTriggers = value; } }
        public UGUITransitionState transition { get { return m_Transition; } set { m_Transition = value; } }
        public GameObject LinkObject { get { return m_LinkObject; } set { m_LinkObject = value; } }
        internal ISpriteSelectableOverride LinkOverride { get { return m_LinkOverride; } }

        public abstract List<IImageOverride> LinkedImages { get; }

        // A link image at the top of the hierarchy has no parent to look at: it has no link.
        public void InitLinkObject()
        {
            if (m_LinkObject != null)
                m_LinkOverride = m_LinkObject.GetComponent(typeof(ISpriteSelectableOverride)) as ISpriteSelectableOverride;
            if (m_LinkOverride == null)
            {
                Transform parent = transform.parent;
                if (parent != null)
                    m_LinkOverride = parent.GetComponent(typeof(ISpriteSelectableOverride)) as ISpriteSelectableOverride;
            }
            if (m_LinkOverride != null)
                m_LinkOverride.StateUpdated += UpdateStateSprite;
        }

        public int LinkSelectionState { get { return m_LinkOverride == null ? 0 : m_LinkOverride.CurrentSelectionState; } }

        public bool HasSpriteSwap()
        {
            return m_Transition == UGUITransitionState.SpriteSwap || m_Transition == UGUITransitionState.ColorTintAndSpriteSwap;
        }

        // The image's own sprite first unless a swapped state sprite is about to cover it; the
        // led images always last, once this image's state is shown.
        public override void Refresh()
        {
            if (m_LinkOverride == null)
                return;
            if (!(m_LinkOverride.CurrentSelectionState != 0 && HasSpriteSwap()))
                base.Refresh();
            if (HasSpriteSwap())
                UpdateSelectionStateSprite();
            else
                UpdateStateSprite(LinkSelectionState, true);
            RefreshImages();
        }

        public void RefreshImages()
        {
            List<IImageOverride> images = LinkedImages;
            if (images == null)
                return;
            foreach (IImageOverride image in images)
                image.Refresh();
        }

        public void UpdateSelectionStateSprite()
        {
            SelectableAtlas.LoadStateSprites(StateSprites.Controller, AtlasData, Texture, m_HighlightSpriteName, m_PressedSpriteName, m_DisabledSpriteName);
        }

        AtlasSpriteSource StateSprites
        {
            get { return m_StateSprites ?? (m_StateSprites = new AtlasSpriteSource(Refresh, RefreshSpriteState)); }
        }

        public void RefreshSpriteState(SpriteState state)
        {
            if (IsDestroyed())
                return;
            m_SpriteState = state;
            UpdateStateSprite(LinkSelectionState, true);
        }

        public void UpdateStateSprite(int state, bool instant) { DoStateTransition(state, instant); }

        public virtual void DoStateTransition(int state, bool instant)
        {
            Color color;
            Sprite chosen;
            string trigger;
            SelectableAtlas.Choose(state, m_Colors, m_SpriteState, m_AnimationTriggers, out color, out chosen, out trigger);
            switch (m_Transition)
            {
                case UGUITransitionState.ColorTint:
                    StartColorTween(SelectableAtlas.Tinted(color, m_Colors), instant);
                    break;
                case UGUITransitionState.SpriteSwap:
                    StartColorTween(SelectableAtlas.Tinted(Color.white, m_Colors), instant);
                    DoSpriteSwap(chosen);
                    break;
                case UGUITransitionState.Animation:
                    TriggerAnimation(trigger);
                    break;
                case UGUITransitionState.ColorTintAndSpriteSwap:
                    StartColorTween(SelectableAtlas.Tinted(color, m_Colors), instant);
                    DoSpriteSwap(chosen);
                    break;
            }
        }

        public void StartColorTween(Color color, bool instant)
        {
            CrossFadeColor(color, instant ? 0f : m_Colors.fadeDuration, true, true);
        }

        public void DoSpriteSwap(Sprite swapped) { overrideSprite = swapped; }

        public void TriggerAnimation(string trigger)
        {
            SelectableAtlas.TriggerAnimation(GetComponent<Animator>(), m_AnimationTriggers, trigger);
        }

        protected override void Awake()
        {
            base.Awake();
            InitLinkObject();
        }

        protected virtual void Update()
        {
            if (m_LinkObject != null && m_LinkOverride == null)
                InitLinkObject();
        }

        public override void ReleaseControllers()
        {
            base.ReleaseControllers();
            StateSprites.Release();
        }

        protected override void OnDestroy()
        {
            if (m_LinkOverride != null)
                m_LinkOverride.StateUpdated -= UpdateStateSprite;
            base.OnDestroy();
        }
    }

    // The atlas sprite by name for a world-space sprite renderer, its pivot taken from an
    // alignment.
    [ExecuteInEditMode]
    [RequireComponent(typeof(SpriteRenderer))]
    public abstract class AbstractSpriteRendererNimbalt<T> : DerudBehaviour where T : VuzerAroved.Object, IAtlasNimbalt
    {
        [SerializeField] string m_SpriteName;
        [SerializeField] protected Vector2 m_Pivot = new Vector2(0.5f, 0.5f);
        [SerializeField] protected int m_Alignment;
        protected SpriteData m_SpriteData;
        AtlasSpriteSource m_Sprites;

        protected static DefaultLogWrapper s_Logger;
        static Sprite s_InvisibleSprite;

        public abstract T Atlas { get; set; }

        public Sprite Sprite { get; private set; }
        public bool FlipVertical { get; set; }
        public bool FlipHorizontal { get; set; }

        public static Sprite InvisibleSprite
        {
            get { return s_InvisibleSprite != null ? s_InvisibleSprite : (s_InvisibleSprite = ImageNimbaltUtils.CreateInvisibleSprite(4, 4)); }
        }

        public string SpriteName
        {
            get { return m_SpriteName; }
            set { if (!string.Equals(m_SpriteName, value)) ChangeSprite(value); }
        }

        public Vector2 Pivot { get { return m_Pivot; } set { m_Pivot = value; } }
        public int Alignment { get { return m_Alignment; } set { m_Alignment = value; } }

        AtlasSpriteSource Sprites { get { return m_Sprites ?? (m_Sprites = new AtlasSpriteSource(Refresh, RefreshSprite)); } }

        // The atlas and sprite calls again on AbstractImageNimbalt: that is a canvas image, this a
        // behaviour, so no base holds them; each keeps its own atlas and sprite record.
        public AtlasData AtlasData { get { return Sprites.AtlasData; } }
        public Texture2D Texture { get { return Sprites.Texture; } }
        public T GetAtlas { get { return Atlas; } }

        public void SetAtlas(IAtlasNimbalt atlas)
        {
            if (ReferenceEquals(atlas, Atlas))
                return;
            ChangeAtlas(atlas as T);
        }

        public void ChangeAtlas(T atlas)
        {
            Atlas = atlas;
            m_SpriteData = null;
            OnAtlasChanged();
        }

        public void ChangeSprite(string name)
        {
            m_SpriteName = name;
            OnSpriteChanged();
        }

        void OnAtlasChanged()
        {
            if ((object)Atlas == null)
            {
                ClearSprite();
                Sprites.ReleaseAtlasTexture();
                return;
            }
            GetSpriteController().LoadTexture(Atlas);
        }

        void OnSpriteChanged()
        {
            m_SpriteData = AtlasSpriteByName.Changed(AtlasData, m_SpriteName, ClearSprite, LoadSprite, m_SpriteData);
        }

        // Not a graphic: an empty name only clears.
        public virtual void Refresh()
        {
            m_SpriteData = AtlasSpriteByName.Refresh(this, AtlasData, Texture, m_SpriteName, ClearSprite, null, LoadSprite, s_Logger, m_SpriteData);
        }

        public void RefreshSprite(Sprite sprite)
        {
            if (this.IsDestroyedExt())
                return;
            Sprite = sprite;
            SpriteRenderer renderer = GetComponent<SpriteRenderer>();
            if ((object)renderer != null)
                renderer.sprite = sprite;
        }

        public void ClearSprite()
        {
            if ((object)Sprite != null && Sprite != InvisibleSprite)
            {
                Sprites.ReleaseSprite();
                RefreshSprite(InvisibleSprite);
            }
            m_SpriteName = null;
            m_SpriteData = null;
        }

        public void LoadSprite(SpriteData data)
        {
            CalculatePivotFromAlignment(m_Alignment, ref m_Pivot);
            GetSpriteController().LoadSprite(data, Texture, SelectableAtlas.PixelsPerUnit(AtlasData), m_Pivot);
        }

        // Alignments 0 to 8 name a corner, edge centre or the centre; any other value keeps the
        // stored custom pivot.
        public static void CalculatePivotFromAlignment(int alignment, ref Vector2 pivot)
        {
            switch (alignment)
            {
                case 0: pivot = new Vector2(0.5f, 0.5f); break;
                case 1: pivot = new Vector2(0f, 1f); break;
                case 2: pivot = new Vector2(0.5f, 1f); break;
                case 3: pivot = new Vector2(1f, 1f); break;
                case 4: pivot = new Vector2(0f, 0.5f); break;
                case 5: pivot = new Vector2(1f, 0.5f); break;
                case 6: pivot = new Vector2(0f, 0f); break;
                case 7: pivot = new Vector2(0.5f, 0f); break;
                case 8: pivot = new Vector2(1f, 0f); break;
            }
        }

        public SpriteDataController GetSpriteController() { return Sprites.Controller; }

        public virtual void ReleaseControllers() { Sprites.Release(); }

        protected virtual void Awake()
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(GetType());
            RefreshSprite(InvisibleSprite);
        }

        protected virtual void OnEnable() { OnAtlasChanged(); }

        protected new virtual void OnDestroy()
        {
            StopAllCoroutines();
            ReleaseControllers();
            base.OnDestroy();
        }
    }

    // Recolours a target from the state of a linked selectable. Leaves the link's event when it
    // is destroyed, so a link that outlives it never calls a dead component.
    public abstract class AbstractColorLink<T> : DerudBehaviour
    {
        [SerializeField] protected GameObject m_LinkObject;
        [SerializeField] protected bool m_UseLinkColors;
        [SerializeField] protected ColorBlock m_Colors = ColorBlock.defaultColorBlock;
        protected Color m_CurrentColor;

        public T Target { get; set; }
        public ISelectable Link { get; set; }

        public GameObject LinkObject { get { return m_LinkObject; } set { m_LinkObject = value; } }
        public bool UseLinkColors { get { return m_UseLinkColors; } set { m_UseLinkColors = value; } }
        public ColorBlock Colors { get { return m_Colors; } set { m_Colors = value; } }
        public Color CurrentColor { get { return m_CurrentColor; } }

        public ColorBlock CurrenColorBlock { get { return m_UseLinkColors ? Link.colors : m_Colors; } }

        protected virtual void Awake()
        {
            ISelectable link = m_LinkObject == null ? null : m_LinkObject.GetComponent(typeof(ISelectable)) as ISelectable;
            if (link == null)
            {
                VuzerAroved.Debug.LogError(string.Format(AtlasMakerTexts.ColorLinkWithoutLink, GetType().Name), gameObject);
                enabled = false;
                return;
            }
            Link = link;
            m_CurrentColor = CurrenColorBlock.normalColor;
            ColorUpdated(true);
            Link.StateUpdated += LinkOnStateUpdated;
        }

        protected new virtual void OnDestroy()
        {
            if (Link != null)
                Link.StateUpdated -= LinkOnStateUpdated;
            base.OnDestroy();
        }

        public void LinkOnStateUpdated(int state, bool instant)
        {
            ColorBlock block = CurrenColorBlock;
            switch (state)
            {
                case 0: Normal(block.normalColor); break;
                case 1: Highlighted(block.highlightedColor); break;
                case 2: Pressed(block.pressedColor); break;
                case 3: Disabled(block.disabledColor); break;
            }
            ColorUpdated(instant);
        }

        public virtual void Normal(Color color) { m_CurrentColor = color; }
        public virtual void Highlighted(Color color) { m_CurrentColor = color; }
        public virtual void Pressed(Color color) { m_CurrentColor = color; }
        public virtual void Disabled(Color color) { m_CurrentColor = color; }
        public virtual void ColorUpdated(bool instant) { }
    }

    public class TextColorLink : AbstractColorLink<Text>
    {
        protected override void Awake()
        {
            Target = GetComponent<Text>();
            if (Target == null)
            {
                VuzerAroved.Debug.LogError(string.Format(AtlasMakerTexts.TextColorLinkWithoutText, typeof(TextColorLink)), gameObject);
                enabled = false;
                return;
            }
            base.Awake();
        }

        public override void ColorUpdated(bool instant)
        {
            base.ColorUpdated(instant);
            StartColorTween(m_CurrentColor * m_Colors.colorMultiplier, instant, m_Colors.fadeDuration);
        }

        public void StartColorTween(Color target, bool instant, float duration)
        {
            if (Target.IsActive())
                Target.CrossFadeColor(target, instant ? 0f : duration, true, true);
        }
    }
}
