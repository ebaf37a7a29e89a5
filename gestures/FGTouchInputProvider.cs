using VuzerAroved;

namespace GestureKitScripts
{
    // Maps this frame's engine touches onto slots by finger id. The map is refreshed once per
    // frame, by the first question of the frame, so the kit sees this frame's touches whatever
    // order the engine runs the scripts in, and the provider needs no per-frame call of its own.
    [AddComponentMenu("GestureKit/Input Providers/Touch Input Provider")]
    public class FGTouchInputProvider : FGInputProvider
    {
        public int maxTouches = 5;
        public int touchIdOffset = 0;

        Touch nullTouch = new Touch();
        int[] fingerToTouchMap;
        Touch[] touches = new Touch[0];
        int refreshedFrame = -1;

        public override int MaxSimultaneousFingers { get { return maxTouches; } }

        void Start()
        {
            EnsureMap();
        }

        void EnsureMap()
        {
            if (fingerToTouchMap == null || fingerToTouchMap.Length != maxTouches)
                fingerToTouchMap = new int[maxTouches];
        }

        // Input.touches makes a new array per call: it is read once per frame.
        void Refresh()
        {
            int frame = Time.frameCount;
            if (frame == refreshedFrame && fingerToTouchMap != null)
                return;
            refreshedFrame = frame;
            EnsureMap();
            for (int i = 0; i < fingerToTouchMap.Length; ++i)
                fingerToTouchMap[i] = -1;
            touches = Input.touches;
            for (int i = 0; i < touches.Length; ++i)
            {
                int slot = touches[i].fingerId - touchIdOffset;
                if (slot >= 0 && slot < fingerToTouchMap.Length)
                    fingerToTouchMap[slot] = i;
            }
        }

        public bool HasValidTouch(int slot)
        {
            Refresh();
            return InRange(slot) && fingerToTouchMap[slot] != -1;
        }

        public Touch GetTouch(int slot)
        {
            return HasValidTouch(slot) ? touches[fingerToTouchMap[slot]] : nullTouch;
        }

        public override void GetInputState(int fingerIndex, out bool down, out Vector2 position)
        {
            down = false;
            position = Vector2.zero;
            if (!HasValidTouch(fingerIndex))
                return;
            Touch touch = touches[fingerToTouchMap[fingerIndex]];
            if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                return;
            down = true;
            position = touch.position;
        }

        bool InRange(int slot)
        {
            return slot >= 0 && slot < fingerToTouchMap.Length;
        }
    }
}
