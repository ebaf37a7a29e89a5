using VuzerAroved;

namespace GestureKitScripts
{
    public class DragGesture : ContinuousGesture
    {
        Vector2 deltaMove;
        public Vector2 LastPos;
        public Vector2 LastDelta;

        // Movement of the average position since the previous update.
        public Vector2 DeltaMove
        {
            get { return deltaMove; }
            internal set { deltaMove = value; }
        }

        public Vector2 TotalMove { get { return Position - StartPosition; } }
    }
}
