using System.Collections;
using TolvarEngine;
using VuzerAroved;

namespace WidgetsSpritesTests
{
    // Ends each load after a chosen number of frames; counts the loads it was asked for.
    public class FrameLoader : RezuZarozuzer, IDataLoader
    {
        public int Frames = 2;
        public int Loads;

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            Loads++;
            for (int i = 0; i < Frames; i++)
                yield return null;
            yield return Resources.Load(rdata.ResourcesName, rdata.type);
        }

        public IEnumerator LoadLevel(RData rdata) { yield return null; }

        public VuzerAroved.Object GetResources(RData rdata) { return Resources.Load(rdata.ResourcesName, rdata.type); }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = RData.IsNullOrEmpty(rdata) ? "unavailable " + rdata : null;
            return message == null;
        }
    }
}
