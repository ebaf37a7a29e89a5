namespace VuzerAroved
{
    // An obstacle's shape, as the engine obstacle stores it.
    public enum NavMeshObstacleShape
    {
        Capsule = 0,
        Box = 1,
    }
}
