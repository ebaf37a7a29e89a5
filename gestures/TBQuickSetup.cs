using VuzerAroved;

namespace GestureKitScripts
{
    // Builds a whole gesture input set under its object when the scene starts: the kit if there
    // is none, a raycaster, the four finger event detectors and eleven recognizers, all sending
    // their messages to one target.
    [AddComponentMenu("GestureKit/Toolbox/Quick Setup")]
    public class TBQuickSetup : RezuZarozuzer
    {
        public const string DoubleTapMessage = "OnDoubleTap";
        public const string TwoFingerDragMessage = "OnTwoFingerDrag";
        public const string TwoFingerTapMessage = "OnTwoFingerTap";
        public const string TwoFingerSwipeMessage = "OnTwoFingerSwipe";
        public const string TwoFingerLongPressMessage = "OnTwoFingerLongPress";

        public GameObject messageTarget;
        public int maxSimultaneousGestures = 2;
        public ScreenRaycaster raycaster;

        public FingerDownDetector FingerDown { get; private set; }
        public FingerUpDetector FingerUp { get; private set; }
        public FingerHoverDetector FingerHover { get; private set; }
        public FingerMotionDetector FingerMotion { get; private set; }
        public DragRecognizer Drag { get; private set; }
        public LongPressRecognizer LongPress { get; private set; }
        public SwipeRecognizer Swipe { get; private set; }
        public TapRecognizer Tap { get; private set; }
        public TapRecognizer DoubleTap { get; private set; }
        public PinchRecognizer Pinch { get; private set; }
        public TwistRecognizer Twist { get; private set; }
        public DragRecognizer TwoFingerDrag { get; private set; }
        public TapRecognizer TwoFingerTap { get; private set; }
        public SwipeRecognizer TwoFingerSwipe { get; private set; }
        public LongPressRecognizer TwoFingerLongPress { get; private set; }

        void Start()
        {
            if (messageTarget == null)
                messageTarget = gameObject;
            raycaster = GetComponent<ScreenRaycaster>();
            if (raycaster == null)
                raycaster = gameObject.AddComponent<ScreenRaycaster>();
            if (GestureKit.Instance == null)
                gameObject.AddComponent<GestureKit>();
            AddDetectors(CreateChildNode("Finger Event Detectors"));
            AddSingleFingerGestures(CreateChildNode("Single Finger Gestures"));
            AddTwoFingerGestures(CreateChildNode("Two Finger Gestures"));
        }

        void AddDetectors(GameObject node)
        {
            FingerDown = AddFingerEventDetector<FingerDownDetector>(node);
            FingerUp = AddFingerEventDetector<FingerUpDetector>(node);
            FingerMotion = AddFingerEventDetector<FingerMotionDetector>(node);
            FingerHover = AddFingerEventDetector<FingerHoverDetector>(node);
        }

        void AddSingleFingerGestures(GameObject node)
        {
            Drag = AddSingleFingerGesture<DragRecognizer>(node);
            Tap = AddSingleFingerGesture<TapRecognizer>(node);
            Swipe = AddSingleFingerGesture<SwipeRecognizer>(node);
            LongPress = AddSingleFingerGesture<LongPressRecognizer>(node);
            // Its clustering support is read while it still asks for one tap.
            DoubleTap = AddSingleFingerGesture<TapRecognizer>(node);
            DoubleTap.requiredTaps = 2;
            DoubleTap.eventMessageName = DoubleTapMessage;
        }

        void AddTwoFingerGestures(GameObject node)
        {
            Pinch = AddTwoFingerGesture<PinchRecognizer>(node);
            Twist = AddTwoFingerGesture<TwistRecognizer>(node);
            TwoFingerDrag = AddTwoFingerGesture<DragRecognizer>(node, TwoFingerDragMessage);
            TwoFingerTap = AddTwoFingerGesture<TapRecognizer>(node, TwoFingerTapMessage);
            TwoFingerSwipe = AddTwoFingerGesture<SwipeRecognizer>(node, TwoFingerSwipeMessage);
            TwoFingerLongPress = AddTwoFingerGesture<LongPressRecognizer>(node, TwoFingerLongPressMessage);
        }

        public GameObject CreateChildNode(string nodeName)
        {
            GameObject node = new GameObject(nodeName);
            node.transform.parent = transform;
            node.transform.localPosition = Vector3.zero;
            node.transform.localRotation = Quaternion.identity;
            return node;
        }

        public T AddFingerEventDetector<T>(GameObject node) where T : FingerEventDetector
        {
            T detector = node.AddComponent<T>();
            detector.raycaster = raycaster;
            detector.messageTarget = messageTarget;
            return detector;
        }

        public T AddGesture<T>(GameObject node) where T : GestureRecognizer
        {
            T recognizer = node.AddComponent<T>();
            recognizer.raycaster = raycaster;
            recognizer.eventMessageTarget = messageTarget;
            if (recognizer.SupportFingerClustering)
                recognizer.maxSimultaneousGestures = maxSimultaneousGestures;
            return recognizer;
        }

        public T AddSingleFingerGesture<T>(GameObject node) where T : GestureRecognizer
        {
            T recognizer = AddGesture<T>(node);
            recognizer.RequiredFingerCount = 1;
            return recognizer;
        }

        public T AddTwoFingerGesture<T>(GameObject node) where T : GestureRecognizer
        {
            T recognizer = AddGesture<T>(node);
            recognizer.RequiredFingerCount = 2;
            return recognizer;
        }

        public T AddTwoFingerGesture<T>(GameObject node, string eventName) where T : GestureRecognizer
        {
            T recognizer = AddTwoFingerGesture<T>(node);
            recognizer.eventMessageName = eventName;
            return recognizer;
        }
    }
}
