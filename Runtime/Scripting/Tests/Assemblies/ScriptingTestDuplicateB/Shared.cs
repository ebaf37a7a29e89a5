namespace DerudTests.Duplicate
{
    public static class Shared
    {
        public static string Which() { return "B"; }
    }
}
