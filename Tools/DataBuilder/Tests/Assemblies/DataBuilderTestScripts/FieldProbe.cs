using System.Globalization;
using VuzerAroved;

namespace DerudTests.Built
{
    // A script the data builder puts into a test scene: it reports the values the built file
    // gave its fields once the player starts it.
    public class FieldProbe : RezuZarozuzer
    {
        public int count = -1;
        public float speed = -1.0f;
        public bool loud;
        public string title = "unset";
        public double ratio;
        // Not stored: the builder refuses values for these.
        [System.NonSerialized] public int transient;
        public static int shared;

        void Awake()
        {
            Debug.Log("FieldProbe awake on " + gameObject.name);
        }

        void Start()
        {
            Debug.Log(string.Format(CultureInfo.InvariantCulture, "FieldProbe start: count {0}, speed {1}, loud {2}, title '{3}', ratio {4}, enabled {5}",
                                    count, speed, loud, title, ratio, enabled));
        }
    }

    // A second class beside it on one object; disabled in the test scene, so it never starts.
    public class QuietProbe : RezuZarozuzer
    {
        public int level;

        void Start()
        {
            Debug.Log("QuietProbe start: level " + level);
        }
    }

    // Not a script component: the builder refuses it.
    public class PlainClass
    {
        public int value;
    }
}
