using System;
using VuzerAroved;
using VuzerAroved.Serialization;
using VuzerAroved.Sprites;

namespace VuzerAroved.UI
{
    // Draws a sprite into its rect: stretched, nine-sliced, tiled or filled. Reports layout
    // sizes from the sprite and can let touches through its transparent pixels.
    [AddComponentMenu("UI/Image", 11)]
    public class Image : MaskableGraphic, ISerializationCallbackReceiver, ILayoutElement, ICanvasRaycastFilter
    {
        public enum Type
        {
            Simple = 0,
            Sliced = 1,
            Tiled = 2,
            Filled = 3
        }

        public enum FillMethod
        {
            Horizontal = 0,
            Vertical = 1,
            Radial90 = 2,
            Radial180 = 3,
            Radial360 = 4
        }

        // Batches index with 16 bits: a tiled image stops adding tiles below this.
        const int k_MaxVertices = 65000;

        [FormerlySerializedAs("m_Frame")]
        [SerializeField] Sprite m_Sprite;
        [NonSerialized] Sprite m_OverrideSprite;
        [SerializeField] Type m_Type = Type.Simple;
        [SerializeField] bool m_PreserveAspect = false;
        [SerializeField] bool m_FillCenter = true;
        [SerializeField] FillMethod m_FillMethod = FillMethod.Radial360;
        [Range(0, 1)]
        [SerializeField] float m_FillAmount = 1.0f;
        [SerializeField] bool m_FillClockwise = true;
        [SerializeField] int m_FillOrigin;
        float m_EventAlphaThreshold = 1;

        static readonly Vector2[] s_VertScratch = new Vector2[4];
        static readonly Vector2[] s_UVScratch = new Vector2[4];
        // Corners of a filled quad, 0 (min x, min y), 1 (min x, max y), 2 (max), 3 (max x, min y).
        static readonly Vector2[] s_Xy = new Vector2[4];
        static readonly Vector2[] s_Uv = new Vector2[4];

        protected Image()
        {
            useLegacyMeshGeneration = false;
        }

        public Sprite sprite
        {
            get { return m_Sprite; }
            set { if (SetPropertyUtility.SetClass(ref m_Sprite, value)) SetAllDirty(); }
        }

        public Sprite overrideSprite
        {
            get { return m_OverrideSprite; }
            set { if (SetPropertyUtility.SetClass(ref m_OverrideSprite, value)) SetAllDirty(); }
        }

        Sprite activeSprite
        {
            get { return m_OverrideSprite != null ? m_OverrideSprite : sprite; }
        }

        public Type type
        {
            get { return m_Type; }
            set { if (SetPropertyUtility.SetStruct(ref m_Type, value)) SetVerticesDirty(); }
        }

        public bool preserveAspect
        {
            get { return m_PreserveAspect; }
            set { if (SetPropertyUtility.SetStruct(ref m_PreserveAspect, value)) SetVerticesDirty(); }
        }

        public bool fillCenter
        {
            get { return m_FillCenter; }
            set { if (SetPropertyUtility.SetStruct(ref m_FillCenter, value)) SetVerticesDirty(); }
        }

        // Origins mean different corners for each method: a new method starts from origin 0.
        public FillMethod fillMethod
        {
            get { return m_FillMethod; }
            set
            {
                if (SetPropertyUtility.SetStruct(ref m_FillMethod, value))
                {
                    SetVerticesDirty();
                    m_FillOrigin = 0;
                }
            }
        }

        public float fillAmount
        {
            get { return m_FillAmount; }
            set { if (SetPropertyUtility.SetStruct(ref m_FillAmount, Mathf.Clamp01(value))) SetVerticesDirty(); }
        }

        public bool fillClockwise
        {
            get { return m_FillClockwise; }
            set { if (SetPropertyUtility.SetStruct(ref m_FillClockwise, value)) SetVerticesDirty(); }
        }

