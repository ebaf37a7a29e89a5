using TolvarEngine.MovieClip;
using VuzerAroved;

namespace DerudContent
{
    // A clip set up as its object wakes, so that the drivers beside it, which look for a playing
    // clip when they start, find one.
    public class DriverClip : RezuZarozuzer
    {
        public MovieClipAsset asset;
        public string skeletonName = "";
        public string animationName = "";
        public byte skin;

        void Awake() { MovieClipDemo.Play(gameObject, asset, skeletonName, animationName, skin); }
    }
}
