namespace GestureKitScripts
{
    // Fingers that went down close together in space and time. Pooled by FingerClusterManager:
    // the object is reused, its Id never is.
    public class Cluster
    {
        public int Id;
        public float StartTime;
        public FingerList Fingers = new FingerList();

        public void Reset()
        {
            Fingers.Clear();
        }
    }
}
