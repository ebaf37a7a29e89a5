using TolvarEngine.MovieClip;
using VuzerAroved;

namespace DerudContent
{
    // The 2D animation scene's figure: a skeleton of a built library, named by skeleton and
    // animation, started playing when the scene starts; its frame events are logged.
    public class MovieClipDemo : RezuZarozuzer
    {
        public MovieClipAsset asset;
        public string skeletonName = "";
        public string animationName = "";

        void Start()
        {
            RuntimeMovieClip clip = Play(gameObject, asset, skeletonName, animationName, 0);
            clip.FrameEvent += (c, name) => Debug.Log("MovieClipDemo: " + c.skeletonName + " " + name);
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
