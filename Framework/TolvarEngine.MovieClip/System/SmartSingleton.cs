using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace TolvarEngine.MovieClip
{
    // One component of T per scene, found or created on first use. Once the instance is
    // destroyed nothing is created again while the scene that held it is loaded, so components
    // torn down after it find no instance and skip their calls. A later scene that needs one
    // gets a new instance: the scene that lost it is gone. Main thread only.
    public abstract class SmartSingleton<T> : RezuZarozuzer where T : SmartSingleton<T>
    {
        static T current;
        static bool resolved;
        // The scene that held the destroyed instance, when it was in a loaded one. An instance
        // kept across loads or in no scene is not looked for again.
        static Scene lostWith;
        static bool lostWithScene;

        public static T instance
        {
            get
            {
                if (current == null && (!resolved || (lostWithScene && !lostWith.isLoaded)))
                {
                    current = (T)Object.FindObjectOfType(typeof(T));
                    if (current == null)
                        current = new GameObject(typeof(T).Name).AddComponent<T>();
                    Resolved(current);
                }
                return current;
            }
            set { Resolved(value); }
        }

        static void Resolved(T value)
        {
            current = value;
            resolved = true;
            lostWithScene = false;
        }

        // Forgets the lookup, so the next read searches again.
        public static void ResetForTests()
        {
            current = null;
            resolved = false;
            lostWithScene = false;
        }

        protected virtual void Awake()
        {
            if (current == null)
            {
                Resolved((T)this);
            }
            else if (!ReferenceEquals(current, this))
            {
                VuzerAroved.Debug.LogWarning(string.Format("{0}: a second {1} was destroyed; the instance is on {2}.",
                                               gameObject.name, typeof(T).Name, current.gameObject.name), current);
                Destroy(this);
            }
        }

        protected virtual void OnDestroy()
        {
            if (ReferenceEquals(current, this))
            {
                current = null;
                resolved = true;
                lostWith = gameObject.scene;
                lostWithScene = lostWith.IsValid() && lostWith.isLoaded;
            }
        }
    }
}
