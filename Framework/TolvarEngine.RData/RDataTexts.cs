namespace TolvarEngine
{
    // Every fixed text of the asset references. Tests compare against these members.
    public static class RDataTexts
    {
        public const string PathSeparator = "/";
        public const char PathSeparatorChar = '/';
        public const string TypeAssemblySeparator = ",";
        // Types named after the editor's script assembly stand for the player's one.
        public const string EditorAssemblyPart = "Assembly-CSharp-Editor";
        public const string PlayerAssemblyPart = "Assembly-CSharp";
        public const int IPhonePlayerPlatform = 8;
        // {0}: path, {1}: name, {2}: type, {3}: GUID.
        public const string RDataFormat = "RData({0}/{1}, {2}, guid {3})";
        // {0}: path, {1}: name, {2}: type name.
        public const string RDataValueFormat = "{0}/{1} ({2})";
        public const string DictionaryLoading = "RData: loading the reference dictionary.";
        public const string DictionaryMissing = "RData: no reference dictionary asset; every reference is unresolved.";
        public const string EntryWithoutGuid = "RData: a dictionary entry has no GUID: ";
        public const string AddWithoutGuid = "RData: an address cannot be added without a GUID: ";
        public const string DefaultLoaderName = "DataLoader";
        // {0}: the reference.
        public const string Unavailable = "RData: {0} names no loadable asset.";
        public const string NoGuidSuffix = " has no GUID; loading it without the cache.";
        public const string SyncLoadPrefix = "RData: synchronous load of ";
        public const string SyncLoadSuffix = " (warned on synchronous loads).";
        public const string PathWithoutParts = "The path has no name in it.";
    }
}
