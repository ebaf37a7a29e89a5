using System.Collections.Generic;
using TolvarDebug;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace DerudContent
{
    // The skeleton drivers' scene read back on one frame: how many clips the army spawned, where
    // the sequence controller has taken its clip, what the custom controller looked up, and the
    // text the frame-rate meter shows.
    public class SkeletonDriversProbe : RezuZarozuzer
    {
        public MovieClipArmy army;
        public SequenceController sequence;
        public CustomController custom;
        public FpsMeter meter;
        public int reportFrame = 60;
        int frame;

        void Update()
        {
            if (++frame != reportFrame)
                return;
            int clips = 0;
            foreach (RuntimeMovieClip clip in FindObjectsOfType<RuntimeMovieClip>())
                if (clip.isCreated && clip.GetComponent<DriverClip>() == null)
                    clips++;
            Debug.Log("SkeletonDrivers: the army plays " + clips + " clips of " + army.skinCount + " skins and " + army.animationCount + " animations");
            Debug.Log("SkeletonDrivers: the sequence clip plays \"" + AnimationName(sequence.clip) + "\", cells " + string.Join(" ", Texts(sequence.cellIds)) +
                      ", bone " + sequence.boneId);
            Debug.Log("SkeletonDrivers: the custom controller holds bones " + custom.boneIds[0] + " " + custom.boneIds[1] + ", cells " + custom.cellIds[0, 0] + " " +
                      custom.cellIds[0, 1] + " " + custom.cellIds[1, 0] + " " + custom.cellIds[1, 1] + " of " + custom.atlases[0].texture.name + " and " +
                      custom.atlases[1].texture.name);
            Debug.Log("SkeletonDrivers: the frame-rate meter shows \"" + (meter.Label != null ? meter.Label.text : "") + "\"");
        }

        static string AnimationName(RuntimeMovieClip clip)
        {
            foreach (KeyValuePair<string, byte> entry in clip.library.skeletonData.armatures[clip.skeletonDataId].animIds)
                if (entry.Value == clip.animDataId)
                    return entry.Key;
            return "";
        }

        static string[] Texts(ushort[] values)
        {
            string[] texts = new string[values.Length];
            for (int i = 0; i < values.Length; i++)
                texts[i] = values[i].ToString();
            return texts;
        }
    }
}
