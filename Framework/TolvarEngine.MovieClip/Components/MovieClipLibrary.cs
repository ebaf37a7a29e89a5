using System;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    [Serializable]
    public class MovieClipLibrary
    {
        public string name;
        public MCTextureAtlas atlas;
        public SkeletonData skeletonData;
    }

    // The asset that carries a library.
    public class MovieClipAsset : ScriptableObject
    {
        public MovieClipLibrary library;
    }
}