        public int fillOrigin
        {
            get { return m_FillOrigin; }
            set { if (SetPropertyUtility.SetStruct(ref m_FillOrigin, value)) SetVerticesDirty(); }
        }

        public float eventAlphaThreshold
        {
            get { return m_EventAlphaThreshold; }
            set { m_EventAlphaThreshold = value; }
        }

        public override Texture mainTexture
        {
            get
            {
                if (activeSprite != null)
                    return activeSprite.texture;
                if (material != null && material.mainTexture != null)
                    return material.mainTexture;
                return s_WhiteTexture;
            }
        }

        public bool hasBorder
        {
            get { return activeSprite != null && activeSprite.border.sqrMagnitude > 0f; }
        }

        public float pixelsPerUnit
        {
            get
            {
                float spritePixelsPerUnit = sprite != null ? sprite.pixelsPerUnit : 100;
                float referencePixelsPerUnit = canvas != null ? canvas.referencePixelsPerUnit : 100;
                return spritePixelsPerUnit / referencePixelsPerUnit;
            }
        }

        public virtual void OnBeforeSerialize()
        {
        }

        // Stored data may carry any numbers: origins outside the method's corners start at 0.
        public virtual void OnAfterDeserialize()
        {
            if (m_FillOrigin < 0)
                m_FillOrigin = 0;
            else if ((m_FillMethod == FillMethod.Horizontal || m_FillMethod == FillMethod.Vertical) && m_FillOrigin > 1)
                m_FillOrigin = 0;
            else if (m_FillOrigin > 3)
                m_FillOrigin = 0;
            m_FillAmount = Mathf.Clamp(m_FillAmount, 0f, 1f);
        }

        public override void SetNativeSize()
        {
            if (activeSprite == null)
                return;
            float w = activeSprite.rect.width / pixelsPerUnit;
            float h = activeSprite.rect.height / pixelsPerUnit;
            rectTransform.anchorMax = rectTransform.anchorMin;
            rectTransform.sizeDelta = new Vector2(w, h);
            SetAllDirty();
        }

        protected override void OnPopulateMesh(VertexHelper toFill)
        {
            if (activeSprite == null)
            {
                base.OnPopulateMesh(toFill);
                return;
            }
            toFill.Clear();
            // A sprite without area has no drawing dimensions.
            Rect spriteRect = activeSprite.rect;
            if (Mathf.RoundToInt(spriteRect.width) == 0 || Mathf.RoundToInt(spriteRect.height) == 0)
                return;
            switch (type)
            {
                case Type.Simple:
                    GenerateSimpleSprite(toFill, m_PreserveAspect);
                    break;
                case Type.Sliced:
                    GenerateSlicedSprite(toFill);
                    break;
                case Type.Tiled:
                    GenerateTiledSprite(toFill);
                    break;
                case Type.Filled:
                    GenerateFilledSprite(toFill, m_PreserveAspect);
                    break;
                // An unknown type from stored data draws nothing.
            }
        }

        void GenerateSimpleSprite(VertexHelper vh, bool lPreserveAspect)
        {
            Vector4 v = GetDrawingDimensions(lPreserveAspect);
            Vector4 uv = activeSprite != null ? DataUtility.GetOuterUV(activeSprite) : Vector4.zero;
            Color32 color32 = color;
            vh.Clear();
            vh.AddVert(new Vector3(v.x, v.y), color32, new Vector2(uv.x, uv.y));
            vh.AddVert(new Vector3(v.x, v.w), color32, new Vector2(uv.x, uv.w));
            vh.AddVert(new Vector3(v.z, v.w), color32, new Vector2(uv.z, uv.w));
            vh.AddVert(new Vector3(v.z, v.y), color32, new Vector2(uv.z, uv.y));
            vh.AddTriangle(0, 1, 2);
            vh.AddTriangle(2, 3, 0);
        }

