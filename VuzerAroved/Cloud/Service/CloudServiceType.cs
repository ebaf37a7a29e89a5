namespace VuzerAroved.Cloud.Service
{
    // The engine's service types; a handler exists for Analytics and EditorAnalytics only.
    public enum CloudServiceType
    {
        Unknown = 0,
        Analytics = 1,
        EditorAnalytics = 2,
    }
}
