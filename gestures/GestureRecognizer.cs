using System;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // The non-generic base of every recognizer: settings, registration with the kit, the start
    // test and the helpers concrete recognizers share. Main thread only.
    public abstract class GestureRecognizer : RezuZarozuzer
    {
        // A gesture whose oldest finger went down less than this long ago is young.
        const float YoungAge = 0.25f;

        [SerializeField]
        int requiredFingerCount = 1;
        public DistanceUnit distanceUnit = DistanceUnit.Centimeters;
        public int maxSimultaneousGestures = 1;
        public GestureResetMode resetMode = GestureResetMode.Default;
        public ScreenRaycaster raycaster;
        public FingerClusterManager clusterManager;
        public GestureRecognizerDelegate recognizerDelegate;
        public bool useSendMessage = true;
        public string eventMessageName;
        public GameObject eventMessageTarget;
        public SelectionType sendMessageToSelection = SelectionType.Default;
        public bool isExclusive = false;

        // Handed to gestures whose cluster no longer exists.
        protected static readonly FingerList EmptyFingerList = new FingerList();

        public virtual int RequiredFingerCount
        {
            get { return requiredFingerCount; }
            set { requiredFingerCount = value; }
        }

        public virtual bool SupportFingerClustering { get { return true; } }

        public virtual GestureResetMode GetDefaultResetMode() { return GestureResetMode.OnTouchesLifted; }

        public abstract string GetDefaultEventMessageName();

        public abstract Type GetGestureType();

        protected virtual void Awake()
        {
            if (string.IsNullOrEmpty(eventMessageName))
                eventMessageName = GetDefaultEventMessageName();
            if (resetMode == GestureResetMode.Default)
                resetMode = GetDefaultResetMode();
            if (eventMessageTarget == null)
                eventMessageTarget = gameObject;
            if (raycaster == null)
                raycaster = GetComponent<ScreenRaycaster>();
        }

        protected virtual void OnEnable()
        {
            if (GestureKit.Instance != null)
                GestureKit.Register(this);
            else
                Debug.LogError("No gesture kit in the scene for the recognizer " + this, this);
        }

        protected virtual void OnDisable()
        {
            if (GestureKit.Instance != null)
                GestureKit.Unregister(this);
        }

        public float ToPixels(float distance)
        {
            return GestureKit.Convert(distance, distanceUnit, DistanceUnit.Pixels);
        }

        public float ToSqrPixels(float distance)
        {
            float pixels = ToPixels(distance);
            return pixels * pixels;
        }

        protected bool Young(IFingerList touches)
        {
            Finger oldest = touches.GetOldest();
            return oldest != null && Time.time - oldest.StarTime < YoungAge;
        }

        protected void Acquire(Finger finger)
        {
            if (!finger.GestureRecognizers.Contains(this))
                finger.GestureRecognizers.Add(this);
        }

        protected bool Release(Finger finger)
        {
            return finger.GestureRecognizers.Remove(this);
        }

        // Count, exclusivity, then the delegate; concrete recognizers add their own tests after.
        protected virtual bool CanBegin(Gesture gesture, IFingerList touches)
        {
            if (touches.Count != RequiredFingerCount)
                return false;
            if (isExclusive && GestureKit.Touches.Count != RequiredFingerCount)
                return false;
            if (recognizerDelegate != null && recognizerDelegate.enabled)
                return recognizerDelegate.CanBegin(gesture, touches);
            return true;
        }

        // The object under a screen position through the raycaster, or none.
        protected GameObject PickObject(ref ScreenRaycastData raycast, Vector2 screenPos)
        {
            if (raycaster == null || !raycaster.enabled)
                return null;
            if (!raycaster.Raycast(screenPos, out raycast))
                return null;
            return raycast.GameObject;
        }

        public override string ToString()
        {
            return name + "." + GetType().Name;
        }
    }
}
