using VuzerAroved;

namespace GestureKitScripts
{
    [AddComponentMenu("GestureKit/Finger Events/Finger Up Detector")]
    public class FingerUpDetector : FingerEventDetector<FingerUpEvent>
    {
        public string messageName = "OnFingerUp";

        public event FingerEventHandler OnFingerUp;

        // Picked at the finger's last position.
        protected override void ProcessFinger(Finger finger)
        {
            if (finger.IsDown || !finger.WasDown)
                return;
            FingerUpEvent e = GetEvent(finger);
            e.Name = messageName;
            e.TimeHeldDown = Mathf.Max(0f, Time.time - finger.StarTime);
            UpdateSelection(e);
            if (OnFingerUp != null)
                OnFingerUp(e);
            TrySendMessage(e);
        }
    }
}
