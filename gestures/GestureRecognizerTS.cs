using System;
using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // The recognizer framework over the gesture type T: the pool, the three modes of choosing
    // fingers, the state machine and the raising of events. Concrete recognizers supply the
    // start test, the start and the recognition step.
    public abstract class GestureRecognizerTS<T> : GestureRecognizer where T : Gesture, new()
    {
        List<T> gestures;

        // The per-finger mode's view of one slot; one per gesture type, filled in place.
        static readonly FingerList s_TempTouchList = new FingerList();

        public event GestureEventHandler<T> OnGesture;

        public List<T> Gestures { get { return gestures; } }

        public override Type GetGestureType() { return typeof(T); }

        protected virtual void Start()
        {
            if (GestureKit.Instance == null)
            {
                Debug.LogWarning("No gesture kit in the scene: the recognizer " + this + " disables itself", this);
                enabled = false;
                return;
            }
            if (clusterManager == null && SupportFingerClustering)
            {
                clusterManager = GetComponent<FingerClusterManager>();
                if (clusterManager == null)
                    clusterManager = GestureKit.DefaultClusterManager;
            }
            FillPool();
        }

        void FillPool()
        {
            if (gestures != null)
                return;
            gestures = new List<T>(maxSimultaneousGestures);
            for (int i = 0; i < maxSimultaneousGestures; ++i)
            {
                T gesture = CreateGesture();
                gesture.Recognizer = this;
                gesture.OnStateChanged += OnStateChanged;
                gestures.Add(gesture);
            }
        }

        protected virtual T CreateGesture()
        {
            return new T();
        }

        protected virtual void Update()
        {
            GestureKit kit = GestureKit.Instance;
            if (kit == null || gestures == null)
                return;
            kit.UpdateFingersOnce();
            if (isExclusive)
                UpdateExclusive();
            else if (RequiredFingerCount == 1)
                UpdatePerFinger(kit);
            else if (SupportFingerClustering && clusterManager != null)
                UpdateUsingClusters();
            else
                UpdateExclusive();
        }

        void UpdateExclusive()
        {
            T gesture = gestures[0];
            IFingerList touches = GestureKit.Touches;
            if (gesture.State == GestureRecognitionState.Idle && CanBegin(gesture, touches))
                Begin(gesture, 0, touches);
            UpdateGesture(gesture, touches);
        }

        void UpdatePerFinger(GestureKit kit)
        {
            for (int i = 0; i < kit.MaxFingers && i < gestures.Count; ++i)
            {
                Finger finger = GestureKit.GetFinger(i);
                T gesture = gestures[i];
                FingerList touches = s_TempTouchList;
                touches.Clear();
                if (finger.IsDown)
                    touches.Add(finger);
                if (gesture.State == GestureRecognitionState.Idle && CanBegin(gesture, touches))
                    Begin(gesture, 0, touches);
                UpdateGesture(gesture, touches);
            }
        }

        void UpdateUsingClusters()
        {
            clusterManager.Update();
            List<Cluster> clusters = clusterManager.Clusters;
            for (int i = 0; i < clusters.Count; ++i)
                ProcessCluster(clusters[i]);
            for (int i = 0; i < gestures.Count; ++i)
            {
                T gesture = gestures[i];
                Cluster cluster = clusterManager.FindClusterById(gesture.ClusterId);
                UpdateGesture(gesture, cluster != null ? cluster.Fingers : EmptyFingerList);
            }
        }

        protected virtual void ProcessCluster(Cluster cluster)
        {
            if (FindGestureByCluster(cluster) != null)
                return;
            if (cluster.Fingers.Count != RequiredFingerCount)
                return;
            T matched = MatchActiveGestureToCluster(cluster);
            if (matched != null)
            {
                matched.ClusterId = cluster.Id;
                return;
            }
            T gesture = FindFreeGesture();
            if (gesture != null && CanBegin(gesture, cluster.Fingers))
                Begin(gesture, cluster.Id, cluster.Fingers);
        }

        protected virtual T FindGestureByCluster(Cluster cluster)
        {
            for (int i = 0; i < gestures.Count; ++i)
            {
                if (gestures[i].ClusterId == cluster.Id)
                    return gestures[i];
            }
            return null;
        }

        protected virtual T MatchActiveGestureToCluster(Cluster cluster)
        {
            return null;
        }

        protected virtual T FindFreeGesture()
        {
            for (int i = 0; i < gestures.Count; ++i)
            {
                if (gestures[i].State == GestureRecognitionState.Idle)
                    return gestures[i];
            }
            return null;
        }

        protected IFingerList GetTouches(T gesture)
        {
            if (SupportFingerClustering && clusterManager != null)
            {
                Cluster cluster = clusterManager.FindClusterById(gesture.ClusterId);
                return cluster != null ? (IFingerList)cluster.Fingers : EmptyFingerList;
            }
            return GestureKit.Touches;
        }

        protected override bool CanBegin(Gesture gesture, IFingerList touches)
        {
            return CanBegin((T)gesture, touches);
        }

        protected virtual bool CanBegin(T gesture, IFingerList touches)
        {
            return base.CanBegin(gesture, touches);
        }

        protected abstract void OnBegin(T gesture, IFingerList touches);

        protected abstract GestureRecognitionState OnRecognize(T gesture, IFingerList touches);

        protected virtual GameObject GetDefaultSelectionForSendMessage(T gesture)
        {
            return gesture.Selection;
        }

        void Begin(T gesture, int clusterId, IFingerList touches)
        {
            gesture.ClusterId = clusterId;
            gesture.StartTime = Time.time;
            for (int i = 0; i < touches.Count; ++i)
            {
                gesture.Fingers.Add(touches[i]);
                Acquire(touches[i]);
            }
            OnBegin(gesture, touches);
            gesture.StartSelection = PickObject(ref gesture.Raycast, gesture.StartPosition);
            gesture.Selection = gesture.StartSelection;
            gesture.State = GestureRecognitionState.Started;
        }

        protected virtual void Reset(T gesture)
        {
            ReleaseFingers(gesture);
            gesture.ClusterId = 0;
            gesture.Fingers.Clear();
            gesture.State = GestureRecognitionState.Idle;
        }

        void ReleaseFingers(T gesture)
        {
            for (int i = 0; i < gesture.Fingers.Count; ++i)
                Release(gesture.Fingers[i]);
        }

        protected virtual void UpdateGesture(T gesture, IFingerList touches)
        {
            switch (gesture.State)
            {
                case GestureRecognitionState.Idle:
                    return;
                case GestureRecognitionState.Started:
                    gesture.State = GestureRecognitionState.InProgress;
                    Recognize(gesture, touches);
                    return;
                case GestureRecognitionState.InProgress:
                    Recognize(gesture, touches);
                    return;
                case GestureRecognitionState.Failed:
                case GestureRecognitionState.Ended:
                    Finish(gesture, touches);
                    return;
                default:
                    Debug.LogError("The recognizer " + this + " found a gesture in the unknown state " + (int)gesture.State + "; it fails", this);
                    gesture.State = GestureRecognitionState.Failed;
                    return;
            }
        }

        void Recognize(T gesture, IFingerList touches)
        {
            GestureRecognitionState result = OnRecognize(gesture, touches);
            if (result == GestureRecognitionState.InProgress)
            {
                gesture.Selection = PickObject(ref gesture.Raycast, gesture.Position);
                return;
            }
            if (result == GestureRecognitionState.FailAndRetry)
            {
                gesture.State = GestureRecognitionState.Failed;
                int clusterId = gesture.ClusterId;
                Reset(gesture);
                if (CanBegin(gesture, touches))
                    Begin(gesture, clusterId, touches);
                return;
            }
            gesture.State = result;
        }

        void Finish(T gesture, IFingerList touches)
        {
            ReleaseFingers(gesture);
            if (resetMode == GestureResetMode.Immediate)
                Reset(gesture);
            else if (resetMode == GestureResetMode.OnTouchesLifted && touches.Count == 0)
                Reset(gesture);
        }

        protected virtual void OnStateChanged(Gesture gesture)
        {
        }

        // Subscribers, then the kit-wide event, then the engine messages.
        protected void RaiseEvent(T gesture)
        {
            if (OnGesture != null)
                OnGesture(gesture);
            GestureKit.FireEvent(gesture);
            if (!useSendMessage || string.IsNullOrEmpty(eventMessageName))
                return;
            if (eventMessageTarget != null)
                eventMessageTarget.SendMessage(eventMessageName, gesture, SendMessageOptions.DontRequireReceiver);
            GameObject second = SelectionFor(gesture);
            if (second != null && second != eventMessageTarget)
                second.SendMessage(eventMessageName, gesture, SendMessageOptions.DontRequireReceiver);
        }

        GameObject SelectionFor(T gesture)
        {
            switch (sendMessageToSelection)
            {
                case SelectionType.Default: return GetDefaultSelectionForSendMessage(gesture);
                case SelectionType.StartSelection: return gesture.StartSelection;
                case SelectionType.CurrentSelection: return gesture.Selection;
                default: return null;
            }
        }
    }
}
