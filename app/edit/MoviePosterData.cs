using TolvarEngine;

namespace AppEdit
{
    // Marks the poster screen's prefab.
    public class MoviePosterData : DerudBehaviour
    {
    }
}
