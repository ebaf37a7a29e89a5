using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // The four corners of one part, reused across frames: 0 = (x0, y0), 1 = (x1, y0),
    // 2 = (x0, y1), 3 = (x1, y1). Updating allocates nothing; z stays 0.
    public class Quad
    {
        public readonly Vector3[] vertices = new Vector3[4];
        public readonly Vector2[] uvs = new Vector2[4];
        Vector4 m_XProducts;
        Vector4 m_YProducts;
        float m_X1;

        // u, v: the cell's left and top edges; a, b: its extents along u and v as laid out.
        public void SetUV(float u, float v, float a, float b, bool rotated)
        {
            if (rotated)
            {
                uvs[0] = new Vector2(u, v);
                uvs[1] = new Vector2(u, v - a);
                uvs[2] = new Vector2(u + b, v);
                uvs[3] = new Vector2(u + b, v - a);
            }
            else
            {
                uvs[0] = new Vector2(u, v - b);
                uvs[1] = new Vector2(u + a, v - b);
                uvs[2] = new Vector2(u, v);
                uvs[3] = new Vector2(u + a, v);
            }
        }

        public void FastUpdateValue(float[] m, float width, float height, float x0, float y0)
        {
            m_X1 = x0 + width;
            float y1 = y0 + height;
            m_XProducts = new Vector4(x0 * m[0], x0 * m[1], m_X1 * m[0], m_X1 * m[1]);
            m_YProducts = new Vector4(y0 * m[3], y0 * m[4], y1 * m[3], y1 * m[4]);
            float tx = m[6], ty = m[7];
            vertices[0].x = m_XProducts.x + m_YProducts.x + tx;
            vertices[0].y = m_XProducts.y + m_YProducts.y + ty;
            vertices[1].x = m_XProducts.z + m_YProducts.x + tx;
            vertices[1].y = m_XProducts.w + m_YProducts.y + ty;
            vertices[2].x = m_XProducts.x + m_YProducts.z + tx;
            vertices[2].y = m_XProducts.y + m_YProducts.w + ty;
            vertices[3].x = m_XProducts.z + m_YProducts.z + tx;
            vertices[3].y = m_XProducts.w + m_YProducts.w + ty;
        }
    }
}
