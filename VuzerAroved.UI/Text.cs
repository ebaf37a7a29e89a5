using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // A string in a font: the engine's text generator lays it out, the quads are copied into the
    // mesh with the pixel rounding of the canvas, and the preferred size feeds the layout.
    [AddComponentMenu("UI/Text", 10)]
    public class Text : MaskableGraphic, ILayoutElement
    {
        [SerializeField] FontData m_FontData = FontData.defaultFontData;
        [TextArea(3, 10)]
        [SerializeField] protected string m_Text = string.Empty;

        TextGenerator m_TextCache;
        TextGenerator m_TextCacheForLayout;
        protected bool m_DisableFontTextureRebuiltCallback = false;
        readonly UIVertex[] m_TempVerts = new UIVertex[4];

        protected Text()
        {
            useLegacyMeshGeneration = false;
        }

        public TextGenerator cachedTextGenerator
        {
            get { return m_TextCache ?? (m_TextCache = m_Text.Length != 0 ? new TextGenerator(m_Text.Length) : new TextGenerator()); }
        }

        public TextGenerator cachedTextGeneratorForLayout
        {
            get { return m_TextCacheForLayout ?? (m_TextCacheForLayout = new TextGenerator()); }
        }

        // The glyph atlas when the font has one.
        public override Texture mainTexture
        {
            get
            {
                if (font != null && font.material != null && font.material.mainTexture != null)
                    return font.material.mainTexture;
                if (m_Material != null)
                    return m_Material.mainTexture;
                return base.mainTexture;
            }
        }

        // A rebuild this text's own generation caused is not answered, or it would re-enter.
        public void FontTextureChanged()
        {
            if (!this)
            {
                FontUpdateTracker.UntrackText(this);
                return;
            }
            if (m_DisableFontTextureRebuiltCallback)
                return;
            cachedTextGenerator.Invalidate();
            if (!IsActive())
                return;
            if (CanvasUpdateRegistry.IsRebuildingGraphics() || CanvasUpdateRegistry.IsRebuildingLayout())
                UpdateGeometry();
            else
                SetAllDirty();
        }

        public Font font
        {
            get { return m_FontData.font; }
            set
            {
                if (m_FontData.font == value)
                    return;
                FontUpdateTracker.UntrackText(this);
                m_FontData.font = value;
                FontUpdateTracker.TrackText(this);
                SetAllDirty();
            }
        }

        // Emptying a text changes no layout worth a pass: only the vertices are dirtied.
        public virtual string text
        {
            get { return m_Text; }
            set
            {
                if (string.IsNullOrEmpty(value))
                {
                    if (string.IsNullOrEmpty(m_Text))
                        return;
                    m_Text = "";
                    SetVerticesDirty();
                }
                else if (m_Text != value)
                {
                    m_Text = value;
                    SetVerticesDirty();
                    SetLayoutDirty();
                }
            }
        }

        void SetVerticesAndLayoutDirty()
        {
            SetVerticesDirty();
            SetLayoutDirty();
        }

        public bool supportRichText
        {
            get { return m_FontData.richText; }
            set { if (m_FontData.richText != value) { m_FontData.richText = value; SetVerticesAndLayoutDirty(); } }
        }

        public bool resizeTextForBestFit
        {
            get { return m_FontData.bestFit; }
            set { if (m_FontData.bestFit != value) { m_FontData.bestFit = value; SetVerticesAndLayoutDirty(); } }
        }

        public int resizeTextMinSize
        {
            get { return m_FontData.minSize; }
            set { if (m_FontData.minSize != value) { m_FontData.minSize = value; SetVerticesAndLayoutDirty(); } }
        }

        public int resizeTextMaxSize
        {
            get { return m_FontData.maxSize; }
            set { if (m_FontData.maxSize != value) { m_FontData.maxSize = value; SetVerticesAndLayoutDirty(); } }
        }

        public TextAnchor alignment
        {
            get { return m_FontData.alignment; }
            set { if (m_FontData.alignment != value) { m_FontData.alignment = value; SetVerticesAndLayoutDirty(); } }
        }

        public bool alignByGeometry
        {
            get { return m_FontData.alignByGeometry; }
            set { if (m_FontData.alignByGeometry != value) { m_FontData.alignByGeometry = value; SetVerticesDirty(); } }
        }

        public int fontSize
        {
            get { return m_FontData.fontSize; }
            set { if (m_FontData.fontSize != value) { m_FontData.fontSize = value; SetVerticesAndLayoutDirty(); } }
        }

        public HorizontalWrapMode horizontalOverflow
        {
            get { return m_FontData.horizontalOverflow; }
            set { if (m_FontData.horizontalOverflow != value) { m_FontData.horizontalOverflow = value; SetVerticesAndLayoutDirty(); } }
        }

        public VerticalWrapMode verticalOverflow
        {
            get { return m_FontData.verticalOverflow; }
            set { if (m_FontData.verticalOverflow != value) { m_FontData.verticalOverflow = value; SetVerticesAndLayoutDirty(); } }
        }

        public float lineSpacing
        {
            get { return m_FontData.lineSpacing; }
            set { if (m_FontData.lineSpacing != value) { m_FontData.lineSpacing = value; SetVerticesAndLayoutDirty(); } }
        }

        public FontStyle fontStyle
        {
            get { return m_FontData.fontStyle; }
            set { if (m_FontData.fontStyle != value) { m_FontData.fontStyle = value; SetVerticesAndLayoutDirty(); } }
        }

        // A bitmap font drawn at another size scales its glyphs; a dynamic one renders at the
        // canvas's scale.
        public float pixelsPerUnit
        {
            get
            {
                Canvas localCanvas = canvas;
                if (!localCanvas)
                    return 1;
                if (!font || font.dynamic)
                    return localCanvas.scaleFactor;
                if (m_FontData.fontSize <= 0 || font.fontSize <= 0)
                    return 1;
                return font.fontSize / (float)m_FontData.fontSize;
            }
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            cachedTextGenerator.Invalidate();
            FontUpdateTracker.TrackText(this);
        }

        protected override void OnDisable()
        {
            FontUpdateTracker.UntrackText(this);
            base.OnDisable();
        }

        protected override void UpdateGeometry()
        {
            if (font != null)
                base.UpdateGeometry();
        }

        public TextGenerationSettings GetGenerationSettings(Vector2 extents)
        {
            TextGenerationSettings settings = new TextGenerationSettings();
            settings.generationExtents = extents;
            if (font != null && font.dynamic)
            {
                settings.fontSize = m_FontData.fontSize;
                settings.resizeTextMinSize = m_FontData.minSize;
                settings.resizeTextMaxSize = m_FontData.maxSize;
            }
            settings.textAnchor = m_FontData.alignment;
            settings.alignByGeometry = m_FontData.alignByGeometry;
            settings.scaleFactor = pixelsPerUnit;
            settings.color = color;
            settings.font = font;
            settings.pivot = rectTransform.pivot;
            settings.richText = m_FontData.richText;
            settings.lineSpacing = m_FontData.lineSpacing;
            settings.fontStyle = m_FontData.fontStyle;
            settings.resizeTextForBestFit = m_FontData.bestFit;
            settings.updateBounds = false;
            settings.horizontalOverflow = m_FontData.horizontalOverflow;
            settings.verticalOverflow = m_FontData.verticalOverflow;
            return settings;
        }

        public static Vector2 GetTextAnchorPivot(TextAnchor anchor)
        {
            switch (anchor)
            {
                case TextAnchor.LowerLeft: return new Vector2(0, 0);
                case TextAnchor.LowerCenter: return new Vector2(0.5f, 0);
                case TextAnchor.LowerRight: return new Vector2(1, 0);
                case TextAnchor.MiddleLeft: return new Vector2(0, 0.5f);
                case TextAnchor.MiddleCenter: return new Vector2(0.5f, 0.5f);
                case TextAnchor.MiddleRight: return new Vector2(1, 0.5f);
                case TextAnchor.UpperLeft: return new Vector2(0, 1);
                case TextAnchor.UpperCenter: return new Vector2(0.5f, 1);
                case TextAnchor.UpperRight: return new Vector2(1, 1);
                default: return Vector2.zero;
            }
        }

        // The generator's last four vertices are never copied; glyph positions move by the
        // difference between the pixel-snapped and the exact anchor point.
        protected override void OnPopulateMesh(VertexHelper toFill)
        {
            if (font == null)
                return;
            // A rebuild this generation causes goes unanswered; one that throws must not leave
            // the text ignoring every later rebuild.
            m_DisableFontTextureRebuiltCallback = true;
            try
            {
                Vector2 extents = rectTransform.rect.size;
                TextGenerationSettings settings = GetGenerationSettings(extents);
                cachedTextGenerator.Populate(text, settings);

                Rect inputRect = rectTransform.rect;
                Vector2 textAnchorPivot = GetTextAnchorPivot(m_FontData.alignment);
                Vector2 refPoint = Vector2.zero;
                refPoint.x = Mathf.Lerp(inputRect.xMin, inputRect.xMax, textAnchorPivot.x);
                refPoint.y = Mathf.Lerp(inputRect.yMin, inputRect.yMax, textAnchorPivot.y);
                Vector2 roundingOffset = PixelAdjustPoint(refPoint) - refPoint;

                IList<UIVertex> verts = cachedTextGenerator.verts;
                float unitsPerPixel = 1 / pixelsPerUnit;
                int vertCount = verts.Count - 4;

                toFill.Clear();
                bool offset = roundingOffset != Vector2.zero;
                for (int i = 0; i < vertCount; ++i)
                {
                    int tempVertsIndex = i & 3;
                    m_TempVerts[tempVertsIndex] = verts[i];
                    m_TempVerts[tempVertsIndex].position *= unitsPerPixel;
                    if (offset)
                    {
                        m_TempVerts[tempVertsIndex].position.x += roundingOffset.x;
                        m_TempVerts[tempVertsIndex].position.y += roundingOffset.y;
                    }
                    if (tempVertsIndex == 3)
                        toFill.AddUIVertexQuad(m_TempVerts);
                }
            }
            finally
            {
                m_DisableFontTextureRebuiltCallback = false;
            }
        }

        // The layout element's members are declared again on Image: each graphic answers the
        // interface itself as virtuals its subclasses override, and MaskableGraphic is no layout
        // element.
        public virtual void CalculateLayoutInputHorizontal()
        {
        }

        public virtual void CalculateLayoutInputVertical()
        {
        }

        public virtual float minWidth
        {
            get { return 0; }
        }

        public virtual float preferredWidth
        {
            get
            {
                TextGenerationSettings settings = GetGenerationSettings(Vector2.zero);
                return cachedTextGeneratorForLayout.GetPreferredWidth(m_Text, settings) / pixelsPerUnit;
            }
        }

        public virtual float flexibleWidth
        {
            get { return -1; }
        }

        public virtual float minHeight
        {
            get { return 0; }
        }

        public virtual float preferredHeight
        {
            get
            {
                TextGenerationSettings settings = GetGenerationSettings(new Vector2(rectTransform.rect.size.x, 0.0f));
                return cachedTextGeneratorForLayout.GetPreferredHeight(m_Text, settings) / pixelsPerUnit;
            }
        }

        public virtual float flexibleHeight
        {
            get { return -1; }
        }

        public virtual int layoutPriority
        {
            get { return 0; }
        }
    }
}
