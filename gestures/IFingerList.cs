using System.Collections.Generic;
using VuzerAroved;

namespace GestureKitScripts
{
    public interface IFingerList : IEnumerable<Finger>
    {
        Finger this[int index] { get; }
        int Count { get; }
        Vector2 GetAverageStartPosition();
        Vector2 GetAveragePosition();
        Vector2 GetAveragePreviousPosition();
        float GetAverageDistanceFromStart();
        Finger GetOldest();
        bool AllMoving();
        bool MovingInSameDirection(float tolerance);
    }
}
