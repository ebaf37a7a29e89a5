using System.Collections.Generic;
using VuzerAroved;

namespace GestureKitScripts
{
    // Groups fingers that go down near each other within a short time, so that two hands make
    // separate multi-finger gestures. Updated at most once per frame, after the kit's fingers,
    // by its own Update and by every recognizer in cluster mode. Main thread only.
    [AddComponentMenu("GestureKit/Components/Finger Cluster Manager")]
    public class FingerClusterManager : RezuZarozuzer
    {
        public DistanceUnit distanceUnit = DistanceUnit.Pixels;
        public float clusterRadius = 250f;
        public float timeTolerance = 0.5f;
        public int lastUpdateFrame = -1;
        public int nextClusterId = 1;

        List<Cluster> clusters;
        List<Cluster> clusterPool;
        FingerList fingersAdded;
        FingerList fingersRemoved;

        public List<Cluster> Clusters { get { return clusters; } }
        public List<Cluster> GetClustersPool() { return clusterPool; }
        public FingerList FingersAdded { get { return fingersAdded; } }
        public FingerList FingersRemoved { get { return fingersRemoved; } }

        void Awake()
        {
            clusters = new List<Cluster>();
            clusterPool = new List<Cluster>();
            fingersAdded = new FingerList();
            fingersRemoved = new FingerList();
        }

        // The engine's per-frame call, and the one recognizers in cluster mode make first.
        public void Update()
        {
            GestureKit kit = GestureKit.Instance;
            if (kit == null || Time.frameCount == lastUpdateFrame)
                return;
            lastUpdateFrame = Time.frameCount;
            kit.UpdateFingersOnce();
            CollectChanges(kit);
            ReleaseLifted();
            PlaceAdded();
        }

        void CollectChanges(GestureKit kit)
        {
            fingersAdded.Clear();
            fingersRemoved.Clear();
            for (int i = 0; i < kit.MaxFingers; ++i)
            {
                Finger finger = kit.fingers[i];
                if (finger.IsDown && !finger.WasDown)
                    fingersAdded.Add(finger);
                else if (!finger.IsDown && finger.WasDown)
                    fingersRemoved.Add(finger);
            }
        }

        void ReleaseLifted()
        {
            for (int f = 0; f < fingersRemoved.Count; ++f)
            {
                for (int c = clusters.Count - 1; c >= 0; --c)
                {
                    Cluster cluster = clusters[c];
                    if (cluster.Fingers.Remove(fingersRemoved[f]) && cluster.Fingers.Count == 0)
                    {
                        clusters.RemoveAt(c);
                        clusterPool.Add(cluster);
                    }
                }
            }
        }

        void PlaceAdded()
        {
            for (int f = 0; f < fingersAdded.Count; ++f)
            {
                Finger finger = fingersAdded[f];
                Cluster cluster = FindExistingCluster(finger);
                if (cluster == null)
                {
                    cluster = NewCluster();
                    cluster.StartTime = finger.StarTime;
                }
                cluster.Fingers.Add(finger);
            }
        }

        public Cluster FindClusterById(int id)
        {
            for (int i = 0; i < clusters.Count; ++i)
            {
                if (clusters[i].Id == id)
                    return clusters[i];
            }
            return null;
        }

        // The nearest live cluster within the radius that started recently enough; the earlier
        // cluster wins a tie.
        public Cluster FindExistingCluster(Finger finger)
        {
            float radius = GestureKit.Convert(clusterRadius, distanceUnit, DistanceUnit.Pixels);
            float threshold = radius * radius;
            Cluster best = null;
            float bestDistance = float.MaxValue;
            for (int i = 0; i < clusters.Count; ++i)
            {
                Cluster cluster = clusters[i];
                if (finger.StarTime - cluster.StartTime > timeTolerance)
                    continue;
                float d = (finger.Position - cluster.Fingers.GetAveragePosition()).sqrMagnitude;
                if (d < threshold && d < bestDistance)
                {
                    best = cluster;
                    bestDistance = d;
                }
            }
            return best;
        }

        public Cluster NewCluster()
        {
            Cluster cluster;
            if (clusterPool.Count > 0)
            {
                cluster = clusterPool[clusterPool.Count - 1];
                clusterPool.RemoveAt(clusterPool.Count - 1);
                cluster.Reset();
            }
            else
            {
                cluster = new Cluster();
            }
            cluster.Id = nextClusterId++;
            clusters.Add(cluster);
            return cluster;
        }
    }
}
