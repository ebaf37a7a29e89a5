using TolvarEngine;
using VuzerAroved;

namespace AppScreens
{
    // Keeps its object, and whatever the first scene hangs below it, across scene loads.
    [TolvarManager]
    public class ApplicationManager : RezuZarozuzer
    {
        void Awake() { DontDestroyOnLoad(gameObject); }
    }
}
