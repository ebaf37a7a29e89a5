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
            MovieClipLibrary library = asset.library;
            byte skeleton = library.skeletonData.armatureIds[skeletonName];
            byte animation = library.skeletonData.armatures[skeleton].animIds[animationName];
            RuntimeMovieClip clip = gameObject.AddComponent<RuntimeMovieClip>();
            clip.FrameEvent += (c, name) => Debug.Log("MovieClipDemo: " + c.skeletonName + " " + name);
            clip.Init(library, skeleton, 0, animation, false, true, float.NaN, -1, true, 0);
        }
    }
}
