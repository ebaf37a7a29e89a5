using System.Globalization;
using VuzerAroved;
using VuzerAroved.Rendering;

namespace DerudContent
{
    // Logs what the box room's realtime GI has to work with: the renderers placed in its realtime
    // lightmap, its light probes, and the light the probes give beside the red and the green wall
    // (the bounce tints them once the GI runtime solves), at the second frame and at frame 60.
    public class BoxRoomProbe : RezuZarozuzer
    {
        int m_Frames;

        void Update()
        {
            ++m_Frames;
            if (m_Frames != 2 && m_Frames != 60)
                return;
            int placed = 0;
            foreach (Renderer renderer in FindObjectsOfType<Renderer>())
                if (renderer.realtimeLightmapIndex == 0)
                    ++placed;
            LightProbes probes = LightmapSettings.lightProbes;
            int probeCount = probes != null ? probes.count : 0;
            Debug.Log(string.Format(CultureInfo.InvariantCulture,
                "BoxRoomProbe: frame {0}: {1} renderers in realtime lightmap 0, {2} light probes; light beside the red wall {3}, beside the green wall {4}",
                m_Frames, placed, probeCount, Sample(new Vector3(-1.6f, 1.5f, 2.2f)), Sample(new Vector3(1.6f, 1.5f, 2.2f))));
        }

        static string Sample(Vector3 position)
        {
            SphericalHarmonicsL2 probe;
            LightProbes.GetInterpolatedProbe(position, null, out probe);
            return string.Format(CultureInfo.InvariantCulture, "({0:F3}, {1:F3}, {2:F3})", probe[0, 0], probe[1, 0], probe[2, 0]);
        }
    }
}