        void GenerateSlicedSprite(VertexHelper toFill)
        {
            if (!hasBorder)
            {
                GenerateSimpleSprite(toFill, false);
                return;
            }
            Vector4 outer = DataUtility.GetOuterUV(activeSprite);
            Vector4 inner = DataUtility.GetInnerUV(activeSprite);
            Vector4 padding = DataUtility.GetPadding(activeSprite);
            Vector4 border = activeSprite.border;

            Rect rect = GetPixelAdjustedRect();
            border = GetAdjustedBorders(border / pixelsPerUnit, rect);
            padding = padding / pixelsPerUnit;

            s_VertScratch[0] = new Vector2(padding.x, padding.y);
            s_VertScratch[3] = new Vector2(rect.width - padding.z, rect.height - padding.w);
            s_VertScratch[1].x = border.x;
            s_VertScratch[1].y = border.y;
            s_VertScratch[2].x = rect.width - border.z;
            s_VertScratch[2].y = rect.height - border.w;
            for (int i = 0; i < 4; ++i)
            {
                s_VertScratch[i].x += rect.x;
                s_VertScratch[i].y += rect.y;
            }
            s_UVScratch[0] = new Vector2(outer.x, outer.y);
            s_UVScratch[1] = new Vector2(inner.x, inner.y);
            s_UVScratch[2] = new Vector2(inner.z, inner.w);
            s_UVScratch[3] = new Vector2(outer.z, outer.w);

            toFill.Clear();
            for (int x = 0; x < 3; ++x)
            {
                int x2 = x + 1;
                for (int y = 0; y < 3; ++y)
                {
                    if (!m_FillCenter && x == 1 && y == 1)
                        continue;
                    int y2 = y + 1;
                    AddQuad(toFill, new Vector2(s_VertScratch[x].x, s_VertScratch[y].y), new Vector2(s_VertScratch[x2].x, s_VertScratch[y2].y),
                            color, new Vector2(s_UVScratch[x].x, s_UVScratch[y].y), new Vector2(s_UVScratch[x2].x, s_UVScratch[y2].y));
                }
            }
        }

        // Tiles step by the sprite's inner size. A step of 0 or less (no inner area, or borders
        // wider than the sprite) covers the span with one tile, and tiny tiles over a large rect
        // stop before the mesh limit, with one warning.
        // Where a tiled image's tiles go: the inner rect in the drawing rect and its UVs, the step
        // of one tile each way.
        struct TileLayout
        {
            public Rect rect;
            public Vector2 position;
            public Vector4 outer;
            public Vector2 uvMin, uvMax;
            public float xMin, xMax, yMin, yMax;
            public float stepX, stepY;
            public Color32 color;
        }

        void GenerateTiledSprite(VertexHelper toFill)
        {
            Vector4 outer, inner, border;
            Vector2 spriteSize;
            if (activeSprite != null)
            {
                outer = DataUtility.GetOuterUV(activeSprite);
                inner = DataUtility.GetInnerUV(activeSprite);
                border = activeSprite.border;
                spriteSize = activeSprite.rect.size;
            }
            else
            {
                outer = Vector4.zero;
                inner = Vector4.zero;
                border = Vector4.zero;
                spriteSize = Vector2.one * 100;
            }

            Rect rect = GetPixelAdjustedRect();
            float tileWidth = (spriteSize.x - border.x - border.z) / pixelsPerUnit;
            float tileHeight = (spriteSize.y - border.y - border.w) / pixelsPerUnit;
            border = GetAdjustedBorders(border / pixelsPerUnit, rect);

            TileLayout t;
            t.rect = rect;
            t.position = rect.position;
            t.outer = outer;
            t.uvMin = new Vector2(inner.x, inner.y);
            t.uvMax = new Vector2(inner.z, inner.w);
            t.color = color;
            t.xMin = border.x;
            t.xMax = rect.width - border.z;
            t.yMin = border.y;
            t.yMax = rect.height - border.w;

            toFill.Clear();
            // The loops below run only over a span of positive size, so this step is positive.
            t.stepX = tileWidth > 0 ? tileWidth : t.xMax - t.xMin;
            t.stepY = tileHeight > 0 ? tileHeight : t.yMax - t.yMin;

            TileBudget budget = new TileBudget(this);
            if (m_FillCenter && !AddCenterTiles(toFill, ref t, ref budget))
                return;
            if (!hasBorder)
                return;
            if (AddEdgeTiles(toFill, ref t, ref budget))
                AddCornerTiles(toFill, ref t, ref budget);
        }

