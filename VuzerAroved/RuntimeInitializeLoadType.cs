using System;

namespace VuzerAroved
{
    // When a method marked with RuntimeInitializeOnLoadMethodAttribute runs: after the first
    // scene's objects received Awake, or before. The values are stored in the player's data.
    public enum RuntimeInitializeLoadType
    {
        AfterSceneLoad = 0,
        BeforeSceneLoad = 1
    }
}
