using TolvarEngine.MovieClip;
using VuzerAroved;

namespace DerudContent
{
    // The 2D animation scene's probe beside the figure's MovieClip: logs the frame events of the
    // clip the MovieClip hands over to and, once it has, what the clip plays and whether the
    // figure's MovieClipRef holds it.
    public class MovieClipDemo : RezuZarozuzer
    {
        RuntimeMovieClip clip;
        bool reported;

        void Start()
        {
            clip = GetComponent<RuntimeMovieClip>();
            if (clip == null)
            {
                Debug.LogError("MovieClipDemo: the figure has no RuntimeMovieClip");
                enabled = false;
                return;
            }
            clip.FrameEvent += (c, name) => Debug.Log("MovieClipDemo: " + c.skeletonName + " " + name);
        }

        void Update()
        {
            if (reported || !clip.isCreated || GetComponent<MovieClip>() != null)
                return;
            reported = true;
            ArmatureData armature = clip.library.skeletonData.armatures[clip.skeletonDataId];
            MovieClipRef reference = GetComponent<MovieClipRef>();
            Debug.Log(string.Format("MovieClipDemo: the MovieClip handed over to {0} playing \"{1}\" in skin \"{2}\"; its MovieClipRef {3}",
                                    clip.skeletonName, NameOf(armature.animIds, clip.animDataId), NameOf(armature.skinIds, clip.skinDataId),
                                    reference != null && reference.movieClip == clip ? "holds it" : "holds nothing"));
        }

        static string NameOf(System.Collections.Generic.Dictionary<string, byte> ids, byte id)
        {
            foreach (System.Collections.Generic.KeyValuePair<string, byte> entry in ids)
                if (entry.Value == id)
                    return entry.Key;
            return "?";
        }

        // A clip of the library's skeleton, skin and animation, playing, on `holder`.
        public static RuntimeMovieClip Play(GameObject holder, MovieClipAsset asset, string skeletonName, string animationName, byte skin)
        {
            MovieClipLibrary library = asset.library;
            byte skeleton = library.skeletonData.armatureIds[skeletonName];
            byte animation = library.skeletonData.armatures[skeleton].animIds[animationName];
            RuntimeMovieClip clip = holder.AddComponent<RuntimeMovieClip>();
            clip.Init(library, skeleton, skin, animation, false, true, float.NaN, -1, true, 0);
            return clip;
        }
    }
}