        // The end of the tile that starts at start, cut at max; a cut tile shows the same share of
        // its texture coordinates from uvMin, written to clippedUv.
        static float TileEnd(float start, float step, float max, float uvMin, float uvMax, ref float clippedUv)
        {
            float end = start + step;
            if (end <= max)
                return end;
            clippedUv = uvMin + (uvMax - uvMin) * (max - start) / (end - start);
            return max;
        }

        // The centre's tiles, the last row and column clipped; false once the budget is spent.
        static bool AddCenterTiles(VertexHelper toFill, ref TileLayout t, ref TileBudget budget)
        {
            Vector2 clipped = t.uvMax;
            for (float y1 = t.yMin; y1 < t.yMax; y1 += t.stepY)
            {
                float y2 = TileEnd(y1, t.stepY, t.yMax, t.uvMin.y, t.uvMax.y, ref clipped.y);
                clipped.x = t.uvMax.x;
                for (float x1 = t.xMin; x1 < t.xMax; x1 += t.stepX)
                {
                    float x2 = TileEnd(x1, t.stepX, t.xMax, t.uvMin.x, t.uvMax.x, ref clipped.x);
                    if (!budget.Take(toFill))
                        return false;
                    AddQuad(toFill, new Vector2(x1, y1) + t.position, new Vector2(x2, y2) + t.position, t.color, t.uvMin, clipped);
                }
            }
            return true;
        }

        // The borders' tiles: left and right down the height, bottom and top along the width;
        // false once the budget is spent.
        static bool AddEdgeTiles(VertexHelper toFill, ref TileLayout t, ref TileBudget budget)
        {
            Vector2 clipped = t.uvMax;
            for (float y1 = t.yMin; y1 < t.yMax; y1 += t.stepY)
            {
                float y2 = TileEnd(y1, t.stepY, t.yMax, t.uvMin.y, t.uvMax.y, ref clipped.y);
                if (!budget.Take(toFill, 2))
                    return false;
                AddQuad(toFill, new Vector2(0, y1) + t.position, new Vector2(t.xMin, y2) + t.position, t.color,
                        new Vector2(t.outer.x, t.uvMin.y), new Vector2(t.uvMin.x, clipped.y));
                AddQuad(toFill, new Vector2(t.xMax, y1) + t.position, new Vector2(t.rect.width, y2) + t.position, t.color,
                        new Vector2(t.uvMax.x, t.uvMin.y), new Vector2(t.outer.z, clipped.y));
            }
            clipped = t.uvMax;
            for (float x1 = t.xMin; x1 < t.xMax; x1 += t.stepX)
            {
                float x2 = TileEnd(x1, t.stepX, t.xMax, t.uvMin.x, t.uvMax.x, ref clipped.x);
                if (!budget.Take(toFill, 2))
                    return false;
                AddQuad(toFill, new Vector2(x1, 0) + t.position, new Vector2(x2, t.yMin) + t.position, t.color,
                        new Vector2(t.uvMin.x, t.outer.y), new Vector2(clipped.x, t.uvMin.y));
                AddQuad(toFill, new Vector2(x1, t.yMax) + t.position, new Vector2(x2, t.rect.height) + t.position, t.color,
                        new Vector2(t.uvMin.x, t.uvMax.y), new Vector2(clipped.x, t.outer.w));
            }
            return true;
        }

