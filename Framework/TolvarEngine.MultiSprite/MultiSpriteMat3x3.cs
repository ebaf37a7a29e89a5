using System;

namespace TolvarEngine.MultiSprites
{
    // A row-major 3x3 matrix for row vectors: (x, y) maps to (x*m0 + y*m3 + m6, x*m1 + y*m4 + m7).
    // Every matrix the kit builds keeps m2 = m5 = 0 and m8 = 1.
    public struct MultiSpriteMat3x3
    {
        public float m0, m1, m2, m3, m4, m5, m6, m7, m8;

        public static readonly MultiSpriteMat3x3 identity = new MultiSpriteMat3x3(1, 0, 0, 0, 1, 0, 0, 0, 1);

        public MultiSpriteMat3x3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
        {
            this.m0 = m0; this.m1 = m1; this.m2 = m2;
            this.m3 = m3; this.m4 = m4; this.m5 = m5;
            this.m6 = m6; this.m7 = m7; this.m8 = m8;
        }

        public float this[int index]
        {
            get
            {
                switch (index)
                {
                    case 0: return m0;
                    case 1: return m1;
                    case 2: return m2;
                    case 3: return m3;
                    case 4: return m4;
                    case 5: return m5;
                    case 6: return m6;
                    case 7: return m7;
                    case 8: return m8;
                    default: throw new IndexOutOfRangeException(MultiSpriteTexts.MatrixIndex);
                }
            }
            set
            {
                switch (index)
                {
                    case 0: m0 = value; break;
                    case 1: m1 = value; break;
                    case 2: m2 = value; break;
                    case 3: m3 = value; break;
                    case 4: m4 = value; break;
                    case 5: m5 = value; break;
                    case 6: m6 = value; break;
                    case 7: m7 = value; break;
                    case 8: m8 = value; break;
                    default: throw new IndexOutOfRangeException(MultiSpriteTexts.MatrixIndex);
                }
            }
        }

        // b applied first, then a.
        public static MultiSpriteMat3x3 Multiply(MultiSpriteMat3x3 a, MultiSpriteMat3x3 b)
        {
            MultiSpriteMat3x3 r = new MultiSpriteMat3x3();
            for (int i = 0; i < 3; i++)
            {
                for (int j = 0; j < 3; j++)
                {
                    float sum = 0f;
                    for (int k = 0; k < 3; k++)
                        sum += b[3 * i + k] * a[3 * k + j];
                    r[3 * i + j] = sum;
                }
            }
            return r;
        }

        // m (a 9-float work matrix holding a child's own transform) followed by its parent p:
        // the child is applied first. Shared by parts and attached sprites.
        public static void CombineWithParent(float[] m, float[] p)
        {
            float a = m[0], b = m[1];
            m[0] = a * p[0] + b * p[3];
            m[1] = a * p[1] + b * p[4];
            a = m[3]; b = m[4];
            m[3] = a * p[0] + b * p[3];
            m[4] = a * p[1] + b * p[4];
            a = m[6]; b = m[7];
            m[6] = a * p[0] + b * p[3] + p[6];
            m[7] = a * p[1] + b * p[4] + p[7];
        }
    }
}
