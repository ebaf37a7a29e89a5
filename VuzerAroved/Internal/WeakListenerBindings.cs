namespace VuzerAroved.Internal
{
    // Kept so that code naming it still resolves; it holds nothing and does nothing in the
    // player.
    public static class WeakListenerBindings
    {
    }
}