        // The four corners, each once.
        static void AddCornerTiles(VertexHelper toFill, ref TileLayout t, ref TileBudget budget)
        {
            if (!budget.Take(toFill, 4))
                return;
            AddQuad(toFill, new Vector2(0, 0) + t.position, new Vector2(t.xMin, t.yMin) + t.position, t.color,
                    new Vector2(t.outer.x, t.outer.y), new Vector2(t.uvMin.x, t.uvMin.y));
            AddQuad(toFill, new Vector2(t.xMax, 0) + t.position, new Vector2(t.rect.width, t.yMin) + t.position, t.color,
                    new Vector2(t.uvMax.x, t.outer.y), new Vector2(t.outer.z, t.uvMin.y));
            AddQuad(toFill, new Vector2(0, t.yMax) + t.position, new Vector2(t.xMin, t.rect.height) + t.position, t.color,
                    new Vector2(t.outer.x, t.uvMax.y), new Vector2(t.uvMin.x, t.outer.w));
            AddQuad(toFill, new Vector2(t.xMax, t.yMax) + t.position, new Vector2(t.rect.width, t.rect.height) + t.position, t.color,
                    new Vector2(t.uvMax.x, t.uvMax.y), new Vector2(t.outer.z, t.outer.w));
        }

        // The visible part of a filled image is cut out of the sprite quad: corners and UVs move
        // together, so the result is one to four quads (a wedge becomes a quad with two corners met).
        void GenerateFilledSprite(VertexHelper toFill, bool preserveAspect)
        {
            toFill.Clear();
            if (m_FillAmount < 0.001f)
                return;

            Vector4 v = GetDrawingDimensions(preserveAspect);
            // The sprite's outer UVs, left, bottom, right, top like v.
            Vector4 uv = activeSprite != null ? DataUtility.GetOuterUV(activeSprite) : Vector4.zero;
            Color32 color32 = color;
            if (m_FillMethod == FillMethod.Horizontal || m_FillMethod == FillMethod.Vertical)
                CutBar(ref v, ref uv);

            s_Xy[0] = new Vector2(v.x, v.y);
            s_Xy[1] = new Vector2(v.x, v.w);
            s_Xy[2] = new Vector2(v.z, v.w);
            s_Xy[3] = new Vector2(v.z, v.y);
            s_Uv[0] = new Vector2(uv.x, uv.y);
            s_Uv[1] = new Vector2(uv.x, uv.w);
            s_Uv[2] = new Vector2(uv.z, uv.w);
            s_Uv[3] = new Vector2(uv.z, uv.y);

            if (m_FillAmount >= 1f || m_FillMethod == FillMethod.Horizontal || m_FillMethod == FillMethod.Vertical)
            {
                AddQuad(toFill, s_Xy, color32, s_Uv);
                return;
            }

            // A script may set any origin: the corners repeat, so a negative one cannot index past them.
            int origin = ((m_FillOrigin % 4) + 4) % 4;
            switch (m_FillMethod)
            {
                case FillMethod.Radial90:
                    if (RadialFill.Cut(s_Xy, s_Uv, m_FillAmount, m_FillClockwise, origin))
                        AddQuad(toFill, s_Xy, color32, s_Uv);
                    break;
                case FillMethod.Radial180:
                    AddRadial180(toFill, v, uv, origin, color32);
                    break;
                case FillMethod.Radial360:
                    AddRadial360(toFill, v, uv, origin, color32);
                    break;
                // A method beyond the known ones draws nothing below a full amount.
            }
        }

