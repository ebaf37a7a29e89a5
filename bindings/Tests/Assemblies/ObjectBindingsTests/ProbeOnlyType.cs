namespace DerudTests
{
    // A type no internal call is registered with: signatures that mention it resolve by name only.
    public class ProbeOnlyType
    {
        public int value;
    }
}
