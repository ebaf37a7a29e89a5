namespace TolvarEngine
{
    // A finder's "nothing found" result type; nothing creates one.
    public class NullFinderResult
    {
    }
}