        // A bar fill: the rect and its UVs shortened along the fill's axis from the origin's side.
        void CutBar(ref Vector4 v, ref Vector4 uv)
        {
            if (m_FillMethod == FillMethod.Horizontal)
            {
                float fill = (uv.z - uv.x) * m_FillAmount;
                if (m_FillOrigin == 1)
                {
                    v.x = v.z - (v.z - v.x) * m_FillAmount;
                    uv.x = uv.z - fill;
                }
                else
                {
                    v.z = v.x + (v.z - v.x) * m_FillAmount;
                    uv.z = uv.x + fill;
                }
            }
            else
            {
                float fill = (uv.w - uv.y) * m_FillAmount;
                if (m_FillOrigin == 1)
                {
                    v.y = v.w - (v.w - v.y) * m_FillAmount;
                    uv.y = uv.w - fill;
                }
                else
                {
                    v.w = v.y + (v.w - v.y) * m_FillAmount;
                    uv.w = uv.y + fill;
                }
            }
        }

        // Half a turn: two halves of the rect, each cut to its share of the amount.
        void AddRadial180(VertexHelper toFill, Vector4 v, Vector4 uv, int origin, Color32 color32)
        {
            for (int side = 0; side < 2; ++side)
            {
                int even = origin > 1 ? 1 : 0;
                float fx0, fx1, fy0, fy1;
                if (origin == 0 || origin == 2)
                {
                    fy0 = 0f;
                    fy1 = 1f;
                    if (side == even) { fx0 = 0f; fx1 = 0.5f; }
                    else { fx0 = 0.5f; fx1 = 1f; }
                }
                else
                {
                    fx0 = 0f;
                    fx1 = 1f;
                    if (side == even) { fy0 = 0.5f; fy1 = 1f; }
                    else { fy0 = 0f; fy1 = 0.5f; }
                }
                SetPart(v, uv.x, uv.y, uv.z, uv.w, fx0, fy0, fx1, fy1);
                float value = m_FillClockwise ? m_FillAmount * 2f - side : m_FillAmount * 2f - (1 - side);
                if (RadialFill.Cut(s_Xy, s_Uv, Mathf.Clamp01(value), m_FillClockwise, ((side + origin + 3) % 4)))
                    AddQuad(toFill, s_Xy, color32, s_Uv);
            }
        }

        // A whole turn: the rect's four quarters, each cut to its share of the amount.
        void AddRadial360(VertexHelper toFill, Vector4 v, Vector4 uv, int origin, Color32 color32)
        {
            for (int corner = 0; corner < 4; ++corner)
            {
                float fx0, fx1, fy0, fy1;
                if (corner < 2) { fx0 = 0f; fx1 = 0.5f; }
                else { fx0 = 0.5f; fx1 = 1f; }
                if (corner == 0 || corner == 3) { fy0 = 0f; fy1 = 0.5f; }
                else { fy0 = 0.5f; fy1 = 1f; }
                SetPart(v, uv.x, uv.y, uv.z, uv.w, fx0, fy0, fx1, fy1);
                int k = (origin + corner) % 4;
                float value = m_FillClockwise ? m_FillAmount * 4f - k : m_FillAmount * 4f - (3 - k);
                if (RadialFill.Cut(s_Xy, s_Uv, Mathf.Clamp01(value), m_FillClockwise, ((corner + 2) % 4)))
                    AddQuad(toFill, s_Xy, color32, s_Uv);
            }
        }

        // The part of the drawing rect (left, bottom, right, top) between fractions (fx0, fy0)
        // and (fx1, fy1), with its UVs, into the corner scratch arrays.
        static void SetPart(Vector4 v, float tx0, float ty0, float tx1, float ty1, float fx0, float fy0, float fx1, float fy1)
        {
            float x0 = Mathf.Lerp(v.x, v.z, fx0);
            float x1 = Mathf.Lerp(v.x, v.z, fx1);
            float y0 = Mathf.Lerp(v.y, v.w, fy0);
            float y1 = Mathf.Lerp(v.y, v.w, fy1);
            s_Xy[0] = new Vector2(x0, y0);
            s_Xy[1] = new Vector2(x0, y1);
            s_Xy[2] = new Vector2(x1, y1);
            s_Xy[3] = new Vector2(x1, y0);
            float u0 = Mathf.Lerp(tx0, tx1, fx0);
            float u1 = Mathf.Lerp(tx0, tx1, fx1);
            float w0 = Mathf.Lerp(ty0, ty1, fy0);
            float w1 = Mathf.Lerp(ty0, ty1, fy1);
            s_Uv[0] = new Vector2(u0, w0);
            s_Uv[1] = new Vector2(u0, w1);
            s_Uv[2] = new Vector2(u1, w1);
            s_Uv[3] = new Vector2(u1, w0);
        }

