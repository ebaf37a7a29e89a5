using System.Globalization;
using VuzerAroved;

namespace DerudContent
{
    // On the terrain scene's camera. On the second frame (the terrain collider stands by then) it
    // casts rays straight down onto the terrain at a few places and logs where each hit against
    // the height the terrain samples there, an error when a ray misses or lands off the sampled
    // height; after frame moveAfterFrame it moves the camera to its second view. It counts its own
    // frames, so every run moves alike.
    public class TerrainSceneProbe : RezuZarozuzer
    {
        public Vector3 secondPosition;
        public Vector3 secondLookAt;
        public int moveAfterFrame = 30;

        // Where the rays come down, as fractions of the terrain's width and length: off the
        // height samples' grid, so the hits fall inside the collider's triangles, and near the
        // borders of the trees' grid cells, clear of the trees' colliders (one by the hill's top).
        static readonly Vector2[] Places = {
            new Vector2(0.113f, 0.2103f), new Vector2(0.6103f, 0.4097f), new Vector2(0.8897f, 0.791f), new Vector2(0.3091f, 0.9103f),
        };
        const float Tolerance = 0.05f;

        int m_Frames;

        void Update()
        {
            ++m_Frames;
            if (m_Frames == 2)
                CastRays();
            if (m_Frames == moveAfterFrame + 1)
            {
                transform.position = secondPosition;
                transform.rotation = Quaternion.LookRotation(secondLookAt - secondPosition);
                Debug.Log("TerrainSceneProbe: camera moved to its second view after frame " + moveAfterFrame);
            }
        }

        void CastRays()
        {
            Terrain terrain = Terrain.activeTerrain;
            if (terrain == null || terrain.terrainData == null)
            {
                Debug.LogError("TerrainSceneProbe: no active terrain with data");
                return;
            }
            CultureInfo c = CultureInfo.InvariantCulture;
            Vector3 origin = terrain.GetPosition(), size = terrain.terrainData.size;
            int matched = 0;
            foreach (Vector2 place in Places)
            {
                Vector3 above = origin + new Vector3(place.x * size.x, size.y + 50, place.y * size.z);
                string where = "(" + above.x.ToString("0.00", c) + ", " + above.z.ToString("0.00", c) + ")";
                float sampled = origin.y + terrain.SampleHeight(above);
                RaycastHit hit;
                if (!Physics.Raycast(above, Vector3.down, out hit, size.y + 100))
                {
                    Debug.LogError("TerrainSceneProbe: the ray down at " + where + " hit nothing (sampled " + sampled.ToString("0.000", c) + ")");
                    continue;
                }
                string what = hit.collider is TerrainCollider ? "the terrain collider" : (hit.collider != null ? hit.collider.name : "no collider");
                bool same = hit.collider is TerrainCollider && Mathf.Abs(hit.point.y - sampled) <= Tolerance;
                string line = "TerrainSceneProbe: the ray down at " + where + " hit " + what + " at " + hit.point.y.ToString("0.000", c) +
                              ", the terrain samples " + sampled.ToString("0.000", c);
                if (same)
                {
                    ++matched;
                    Debug.Log(line);
                }
                else
                    Debug.LogError(line + ": they differ");
            }
            Debug.Log("TerrainSceneProbe: " + matched + " of " + Places.Length + " rays hit the terrain collider at the sampled height");
        }
    }
}
