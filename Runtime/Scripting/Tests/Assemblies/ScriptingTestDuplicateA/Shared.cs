namespace DerudTests.Duplicate
{
    public static class Shared
    {
        public static string Which() { return "A"; }
    }
}

namespace System
{
    // Shares its name with the base class library's class: lookups must find the library's.
    public class Random
    {
        public static string Which() { return "A"; }
    }
}