        // Room for more quads below the mesh limit; the first refusal warns, once a rebuild.
        struct TileBudget
        {
            readonly Image m_Image;
            bool m_Warned;

            public TileBudget(Image image)
            {
                m_Image = image;
                m_Warned = false;
            }

            public bool Take(VertexHelper vh, int quads = 1)
            {
                if (vh.currentVertCount + 4 * quads < k_MaxVertices)
                    return true;
                if (!m_Warned)
                {
                    Debug.LogWarning("Tiled image " + m_Image.name + " would need more than 64999 vertices: the tiles stop there", m_Image);
                    m_Warned = true;
                }
                return false;
            }
        }

        static void AddQuad(VertexHelper vertexHelper, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin, Vector2 uvMax)
        {
            int startIndex = vertexHelper.currentVertCount;
            vertexHelper.AddVert(new Vector3(posMin.x, posMin.y, 0), color, new Vector2(uvMin.x, uvMin.y));
            vertexHelper.AddVert(new Vector3(posMin.x, posMax.y, 0), color, new Vector2(uvMin.x, uvMax.y));
            vertexHelper.AddVert(new Vector3(posMax.x, posMax.y, 0), color, new Vector2(uvMax.x, uvMax.y));
            vertexHelper.AddVert(new Vector3(posMax.x, posMin.y, 0), color, new Vector2(uvMax.x, uvMin.y));
            vertexHelper.AddTriangle(startIndex, startIndex + 1, startIndex + 2);
            vertexHelper.AddTriangle(startIndex + 2, startIndex + 3, startIndex);
        }

        static void AddQuad(VertexHelper vertexHelper, Vector2[] quadPositions, Color32 color, Vector2[] quadUVs)
        {
            int startIndex = vertexHelper.currentVertCount;
            for (int i = 0; i < 4; ++i)
                vertexHelper.AddVert(quadPositions[i], color, quadUVs[i]);
            vertexHelper.AddTriangle(startIndex, startIndex + 1, startIndex + 2);
            vertexHelper.AddTriangle(startIndex + 2, startIndex + 3, startIndex);
        }

        // Borders that do not fit the rect shrink in proportion, so they never overlap.
        Vector4 GetAdjustedBorders(Vector4 border, Rect rect)
        {
            for (int axis = 0; axis <= 1; axis++)
            {
                float combinedBorders = border[axis] + border[axis + 2];
                float size = rect.size[axis];
                if (size < combinedBorders && combinedBorders != 0)
                {
                    float borderScaleRatio = size / combinedBorders;
                    border[axis] *= borderScaleRatio;
                    border[axis + 2] *= borderScaleRatio;
                }
            }
            return border;
        }

