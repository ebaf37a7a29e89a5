using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // A developer aid: a marker under every finger that is down and, when asked, a text panel of
    // the touches, the recognizers holding each finger and the default cluster manager's
    // clusters. Main thread only; the markers are its own copies of the template, parented
    // under its object, one per finger slot.
    [AddComponentMenu("GestureKit/Toolbox/Finger Debug")]
    public class FingerDebug : RezuZarozuzer
    {
        public GUITexture fingerMarkerPrefab;
        public bool showDebugInfo = false;
        public Rect infoArea = new Rect(5f, 5f, 500f, 500f);
        public GUITexture[] markers;
        public float twoFingerDistance = -1f;

        void Start()
        {
            GestureKit kit = GestureKit.Instance;
            if (kit == null)
            {
                Debug.LogError("The finger debug display " + name + " finds no gesture kit in the scene; it disables itself", this);
                enabled = false;
                return;
            }
            MakeMarkers(kit.MaxFingers);
        }

        void MakeMarkers(int count)
        {
            if (fingerMarkerPrefab == null)
            {
                markers = new GUITexture[0];
                return;
            }
            markers = new GUITexture[count];
            for (int i = 0; i < count; ++i)
            {
                markers[i] = Instantiate(fingerMarkerPrefab);
                markers[i].transform.parent = transform;
                markers[i].enabled = false;
            }
            fingerMarkerPrefab.enabled = false;
        }

        void Update()
        {
            GestureKit kit = GestureKit.Instance;
            if (kit == null)
                return;
            kit.UpdateFingersOnce();
            IFingerList touches = GestureKit.Touches;
            twoFingerDistance = touches.Count < 2 ? -1f : Vector2.Distance(touches[0].Position, touches[1].Position);
            PlaceMarkers(touches);
        }

        void PlaceMarkers(IFingerList touches)
        {
            if (markers == null)
                return;
            for (int i = 0; i < markers.Length; ++i)
            {
                GUITexture marker = markers[i];
                if (marker == null)
                    continue;
                marker.enabled = i < touches.Count;
                if (marker.enabled)
                    CentreOn(marker, touches[i].Position);
            }
        }

        static void CentreOn(GUITexture marker, Vector2 position)
        {
            Rect inset = marker.pixelInset;
            marker.pixelInset = new Rect(position.x - inset.width * 0.5f, position.y - inset.height * 0.5f, inset.width, inset.height);
        }

        void OnGUI()
        {
            if (!showDebugInfo || GestureKit.Instance == null)
                return;
            GUILayout.BeginArea(infoArea);
            GUILayout.BeginVertical();
            List<string> lines = TouchLines();
            for (int i = 0; i < lines.Count; ++i)
                GUILayout.Label(lines[i]);
            GUILayout.Space(5f);
            lines = ClusterLines(GestureKit.DefaultClusterManager);
            for (int i = 0; i < lines.Count; ++i)
                GUILayout.Label(lines[i]);
            GUILayout.EndVertical();
            GUILayout.EndArea();
        }

        // The panel's lines above the gap: the raw and tracked counts, each finger down with
        // the recognizers holding it, and the first two fingers' distance.
        public List<string> TouchLines()
        {
            List<string> lines = new List<string>();
            IFingerList touches = GestureKit.Touches;
            lines.Add("Raw touches: " + Input.touchCount);
            lines.Add("Fingers down: " + (touches != null ? touches.Count : 0));
            if (touches != null)
            {
                for (int i = 0; i < touches.Count; ++i)
                    AddFingerLines(lines, touches[i]);
            }
            if (twoFingerDistance >= 0f)
                lines.Add("Distance between the first two fingers: " + twoFingerDistance.ToString("0.0") + " px");
            return lines;
        }

        static void AddFingerLines(List<string> lines, Finger finger)
        {
            lines.Add(string.Format("{0} moving: {1}", finger, finger.IsMoving));
            List<GestureRecognizer> holders = finger.GestureRecognizers;
            for (int i = 0; i < holders.Count; ++i)
                lines.Add(finger + " -> " + holders[i]);
        }

        // The panel's lines below the gap: the cluster counts, then each live cluster.
        public static List<string> ClusterLines(FingerClusterManager manager)
        {
            List<string> lines = new List<string>();
            if (manager == null)
                return lines;
            lines.Add("Clusters: " + manager.Clusters.Count + " live, " + manager.GetClustersPool().Count + " pooled");
            for (int i = 0; i < manager.Clusters.Count; ++i)
            {
                Cluster cluster = manager.Clusters[i];
                lines.Add("Cluster " + cluster.Id + ": " + cluster.Fingers.Count + " fingers");
            }
            return lines;
        }
    }
}
