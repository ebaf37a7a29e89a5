using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // The kit's manager, one per scene: installs the input provider, keeps the finger slots and
    // the list of fingers down this frame, and holds the kit-wide events and settings. Main
    // thread only. The finger update runs at most once per frame: from its own Update, or from
    // the first recognizer or cluster manager that asks this frame (UpdateFingersOnce), so all
    // of them see one frame's fingers whatever order the engine runs them in.
    [AddComponentMenu("GestureKit/Gesture Kit")]
    public partial class GestureKit : RezuZarozuzer
    {
        // The message through which scripts on the kit's object may swap the provider template.
        public const string SelectInputProviderMessage = "OnSelectInputProvider";

        public bool makePersistent = true;
        public FGInputProvider mouseProviderPrefab;
        public FGInputProvider touchProviderPrefab;
        public FingerClusterManager clusterManager;

        FGInputProvider inputProvider;
        public Finger[] fingers = new Finger[0];
        FingerList touches = new FingerList();
        GlobalTouchFilterDelegate globalTouchFilter;
        public Transform[] fingerNodes;
        int updatedFrame = -1;

        static GestureKit s_Instance;
        static readonly List<GestureRecognizer> s_Recognizers = new List<GestureRecognizer>();

        public static event GestureEventHandler OnGestureEvent;
        public static event FingerEventHandler OnFingerEvent;
        public static event InputProviderChangedHandler OnInputProviderChanged;

        public static GestureKit Instance { get { return s_Instance; } }
        public static IFingerList Touches { get { return s_Instance != null ? s_Instance.touches : null; } }
        public static FingerClusterManager DefaultClusterManager { get { return s_Instance != null ? s_Instance.clusterManager : null; } }
        public static List<GestureRecognizer> RegisteredGestureRecognizers { get { return s_Recognizers; } }

        public static GlobalTouchFilterDelegate GlobalTouchFilter
        {
            get { return s_Instance != null ? s_Instance.globalTouchFilter : null; }
            set { if (s_Instance != null) s_Instance.globalTouchFilter = value; }
        }

        public FGInputProvider InputProvider { get { return inputProvider; } }
        public int MaxFingers { get { return inputProvider != null ? inputProvider.MaxSimultaneousFingers : 0; } }

        public static Finger GetFinger(int index)
        {
            return s_Instance.fingers[index];
        }

        public static void Register(GestureRecognizer recognizer)
        {
            if (!s_Recognizers.Contains(recognizer))
                s_Recognizers.Add(recognizer);
        }

        public static void Unregister(GestureRecognizer recognizer)
        {
            s_Recognizers.Remove(recognizer);
        }

        public static void FireEvent(Gesture gesture)
        {
            if (OnGestureEvent != null)
                OnGestureEvent(gesture);
        }

        public static void FireEvent(FingerEvent eventData)
        {
            if (OnFingerEvent != null)
                OnFingerEvent(eventData);
        }

        public bool ShouldProcessTouch(int fingerIndex, Vector2 position)
        {
            return globalTouchFilter == null || globalTouchFilter(fingerIndex, position);
        }

        void Awake()
        {
            CheckIn();
        }

        void OnEnable()
        {
            CheckIn();
        }

        void Start()
        {
            if (makePersistent)
                DontDestroyOnLoad(gameObject);
        }

        void OnDestroy()
        {
            if (s_Instance == this)
                s_Instance = null;
        }

        void CheckIn()
        {
            if (s_Instance == this)
                return;
            if (s_Instance != null)
            {
                Debug.LogWarning("A second gesture kit is removed; the active one is " + s_Instance.name, s_Instance);
                Destroy(gameObject);
                return;
            }
            s_Instance = this;
            Init();
        }

        void Init()
        {
            InstallInputProvider(SelectInputProvider());
            if (clusterManager == null)
                clusterManager = GetComponent<FingerClusterManager>();
            if (clusterManager == null)
                clusterManager = gameObject.AddComponent<FingerClusterManager>();
        }

        FGInputProvider SelectInputProvider()
        {
            InputProviderEvent selection = new InputProviderEvent();
            selection.inputPrefab = IsTouchScreenPlatform(Application.platform) ? touchProviderPrefab : mouseProviderPrefab;
            gameObject.SendMessage(SelectInputProviderMessage, selection, SendMessageOptions.DontRequireReceiver);
            return selection.inputPrefab;
        }

        public void InstallInputProvider(FGInputProvider prefab)
        {
            if (prefab == null)
            {
                Debug.LogError("The gesture kit has no input provider template: no finger is tracked", this);
                return;
            }
            Debug.Log("The gesture kit installs the input provider " + prefab.name);
            if (inputProvider != null)
                Destroy(inputProvider.gameObject);
            inputProvider = Instantiate(prefab);
            inputProvider.name = prefab.name;
            inputProvider.transform.parent = transform;
            CreateFingers(inputProvider.MaxSimultaneousFingers);
            if (OnInputProviderChanged != null)
                OnInputProviderChanged();
        }

        void CreateFingers(int count)
        {
            fingers = new Finger[count];
            for (int i = 0; i < count; ++i)
                fingers[i] = new Finger(i);
            touches = new FingerList();
            updatedFrame = -1;
        }

        void Update()
        {
            UpdateFingersOnce();
        }

        // Safe to call any number of times a frame; the work runs on the first call.
        public void UpdateFingersOnce()
        {
            int frame = Time.frameCount;
            if (frame == updatedFrame)
                return;
            updatedFrame = frame;
            UpdateFingers();
        }

        void UpdateFingers()
        {
            if (inputProvider == null)
                return;
            touches.Clear();
            for (int i = 0; i < fingers.Length; ++i)
            {
                bool down;
                Vector2 position;
                inputProvider.GetInputState(i, out down, out position);
                fingers[i].Update(down, position);
                if (fingers[i].IsDown)
                    touches.Add(fingers[i]);
            }
        }

        public void InitNodes()
        {
            if (fingerNodes != null)
            {
                foreach (Transform node in fingerNodes)
                {
                    if (node != null)
                        Destroy(node.gameObject);
                }
            }
            fingerNodes = new Transform[fingers.Length];
            for (int i = 0; i < fingers.Length; ++i)
            {
                GameObject node = new GameObject("FingerNode" + i);
                node.transform.parent = transform;
                fingerNodes[i] = node.transform;
            }
        }
    }
}
