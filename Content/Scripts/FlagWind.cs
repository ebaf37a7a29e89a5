using VuzerAroved;

namespace DerudContent
{
    // Holds the first fixedVertices vertices of its game object's cloth (the flag's top edge) on
    // their skinned places and blows gusts through the rest: an acceleration mostly along +z
    // whose strength follows the frame count (not the clock, so every run waves alike), with a
    // sideways sway. Every 20 frames it logs where the free bottom corner is; an error when
    // there is no cloth.
    public class FlagWind : RezuZarozuzer
    {
        public int fixedVertices;

        Cloth m_Cloth;
        int m_Frames;

        void Start()
        {
            m_Cloth = GetComponent<Cloth>();
            if (m_Cloth == null)
            {
                Debug.LogError("FlagWind: no cloth on " + name);
                return;
            }
            ClothSkinningCoefficient[] coefficients = m_Cloth.coefficients;
            for (int i = 0; i < coefficients.Length; ++i)
                coefficients[i].maxDistance = i < fixedVertices ? 0 : 3.4028235e38f;
            m_Cloth.coefficients = coefficients;
        }

        void Update()
        {
            if (m_Cloth == null)
                return;
            ++m_Frames;
            float gust = 6 + 5 * Mathf.Sin(m_Frames * 0.21f);
            m_Cloth.externalAcceleration = new Vector3(1.5f * Mathf.Sin(m_Frames * 0.13f), 0, gust);
            if (m_Frames % 20 != 0)
                return;
            Vector3[] vertices = m_Cloth.vertices;
            if (vertices.Length == 0)
            {
                Debug.LogError("FlagWind: the cloth has no vertices");
                return;
            }
            Vector3 corner = vertices[vertices.Length - 1];
            Debug.Log(string.Format("FlagWind: frame {0} corner {1:F2} {2:F2} {3:F2}", m_Frames, corner.x, corner.y, corner.z));
        }
    }
}
