using VuzerAroved;
using VuzerAroved.Sprites;

namespace TolvarEngine.MultiSprites
{
    // An engine sprite hung on an attach point: one quad with a material of its own, so it
    // always forms its own sub-mesh between its parent's runs. Carries no attachments.
    public class AttachSprite : AbstractMultiSpriteAttachable
    {
        static DefaultLogWrapper s_Logger;

        Sprite m_Sprite;
        Material m_Material;
        Vector3 m_Size;
        readonly int[] m_Triangles = new int[6];
        readonly Vector2[] m_UVs = new Vector2[4];
        Quad m_Quad;
        MultiSpriteMat3x3 m_LocalMatrix = MultiSpriteMat3x3.identity;
        bool m_IsDirty;
        readonly float[] m_Matrix = new float[9];
        Color32 m_Color = new Color32(255, 255, 255, 255);
        Vector4 m_ColorOffset = Vector4.zero;

        public AttachSprite()
        {
            if (s_Logger == null)
                s_Logger = Debug.GetInternalLogger(typeof(AttachSprite));
        }

        public AttachSprite(Sprite sprite, Material material) : this()
        {
            m_Sprite = sprite;
            m_Material = new Material(material);
            ConvertSprite();
            m_IsDirty = true;
        }

        public Material Material { get { return m_Material; } }
        public Vector3 Size { get { return m_Size; } }
        public MultiSpriteMat3x3 LocalMatrix { get { return m_LocalMatrix; } }

        void ConvertSprite()
        {
            m_Quad = new Quad();
            float scale = MultiSprite.GetScale();
            Bounds bounds = m_Sprite.bounds;
            m_Size = bounds.size * scale;
            Vector4 inner = DataUtility.GetInnerUV(m_Sprite);
            m_UVs[0] = new Vector2(inner.x, inner.y);
            m_UVs[1] = new Vector2(inner.z, inner.y);
            m_UVs[2] = new Vector2(inner.x, inner.w);
            m_UVs[3] = new Vector2(inner.z, inner.w);
            m_Material.mainTexture = m_Sprite.texture;
            Rect rect = m_Sprite.textureRect;
            float pixelsPerUnit = m_Sprite.pixelsPerUnit;
            float tx = scale * (bounds.center.x - 0.5f * rect.width / pixelsPerUnit);
            float ty = scale * (bounds.center.y - 0.5f * rect.height / pixelsPerUnit);
            m_LocalMatrix = new MultiSpriteMat3x3(1, 0, 0, 0, 1, 0, tx, ty, 1);
        }

        public override void Draw(int depth, ref MeshInfo info)
        {
            info.Extend(4);
            int first = info.vertexCount;
            for (int i = 0; i < 9; i++)
                m_Matrix[i] = m_LocalMatrix[i];
            if (attachMatrix != null)
                MultiSpriteMat3x3.CombineWithParent(m_Matrix, attachMatrix);
            // The offset's y is taken as it is here, unlike a cell's.
            m_Quad.FastUpdateValue(m_Matrix, m_Size.x, m_Size.y, attachPointOffset.x, attachPointOffset.y);
            for (int j = 0; j < 4; j++)
            {
                info.vertices[first + j] = m_Quad.vertices[j];
                info.uvs[first + j] = m_UVs[j];
                info.colors[first + j] = m_Color;
                info.tangents[first + j] = m_ColorOffset;
            }
            m_Triangles[0] = first;
            m_Triangles[1] = first + 1;
            m_Triangles[2] = first + 2;
            m_Triangles[3] = first + 2;
            m_Triangles[4] = first + 1;
            m_Triangles[5] = first + 3;
            info.vertexCount += 4;
            info.AddSubMesh(m_Material, m_Triangles, 6);
            m_IsDirty = false;
        }

        public override bool ValidateIsDirty() { return m_IsDirty; }

        public override void Destroy()
        {
            m_Sprite = null;
            m_Material = null;
        }

        public override AbstractMultiSpriteAttachable GetChildren(string path) { return null; }

        public override bool AttachMultiSprite(string path, AbstractMultiSpriteAttachable child) { return Refuse(path); }

        public override bool DetachMultiSprite(string path) { return Refuse(path); }

        public override bool SetAttachPointColor(string path, Color color) { return Refuse(path); }

        bool Refuse(string path)
        {
            s_Logger.ErrorFormat(MultiSpriteTexts.CannotCarry, "sprite", path);
            return false;
        }

        public override void SetFrameColorEffect(Color color) { }

        public override void SetOverrideColorEffect(Color color, bool recursive) { }
    }
}
