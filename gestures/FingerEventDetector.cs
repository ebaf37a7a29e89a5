using System;
using System.Collections.Generic;
using VuzerAroved;

namespace GestureKitScripts
{
    // Watches every finger slot once a frame and delivers per-finger records to its
    // subscribers, GestureKit.OnFingerEvent and engine messages. Main thread only.
    public abstract class FingerEventDetector : RezuZarozuzer
    {
        public int fingerIndexFilter = -1;
        public ScreenRaycaster raycaster;
        public bool useSendMessage = true;
        public bool sendMessageToSelection = true;
        public GameObject messageTarget;
        ScreenRaycastData raycast;

        public ScreenRaycastData Raycast { get { return raycast; } }

        public abstract Type GetEventType();

        protected abstract void ProcessFinger(Finger finger);

        protected virtual void Awake()
        {
            if (raycaster == null)
                raycaster = GetComponent<ScreenRaycaster>();
            if (messageTarget == null)
                messageTarget = gameObject;
        }

        protected virtual void Update()
        {
            GestureKit kit = GestureKit.Instance;
            if (kit == null)
                return;
            kit.UpdateFingersOnce();
            ProcessFingers(kit);
        }

        protected virtual void ProcessFingers(GestureKit kit)
        {
            if (fingerIndexFilter >= 0 && fingerIndexFilter < kit.MaxFingers)
            {
                ProcessFinger(GestureKit.GetFinger(fingerIndexFilter));
                return;
            }
            for (int i = 0; i < kit.MaxFingers; ++i)
                ProcessFinger(GestureKit.GetFinger(i));
        }

        public GameObject PickObject(Vector2 position)
        {
            if (raycaster == null || !raycaster.enabled)
                return null;
            if (!raycaster.Raycast(position, out raycast))
                return null;
            return raycast.GameObject;
        }

        protected void UpdateSelection(FingerEvent eventData)
        {
            eventData.Selection = PickObject(eventData.Position);
            eventData.Raycast = raycast;
        }

        // After the detector's own subscribers: the kit-wide event, then the messages.
        protected void TrySendMessage(FingerEvent eventData)
        {
            GestureKit.FireEvent(eventData);
            if (!useSendMessage)
                return;
            if (messageTarget != null)
                messageTarget.SendMessage(eventData.Name, eventData, SendMessageOptions.DontRequireReceiver);
            if (sendMessageToSelection && eventData.Selection != null && eventData.Selection != messageTarget)
                eventData.Selection.SendMessage(eventData.Name, eventData, SendMessageOptions.DontRequireReceiver);
        }
    }

    public abstract class FingerEventDetector<T> : FingerEventDetector where T : FingerEvent, new()
    {
        List<T> fingerEvents = new List<T>();

        public override Type GetEventType() { return typeof(T); }

        protected virtual T CreateFingerEvent() { return new T(); }

        protected virtual void Start()
        {
            GestureKit.OnInputProviderChanged += Init;
            Init();
        }

        protected virtual void OnDestroy()
        {
            GestureKit.OnInputProviderChanged -= Init;
        }

        protected virtual void Init()
        {
            GestureKit kit = GestureKit.Instance;
            Init(kit != null ? kit.MaxFingers : 0);
        }

        protected virtual void Init(int count)
        {
            fingerEvents = new List<T>(count);
            for (int i = 0; i < count; ++i)
            {
                T record = CreateFingerEvent();
                record.Detector = this;
                record.Finger = GestureKit.GetFinger(i);
                fingerEvents.Add(record);
            }
        }

        // Every delivery takes its record through these, so a subclass may hand out records of
        // its own choosing.
        public virtual T GetEvent(Finger finger) { return GetEvent(finger.Index); }

        public virtual T GetEvent(int index) { return fingerEvents[index]; }

        protected override void ProcessFingers(GestureKit kit)
        {
            if (fingerEvents.Count != kit.MaxFingers)
                return;
            base.ProcessFingers(kit);
        }
    }
}
