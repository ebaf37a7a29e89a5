using System.Collections.Generic;
using VuzerAroved;

namespace GestureKitScripts
{
    // One finger slot, made once per index by the kit and reused for every touch landing in it.
    // Updated once per frame by GestureKit on the main thread; everything else only reads it.
    public class Finger
    {
        // A finger that stops keeps reading Moving this long, so one still frame in a drag does
        // not look like a pause to the recognizers.
        public const float MovingGrace = 0.05f;

        readonly int index;
        FingerPhase phase = FingerPhase.None;
        FingerPhase previousPhase = FingerPhase.None;
        Vector2 position;
        Vector2 startPosition;
        Vector2 previousPosition;
        Vector2 deltaPosition;
        float startTime;
        public float lastMoveTime;
        float distanceFromStart;
        bool moved;
        bool filteredOut = true;
        float timeStationary;
        readonly List<GestureRecognizer> gestureRecognizers = new List<GestureRecognizer>();
        readonly Dictionary<string, object> extendedProperties = new Dictionary<string, object>();

        public Finger(int index)
        {
            this.index = index;
        }

        public int Index { get { return index; } }
        public FingerPhase Phase { get { return phase; } }
        public FingerPhase PreviousPhase { get { return previousPhase; } }
        public Vector2 Position { get { return position; } }
        public Vector2 StartPosition { get { return startPosition; } }
        public Vector2 PreviousPosition { get { return previousPosition; } }
        public Vector2 DeltaPosition { get { return deltaPosition; } }
        public float StarTime { get { return startTime; } }
        public float DistanceFromStart { get { return distanceFromStart; } }
        public bool Moved { get { return moved; } }
        public bool IsFiltered { get { return filteredOut; } }
        public float TimeStationary { get { return timeStationary; } }
        public List<GestureRecognizer> GestureRecognizers { get { return gestureRecognizers; } }
        public Dictionary<string, object> ExtendedProperties { get { return extendedProperties; } }

        public bool IsDown { get { return phase != FingerPhase.None; } }
        public bool WasDown { get { return previousPhase != FingerPhase.None; } }
        public bool IsMoving { get { return phase == FingerPhase.Moving; } }
        public bool WasMoving { get { return previousPhase == FingerPhase.Moving; } }
        public bool IsStationary { get { return phase == FingerPhase.Stationary; } }
        public bool WasStationary { get { return previousPhase == FingerPhase.Stationary; } }

        public static implicit operator bool(Finger finger)
        {
            return finger != null;
        }

        public override string ToString()
        {
            return "Finger" + index;
        }

        // Once per frame with the provider's answer for this slot.
        public void Update(bool down, Vector2 newPosition)
        {
            if (filteredOut && !down)
                filteredOut = false;
            if (RefusedByFilter(down, newPosition))
                return;
            previousPhase = phase;
            if (!down)
            {
                phase = FingerPhase.None;
                return;
            }
            if (phase == FingerPhase.None)
            {
                Begin(newPosition);
                return;
            }
            Follow(newPosition);
        }

        // A refused touch keeps the slot None and is asked about again every frame it stays down.
        bool RefusedByFilter(bool down, Vector2 newPosition)
        {
            if (phase != FingerPhase.None || !down)
                return false;
            GestureKit kit = GestureKit.Instance;
            if (kit == null || kit.ShouldProcessTouch(index, newPosition))
                return false;
            filteredOut = true;
            previousPhase = phase;
            return true;
        }

        void Begin(Vector2 newPosition)
        {
            phase = FingerPhase.Begin;
            position = newPosition;
            startPosition = newPosition;
            previousPosition = newPosition;
            deltaPosition = Vector2.zero;
            moved = false;
            lastMoveTime = 0f;
            startTime = Time.time;
            timeStationary = 0f;
            distanceFromStart = 0f;
        }

        void Follow(Vector2 newPosition)
        {
            previousPosition = position;
            position = newPosition;
            distanceFromStart = Vector2.Distance(startPosition, position);
            deltaPosition = position - previousPosition;
            float now = Time.time;
            if (deltaPosition.sqrMagnitude > 0f)
            {
                lastMoveTime = now;
                phase = FingerPhase.Moving;
                moved = true;
                return;
            }
            if (phase == FingerPhase.Moving && now - lastMoveTime <= MovingGrace)
                return;
            phase = FingerPhase.Stationary;
            if (previousPhase == FingerPhase.Stationary)
                timeStationary += Time.deltaTime;
            else
                timeStationary = 0f;
        }
    }
}
