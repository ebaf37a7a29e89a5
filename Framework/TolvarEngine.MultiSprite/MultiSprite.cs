using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // A figure rebuilt from textured quads whenever it or an attachment is dirty: the parts of
    // the current frame of one Iwa animation, cells of one atlas, written in file order into one
    // mesh with one sub-mesh per run of parts sharing a material. Attachments are drawn in the
    // parts' order into the same mesh. Main thread only; drawing allocates nothing once sizes
    // repeat from frame to frame.
    public partial class MultiSprite : AbstractMultiSpriteAttachable, IAnimationPlayable
    {
        public const short HiddenSymbol = 0x7FFF;
        const char PathSeparator = '/';

        static DefaultLogWrapper s_Logger;

        string m_AnimFolderPath = string.Empty;
        TextureAtlas m_TextureAtlas;
        AnimInfo m_AnimInfo;
        AnimationController m_AnimationController;
        Renderer m_Renderer;
        Mesh m_Mesh;
        float m_TimeScale = 1f;
        ushort m_CurrentFrame;
        List<short> m_SwapSymbols = new List<short>();
        float[] m_CellUVs = new float[0];
        readonly OptiList<Quad> m_Quads = new OptiList<Quad>(true);
        MeshInfo m_MeshInfo = new MeshInfo();
        readonly OptiList<int> m_Triangles = new OptiList<int>(false);
        readonly float[] m_Matrix = new float[9];
        AbstractMultiSpriteAttachable[] m_Attachables;
        bool m_IsDirty = true;
        RData m_CurrentAnimRData;
        Color32 m_FrameColorEffect = new Color32(255, 255, 255, 255);
        Color32 m_OverrideColorEffect = new Color32(255, 255, 255, 255);
        Vector4 m_ColorOffset;
        // A part naming a cell or attach point that does not exist is reported once per figure.
        bool m_ReportedBadPart;

        public MultiSprite()
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(typeof(MultiSprite));
        }

        public bool IsDirty { get { return m_IsDirty; } }
        public RData CurrentAnimRData { get { return m_CurrentAnimRData; } }
        public bool IsInit { get { return m_TextureAtlas != null && m_AnimInfo != null; } }
        public TextureAtlas TextureAtlas { get { return m_TextureAtlas; } }
        public AnimInfo AnimInfo { get { return m_AnimInfo; } }
        public AnimationController AnimationController { get { return m_AnimationController; } }
        public string AnimFolderPath { get { return m_AnimFolderPath; } }
        public List<short> SwapSymbols { get { return m_SwapSymbols; } }
        public float[] CellUVs { get { return m_CellUVs; } }
        public MeshInfo MeshInfo { get { return m_MeshInfo; } }
        public Material GetMaterial() { return m_TextureAtlas == null ? null : m_TextureAtlas.material; }

        // ---- Initialisation -----------------------------------------------------------------

        public void Init(Renderer renderer, Mesh mesh, RData atlas, RData texture, RData anim)
        {
            TextureAtlas loadedAtlas = TextureAtlasManager.Instance.GetTextureAtlas(atlas, texture, false);
            Begin(renderer, mesh, loadedAtlas, LoadCountedAnim(loadedAtlas, anim));
        }

        public void Init(Renderer renderer, Mesh mesh, TextureAtlas atlas, RData anim)
        {
            TextureAtlas registered = TextureAtlasManager.Instance.GetTextureAtlas(atlas);
            Begin(renderer, mesh, registered, LoadCountedAnim(registered, anim));
        }

        // An animation that fails to load gives back the atlas use just taken.
        AnimInfo LoadCountedAnim(TextureAtlas atlas, RData anim)
        {
            try
            {
                return AnimInfoManager.Instance.GetAnimInfo(anim, out m_CurrentAnimRData);
            }
            catch
            {
                TextureAtlasManager.Instance.ReleaseTextureAtlas(atlas);
                throw;
            }
        }

        void Begin(Renderer renderer, Mesh mesh, TextureAtlas atlas, AnimInfo info)
        {
            Begin(renderer, mesh, atlas, m_CurrentAnimRData.path, info);
        }

        public void Init(Renderer renderer, Mesh mesh, TextureAtlas atlas, AnimInfo info)
        {
            Begin(renderer, mesh, TextureAtlasManager.Instance.GetTextureAtlas(atlas), string.Empty, info);
        }

        public void Init(Renderer renderer, Mesh mesh, TextureAtlas atlas, string folder, AnimInfo info)
        {
            Begin(renderer, mesh, TextureAtlasManager.Instance.GetTextureAtlas(atlas), folder, info);
        }

        // Neither the atlas nor the animation is registered with the caches.
        public void InitInternal(Renderer renderer, Mesh mesh, TextureAtlas atlas, string folder, AnimInfo info)
        {
            Begin(renderer, mesh, atlas, folder, info);
        }

        void Begin(Renderer renderer, Mesh mesh, TextureAtlas atlas, string folder, AnimInfo info)
        {
            m_Renderer = renderer;
            m_Mesh = mesh;
            m_TextureAtlas = atlas;
            m_AnimFolderPath = folder ?? string.Empty;
            LoadAnim(info);
            InitSwapSymbols();
            PrepareUVs();
        }

        public void LoadTexture(TextureAtlas atlas)
        {
            m_TextureAtlas = atlas;
        }

        public void LoadAnim(AnimInfo info)
        {
            AbstractMultiSpriteAttachable[] attachables = TransferMultiSpriteAttachables(info);
            m_AnimInfo = info;
            if (m_AnimationController != null)
                m_AnimationController.Destroy();
            m_AnimationController = new AnimationController(this, info, m_TimeScale);
            m_Attachables = attachables;
        }

        // Attachments whose attach point name the new animation also has stay attached; the
        // others are destroyed.
        AbstractMultiSpriteAttachable[] TransferMultiSpriteAttachables(AnimInfo info)
        {
            int count = info == null || info.attachPointOffsets == null ? 0 : info.attachPointOffsets.Count;
            AbstractMultiSpriteAttachable[] made = new AbstractMultiSpriteAttachable[count];
            AbstractMultiSpriteAttachable[] old = m_Attachables;
            if (old == null)
                return made;
            if (m_AnimInfo != null)
            {
                for (int i = 0; i < count; i++)
                {
                    string name = info.GetAttachPointName((short)i);
                    for (int j = 0; j < old.Length && name != null; j++)
                    {
                        if (old[j] != null && string.Equals(m_AnimInfo.GetAttachPointName((short)j), name, StringComparison.Ordinal))
                        {
                            made[i] = old[j];
                            old[j] = null;
                            break;
                        }
                    }
                }
            }
            foreach (AbstractMultiSpriteAttachable left in old)
            {
                if (left != null)
                    left.Destroy();
            }
            return made;
        }

        public void InitSwapSymbols()
        {
            int cellCount = m_TextureAtlas == null ? 0 : m_TextureAtlas.cellCount;
            m_SwapSymbols = new List<short>(cellCount);
            for (int i = 0; i < cellCount; i++)
                m_SwapSymbols.Add((short)i);
        }

        // The figure's own cell table: unlike the atlas's numbers, the extents keep their last
        // half texel.
        public void PrepareUVs()
        {
            int cellCount = m_TextureAtlas == null ? 0 : m_TextureAtlas.cellCount;
            m_CellUVs = new float[4 * cellCount];
            Texture2D texture = m_TextureAtlas == null ? null : m_TextureAtlas.texture;
            if (texture == null)
                return;
            int w = texture.width, h = texture.height;
            for (int i = 0; i < cellCount; i++)
            {
                Cell cell = m_TextureAtlas.cells[i];
                float inverseW = 1f / w, inverseH = 1f / h;
                m_CellUVs[4 * i] = cell.x * inverseW;
                m_CellUVs[4 * i + 1] = (h - cell.y) * inverseH;
                if (cell.rotated == 1)
                {
                    m_CellUVs[4 * i + 2] = cell.width * inverseH;
                    m_CellUVs[4 * i + 3] = cell.height * inverseW;
                }
                else
                {
                    m_CellUVs[4 * i + 2] = cell.width * inverseW;
                    m_CellUVs[4 * i + 3] = cell.height * inverseH;
                }
            }
        }

        // ---- Drawing ------------------------------------------------------------------------

        public void Update()
        {
            UpdateAnim();
            Draw();
        }

        public void ClearDraw()
        {
            if (m_Mesh != null)
                m_Mesh.Clear();
            m_MeshInfo.Reset();
            m_IsDirty = true;
        }

        public void Draw()
        {
            if (!ValidateIsDirty())
                return;
            ClearDraw();
            Draw(0, ref m_MeshInfo);
            Upload(m_MeshInfo);
            m_IsDirty = false;
        }

        void Upload(MeshInfo info)
        {
            if (m_Mesh == null)
                return;
            m_Mesh.subMeshCount = info.subMeshCount;
            m_Mesh.vertices = info.vertices.ToArray();
            m_Mesh.uv = info.uvs.ToArray();
            m_Mesh.colors32 = info.colors.ToArray();
            m_Mesh.tangents = info.tangents.ToArray();
            if (m_Renderer != null)
                m_Renderer.sharedMaterials = info.materials.ToArray();
            for (int i = 0; i < info.subMeshCount; i++)
                m_Mesh.SetTriangles(info.subMeshTriangles[i].ToArray(), i);
        }

        public override void Draw(int depth, ref MeshInfo info)
        {
            if (m_AnimInfo == null || m_AnimInfo.frames == null)
                return;
            if (m_CurrentFrame >= m_AnimInfo.frames.Count)
            {
                ReportBadPart(-1, "frame", m_CurrentFrame);
                return;
            }
            // An attached figure is drawn only through its parent, never by its own Draw(), so
            // its dirtiness is spent here; else its parent would rebuild every frame.
            if (depth > 0)
                m_IsDirty = false;
            List<MatrixAnimationFrame> parts = m_AnimInfo.frames[m_CurrentFrame].parts;
            int n = parts.Count;
            m_Quads.Resize(n);
            m_Triangles.Resize(6 * n);
            info.Extend(4 * n);
            if (n < 1)
                return;
            int pending = 0;
            for (int p = 0; p < n; p++)
            {
                MatrixAnimationFrame part = parts[p];
                SetWorkMatrix(part);
                if (part.cellIndex.isAttachPoint)
                    DrawAttachment(p, part, depth, ref info, ref pending);
                else
                    DrawCell(p, part, info, ref pending);
            }
            if (pending >= 1)
                CloseRun(info, ref pending);
        }

        void SetWorkMatrix(MatrixAnimationFrame part)
        {
            float[] source = attachMatrix == null ? part.matrix : part.pixelMatrix;
            m_Matrix[0] = source[0];
            m_Matrix[1] = source[1];
            m_Matrix[2] = 0f;
            m_Matrix[3] = source[2];
            m_Matrix[4] = source[3];
            m_Matrix[5] = 0f;
            m_Matrix[6] = source[4];
            m_Matrix[7] = source[5];
            m_Matrix[8] = 1f;
            if (attachMatrix != null)
                MultiSpriteMat3x3.CombineWithParent(m_Matrix, attachMatrix);
        }

        void CloseRun(MeshInfo info, ref int pending)
        {
            info.AddSubMesh(GetMaterial(), m_Triangles.ToArray(), pending);
            pending = 0;
        }

        void DrawAttachment(int p, MatrixAnimationFrame part, int depth, ref MeshInfo info, ref int pending)
        {
            int k = part.cellIndex.index;
            if (m_Attachables == null || k >= m_Attachables.Length)
            {
                ReportBadPart(p, "attach point", k);
                return;
            }
            AbstractMultiSpriteAttachable child = m_Attachables[k];
            if (child == null)
                return;
            child.attachMatrix = m_Matrix;
            child.attachPointOffset = k < m_AnimInfo.attachPointOffsets.Count ? m_AnimInfo.attachPointOffsets[k] : Vector2.zero;
            if (k < m_SwapSymbols.Count && m_SwapSymbols[k] == HiddenSymbol)
                return;
            if (pending >= 1)
                CloseRun(info, ref pending);
            if (part.color.IsColorUserSet())
                child.SetFrameColorEffect(part.color);
            child.Draw(depth + 1, ref info);
        }

        void DrawCell(int p, MatrixAnimationFrame part, MeshInfo info, ref int pending)
        {
            int k = part.cellIndex.index;
            if (k >= m_SwapSymbols.Count)
            {
                ReportBadPart(p, "cell", k);
                return;
            }
            short c = m_SwapSymbols[k];
            if (c == HiddenSymbol)
                return;
            if (c < 0 || c >= m_TextureAtlas.cellCount || 4 * c + 3 >= m_CellUVs.Length)
            {
                ReportBadPart(p, "cell", c);
                return;
            }
            Quad quad = m_Quads[p];
            Cell cell = m_TextureAtlas.cells[c];
            quad.SetUV(m_CellUVs[4 * c], m_CellUVs[4 * c + 1], m_CellUVs[4 * c + 2], m_CellUVs[4 * c + 3], cell.rotated == 1);
            quad.FastUpdateValue(m_Matrix, cell.width, cell.height, cell.offsetX + attachPointOffset.x, cell.offsetY - attachPointOffset.y);
            Color32 color = m_OverrideColorEffect.IsColorUserSet() ? m_OverrideColorEffect
                          : m_FrameColorEffect.IsColorUserSet() ? m_FrameColorEffect : part.color;
            m_ColorOffset.x = part.colorOffset.r;
            m_ColorOffset.y = part.colorOffset.g;
            m_ColorOffset.z = part.colorOffset.b;
            m_ColorOffset.w = part.colorOffset.a;
            int first = info.vertexCount;
            for (int j = 0; j < 4; j++)
            {
                info.vertices[first + j] = quad.vertices[j];
                info.uvs[first + j] = quad.uvs[j];
                info.colors[first + j] = color;
                info.tangents[first + j] = m_ColorOffset;
            }
            m_Triangles[pending] = first;
            m_Triangles[pending + 1] = first + 1;
            m_Triangles[pending + 2] = first + 2;
            m_Triangles[pending + 3] = first + 2;
            m_Triangles[pending + 4] = first + 1;
            m_Triangles[pending + 5] = first + 3;
            info.vertexCount += 4;
            pending += 6;
        }

        void ReportBadPart(int part, string what, int index)
        {
            if (m_ReportedBadPart)
                return;
            m_ReportedBadPart = true;
            s_Logger.WarnFormat(MultiSpriteTexts.BadPart, m_CurrentAnimRData, m_CurrentFrame, part, what, index);
        }

        // ---- Attach points ------------------------------------------------------------------

        public static string[] SplitAttachPointPath(string path)
        {
            return (path ?? string.Empty).Split(PathSeparator);
        }

        // The slot of the path's first name, or -1 when the animation has no such attach point
        // (or names a slot beyond its attach points).
        public int GetAttachPointIndex(string[] names)
        {
            if (m_AnimInfo == null || m_Attachables == null || names.Length == 0)
                return -1;
            int index = m_AnimInfo.GetAttachPointIndex(names[0].ToLowerInvariant());
            return index >= 0 && index < m_Attachables.Length ? index : -1;
        }

        public static string GetNextLevelAttachPointPath(string[] names)
        {
            return string.Join(PathSeparator.ToString(), names, 1, names.Length - 1);
        }

        public override AbstractMultiSpriteAttachable GetChildren(string path)
        {
            string[] names = SplitAttachPointPath(path);
            int index = GetAttachPointIndex(names);
            if (index < 0)
                return null;
            AbstractMultiSpriteAttachable child = m_Attachables[index];
            if (names.Length == 1 || child == null)
                return child;
            return child.GetChildren(GetNextLevelAttachPointPath(names));
        }

        public override bool AttachMultiSprite(string path, AbstractMultiSpriteAttachable child)
        {
            string[] names = SplitAttachPointPath(path);
            int index = GetAttachPointIndex(names);
            if (index < 0)
                return false;
            if (names.Length > 1)
                return m_Attachables[index] != null && m_Attachables[index].AttachMultiSprite(GetNextLevelAttachPointPath(names), child);
            if (m_Attachables[index] != null)
            {
                s_Logger.WarnFormat(MultiSpriteTexts.AttachPointOccupied, names[0]);
                DetachMultiSprite(path);
            }
            m_Attachables[index] = child;
            m_IsDirty = true;
            return true;
        }

        public override bool DetachMultiSprite(string path)
        {
            string[] names = SplitAttachPointPath(path);
            int index = GetAttachPointIndex(names);
            if (index < 0 || m_Attachables[index] == null)
                return false;
            if (names.Length > 1)
                return m_Attachables[index].DetachMultiSprite(GetNextLevelAttachPointPath(names));
            m_Attachables[index].Destroy();
            m_Attachables[index] = null;
            m_IsDirty = true;
            return true;
        }

        public override bool SetAttachPointColor(string path, Color color)
        {
            string[] names = SplitAttachPointPath(path);
            int index = GetAttachPointIndex(names);
            if (index < 0 || m_Attachables[index] == null)
                return false;
            if (names.Length > 1)
                return m_Attachables[index].SetAttachPointColor(GetNextLevelAttachPointPath(names), color);
            m_Attachables[index].SetOverrideColorEffect(color, false);
            m_IsDirty = true;
            return true;
        }

        // ---- Colours and dirtiness ----------------------------------------------------------

        public void SetMultiSpriteColor(Color color, bool recursive)
        {
            SetOverrideColorEffect(color, recursive);
        }

        public override void SetFrameColorEffect(Color color)
        {
            m_FrameColorEffect = color;
        }

        // Does not mark the figure dirty: the colour shows at the next redraw.
        public override void SetOverrideColorEffect(Color color, bool recursive)
        {
            m_OverrideColorEffect = color;
            if (!recursive || m_Attachables == null)
                return;
            foreach (AbstractMultiSpriteAttachable child in m_Attachables)
            {
                if (child != null)
                    child.SetOverrideColorEffect(color, true);
            }
        }

        public override bool ValidateIsDirty()
        {
            if (m_IsDirty)
                return true;
            if (m_Attachables == null)
                return false;
            foreach (AbstractMultiSpriteAttachable child in m_Attachables)
            {
                if (child != null && child.ValidateIsDirty())
                    return true;
            }
            return false;
        }

        internal void SetFrameFromController(ushort frame)
        {
            m_CurrentFrame = frame;
            m_IsDirty = true;
        }

        // ---- Release ------------------------------------------------------------------------

        public override void Destroy()
        {
            if (m_Attachables != null)
            {
                foreach (AbstractMultiSpriteAttachable child in m_Attachables)
                {
                    if (child != null)
                        child.Destroy();
                }
            }
            m_Attachables = null;
            UnloadAnim();
            UnloadTexture();
        }

        public void UnloadAnim()
        {
            if (m_AnimInfo != null)
                AnimInfoManager.Instance.ReleaseAnimInfo(m_AnimInfo);
            m_AnimInfo = null;
            if (m_AnimationController != null)
                m_AnimationController.Destroy();
            m_AnimationController = null;
        }

        public void UnloadTexture()
        {
            if (m_TextureAtlas != null)
                TextureAtlasManager.Instance.ReleaseTextureAtlas(m_TextureAtlas);
            m_TextureAtlas = null;
        }

        public RData GetAnimRData(string name)
        {
            if (string.IsNullOrEmpty(m_AnimFolderPath))
            {
                s_Logger.ErrorFormat(MultiSpriteTexts.NoAnimFolder, name);
                return null;
            }
            return RData.FromPath(m_AnimFolderPath + PathSeparator + name, typeof(TextAsset));
        }
    }
}
