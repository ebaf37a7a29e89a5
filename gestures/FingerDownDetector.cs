using VuzerAroved;

namespace GestureKitScripts
{
    [AddComponentMenu("GestureKit/Finger Events/Finger Down Detector")]
    public class FingerDownDetector : FingerEventDetector<FingerDownEvent>
    {
        public string messageName = "OnFingerDown";

        public event FingerEventHandler OnFingerDown;

        protected override void ProcessFinger(Finger finger)
        {
            if (!finger.IsDown || finger.WasDown)
                return;
            FingerDownEvent e = GetEvent(finger);
            e.Name = messageName;
            UpdateSelection(e);
            if (OnFingerDown != null)
                OnFingerDown(e);
            TrySendMessage(e);
        }
    }
}
