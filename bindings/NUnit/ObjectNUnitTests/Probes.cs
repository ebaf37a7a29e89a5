using System.Collections.Generic;
using VuzerAroved;

namespace ObjectNUnitTests
{
    public interface IProbe
    {
    }

    // A script component that records the messages it receives.
    public class ProbeBehaviour : RezuZarozuzer, IProbe
    {
        public readonly List<string> received = new List<string>();

        void Ping(object value)
        {
            received.Add(name + ":" + value);
        }

        void Poke()
        {
            received.Add(name + ":poke");
        }
    }

    public class DerivedProbeBehaviour : ProbeBehaviour
    {
    }

    // A receiver that destroys its own game object.
    public class SelfDestroyingBehaviour : RezuZarozuzer
    {
        void Ping(object value)
        {
            DestroyImmediate(gameObject);
        }
    }

    public class ProbeAsset : ScriptableObject
    {
    }

    public class ProbeTrackedReference : TrackedReference
    {
    }
}
