using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One vertex's four skinning influences: 32 bytes, weights first, laid out as the engine's
    // bone influence record (arrays of it are copied as raw memory). Pure value type.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct BoneWeight
    {
        float m_Weight0;
        float m_Weight1;
        float m_Weight2;
        float m_Weight3;
        int m_BoneIndex0;
        int m_BoneIndex1;
        int m_BoneIndex2;
        int m_BoneIndex3;

        public float weight0 { get { return m_Weight0; } set { m_Weight0 = value; } }
        public float weight1 { get { return m_Weight1; } set { m_Weight1 = value; } }
        public float weight2 { get { return m_Weight2; } set { m_Weight2 = value; } }
        public float weight3 { get { return m_Weight3; } set { m_Weight3 = value; } }
        public int boneIndex0 { get { return m_BoneIndex0; } set { m_BoneIndex0 = value; } }
        public int boneIndex1 { get { return m_BoneIndex1; } set { m_BoneIndex1 = value; } }
        public int boneIndex2 { get { return m_BoneIndex2; } set { m_BoneIndex2 = value; } }
        public int boneIndex3 { get { return m_BoneIndex3; } set { m_BoneIndex3 = value; } }

        Vector4 Weights { get { return new Vector4(m_Weight0, m_Weight1, m_Weight2, m_Weight3); } }

        bool SameBones(BoneWeight other)
        {
            return m_BoneIndex0 == other.m_BoneIndex0 && m_BoneIndex1 == other.m_BoneIndex1 &&
                   m_BoneIndex2 == other.m_BoneIndex2 && m_BoneIndex3 == other.m_BoneIndex3;
        }

        public override int GetHashCode()
        {
            return m_BoneIndex0.GetHashCode() ^ (m_BoneIndex1.GetHashCode() << 2) ^ (m_BoneIndex2.GetHashCode() >> 2) ^
                   (m_BoneIndex3.GetHashCode() >> 1) ^ (m_Weight0.GetHashCode() << 5) ^ (m_Weight1.GetHashCode() << 4) ^
                   (m_Weight2.GetHashCode() >> 4) ^ (m_Weight3.GetHashCode() >> 3);
        }

        // Exact: the weights compared component by component.
        public override bool Equals(object other)
        {
            if (!(other is BoneWeight))
                return false;
            BoneWeight weight = (BoneWeight)other;
            return SameBones(weight) && Weights.Equals(weight.Weights);
        }

        // Tolerant: the weights compared as Vector4s by their == (squared distance below its
        // tolerance).
        public static bool operator ==(BoneWeight lhs, BoneWeight rhs)
        {
            return lhs.SameBones(rhs) && lhs.Weights == rhs.Weights;
        }

        public static bool operator !=(BoneWeight lhs, BoneWeight rhs)
        {
            return !(lhs == rhs);
        }
    }
}