        Vector4 GetDrawingDimensions(bool shouldPreserveAspect)
        {
            Vector4 padding = activeSprite == null ? Vector4.zero : DataUtility.GetPadding(activeSprite);
            Vector2 size = activeSprite == null ? Vector2.zero : new Vector2(activeSprite.rect.width, activeSprite.rect.height);
            Rect r = GetPixelAdjustedRect();
            int spriteW = Mathf.RoundToInt(size.x);
            int spriteH = Mathf.RoundToInt(size.y);
            Vector4 v = new Vector4(padding.x / spriteW, padding.y / spriteH, (spriteW - padding.z) / spriteW, (spriteH - padding.w) / spriteH);
            if (shouldPreserveAspect && size.sqrMagnitude > 0.0f)
            {
                float spriteRatio = size.x / size.y;
                float rectRatio = r.width / r.height;
                if (spriteRatio > rectRatio)
                {
                    float oldHeight = r.height;
                    r.height = r.width * (1.0f / spriteRatio);
                    r.y += (oldHeight - r.height) * rectTransform.pivot.y;
                }
                else
                {
                    float oldWidth = r.width;
                    r.width = r.height * spriteRatio;
                    r.x += (oldWidth - r.width) * rectTransform.pivot.x;
                }
            }
            return new Vector4(r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w);
        }

        // The layout element's members are declared again on Text: each graphic answers the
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
                if (activeSprite == null)
                    return 0;
                if (type == Type.Sliced || type == Type.Tiled)
                    return DataUtility.GetMinSize(activeSprite).x / pixelsPerUnit;
                return activeSprite.rect.size.x / pixelsPerUnit;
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
                if (activeSprite == null)
                    return 0;
                if (type == Type.Sliced || type == Type.Tiled)
                    return DataUtility.GetMinSize(activeSprite).y / pixelsPerUnit;
                return activeSprite.rect.size.y / pixelsPerUnit;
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

        public virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera eventCamera)
        {
            if (m_EventAlphaThreshold >= 1)
                return true;
            Sprite sprite = activeSprite;
            if (sprite == null)
                return true;

            Vector2 local;
            RectTransformUtility.ScreenPointToLocalPointInRectangle(rectTransform, screenPoint, eventCamera, out local);
            Rect rect = GetPixelAdjustedRect();
            local.x += rectTransform.pivot.x * rect.width;
            local.y += rectTransform.pivot.y * rect.height;
            local = MapCoordinate(local, rect);

            Rect spriteRect = sprite.textureRect;
            Vector2 normalized = new Vector2(local.x / spriteRect.width, local.y / spriteRect.height);
            float x = Mathf.Lerp(spriteRect.x, spriteRect.xMax, normalized.x) / sprite.texture.width;
            float y = Mathf.Lerp(spriteRect.y, spriteRect.yMax, normalized.y) / sprite.texture.height;
            try
            {
                return sprite.texture.GetPixelBilinear(x, y).a >= m_EventAlphaThreshold;
            }
            catch (DerudException e)
            {
                Debug.LogError("Touches on " + name + " cannot test transparency: " + e.Message + ". Make the texture readable, or set the alpha threshold to 1", this);
                return true;
            }
        }

        Vector2 MapCoordinate(Vector2 local, Rect rect)
        {
            Rect spriteRect = activeSprite.rect;
            if (type == Type.Simple || type == Type.Filled)
                return new Vector2(local.x * spriteRect.width / rect.width, local.y * spriteRect.height / rect.height);

            Vector4 border = activeSprite.border;
            Vector4 adjustedBorder = GetAdjustedBorders(border / pixelsPerUnit, rect);
            for (int i = 0; i < 2; i++)
            {
                if (local[i] <= adjustedBorder[i])
                    continue;
                if (rect.size[i] - local[i] <= adjustedBorder[i + 2])
                {
                    local[i] -= (rect.size[i] - spriteRect.size[i]);
                    continue;
                }
                if (type == Type.Sliced)
                {
                    float lerp = Mathf.InverseLerp(adjustedBorder[i], rect.size[i] - adjustedBorder[i + 2], local[i]);
                    local[i] = Mathf.Lerp(border[i], spriteRect.size[i] - border[i + 2], lerp);
                }
                else
                {
                    local[i] -= adjustedBorder[i];
                    local[i] = Mathf.Repeat(local[i], spriteRect.size[i] - border[i] - border[i + 2]);
                    local[i] += border[i];
                }
            }
            return local;
        }
    }
}
