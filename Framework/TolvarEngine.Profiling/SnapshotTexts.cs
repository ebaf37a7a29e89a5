namespace TolvarEngine
{
    // Every fixed text of the snapshots: text forms and table formats. Each table format takes
    // the separator as {0}, then the line's values.
    public static class SnapshotTexts
    {
        // {0}: type, {1}: name, {2}: instance id, {3}: memory.
        public const string ObjectWithMemory = "    {0} \"{1}\" id {2}: {3} bytes";
        public const string ObjectWithoutMemory = "    {0} \"{1}\" id {2}";
        // {0}: type, {1}: count, {2}: memory.
        public const string ClassWithObjects = "{0}: {1} objects, {2} bytes";
        public const string ClassCountOnly = "{0}: {1} objects";
        public const string FlagsLine = "Snapshot {0}";
        public const string MonoUsedLine = "Managed heap used: {0}";
        public const string MonoHeapLine = "Managed heap total: {0}";

        public const string TableMonoUsed = "MonoUsedSize{0}{1}";
        public const string TableMonoHeap = "MonoHeapSize{0}{1}";
        public const string ClassHeaderWithMemory = "Type{0}Count{0}Memory";
        public const string ClassRowWithMemory = "{1}{0}{2}{0}{3}";
        public const string ObjectHeaderWithMemory = "Class{0}Type{0}Name{0}InstanceId{0}Memory";
        public const string ObjectRowWithMemory = "{1}{0}{2}{0}{3}{0}{4}{0}{5}";
        public const string ClassHeader = "Type{0}Count";
        public const string ClassRow = "{1}{0}{2}";
        public const string ObjectHeader = "Class{0}Type{0}Name{0}InstanceId";
        public const string ObjectRow = "{1}{0}{2}{0}{3}{0}{4}";

        // Asset snapshots. {0}: type, {1}: name, {2}: path, {3}: count, {4}: memory, {5}: loaded.
        public const string RDataWithMemory = "{0} {2}/{1}: {3} uses, {4} bytes, {5}";
        // {4}: loaded.
        public const string RDataWithoutMemory = "{0} {2}/{1}: {3} uses, {4}";
        public const string LoadedText = "loaded";
        public const string NotLoadedText = "not loaded";
        public const string RefCountLine = "Uses held: {0}";
        public const string TotalMemoryLine = "Memory of the held assets: {0}";
        public const string TableRefCount = "RefCountTotal{0}{1}";
        public const string TableTotalMemory = "TotalRDataMemory{0}{1}";
        public const string RDataHeaderWithMemory = "Type{0}Name{0}Path{0}Count{0}Memory{0}Loaded";
        public const string RDataRowWithMemory = "{1}{0}{2}{0}{3}{0}{4}{0}{5}{0}{6}";
        public const string RDataHeader = "Type{0}Name{0}Path{0}Count{0}Loaded";
        public const string RDataRow = "{1}{0}{2}{0}{3}{0}{4}{0}{5}";
    }
}
