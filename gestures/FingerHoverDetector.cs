using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // A finger sliding onto or off a scene object.
    [AddComponentMenu("GestureKit/Finger Events/Finger Hover Detector")]
    public class FingerHoverDetector : FingerEventDetector<FingerHoverEvent>
    {
        public string messageName = "OnFingerHover";

        public event FingerEventHandler OnFingerHover;

        protected override void Start()
        {
            base.Start();
            if (raycaster == null)
                Debug.LogWarning("The hover detector " + name + " has no raycaster: it sees no object", this);
        }

        protected override void ProcessFinger(Finger finger)
        {
            FingerHoverEvent e = GetEvent(finger);
            GameObject previous = e.hoveredObject;
            GameObject current = finger.IsDown ? PickObject(finger.Position) : null;
            // Engine equality: a destroyed object counts as none.
            if (current != previous)
            {
                if (previous != null)
                    Deliver(e, FingerHoverPhase.Exit);
                if (current != null)
                {
                    e.Selection = current;
                    e.Raycast = Raycast;
                    Deliver(e, FingerHoverPhase.Enter);
                }
            }
            e.hoveredObject = current;
        }

        void Deliver(FingerHoverEvent e, FingerHoverPhase phase)
        {
            e.Name = messageName;
            e.Phase = phase;
            if (OnFingerHover != null)
                OnFingerHover(e);
            TrySendMessage(e);
        }
    }
}
