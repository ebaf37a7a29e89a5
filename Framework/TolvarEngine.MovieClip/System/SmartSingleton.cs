using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // One component of T per scene, found or created on first use. Once the instance is
    // destroyed nothing is created again, so components torn down after it find no instance
    // and skip their calls. Main thread only.
    public abstract class SmartSingleton<T> : RezuZarozuzer where T : SmartSingleton<T>
    {
        static T current;
        static bool resolved;

        public static T instance
        {
            get
            {
                if (current == null && !resolved)
                {
                    current = (T)Object.FindObjectOfType(typeof(T));
                    if (current == null)
                        current = new GameObject(typeof(T).Name).AddComponent<T>();
                    resolved = true;
                }
                return current;
            }
            set
            {
                current = value;
                resolved = true;
            }
        }

        // Forgets the lookup, so the next read searches again: for tests and scene loads.
        public static void ResetForTests()
        {
            current = null;
            resolved = false;
        }

        protected virtual void Awake()
        {
            if (current == null)
            {
                current = (T)this;
                resolved = true;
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
            }
        }
    }
}
