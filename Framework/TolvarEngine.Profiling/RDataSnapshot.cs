using System;
using System.Collections.Generic;
using System.Collections.ObjectModel;
using System.Globalization;
using System.IO;
using System.Text;
using LoggingFramework;

namespace TolvarEngine
{
    // One reference held in the asset cache.
    public class RDataDetails : Details
    {
        public string GUID { get; set; }
        public string Name { get; set; }
        public string Path { get; set; }
        public int Count { get; set; }
        public bool Loaded { get; set; }

        public override string ToString()
        {
            string loaded = Loaded ? SnapshotTexts.LoadedText : SnapshotTexts.NotLoadedText;
            return Memory.HasValue
                ? string.Format(CultureInfo.InvariantCulture, SnapshotTexts.RDataWithMemory, Type, Name, Path, Count, Memory.Value, loaded)
                : string.Format(CultureInfo.InvariantCulture, SnapshotTexts.RDataWithoutMemory, Type, Name, Path, Count, loaded);
        }
    }

    // Which referenced assets the cache holds, how often, and their memory. Taken once.
    public class RDataSnapshot
    {
        List<RDataDetails> details;
        ReadOnlyCollection<RDataDetails> view;
        int refCountTotal;
        int? totalRDataMemory;

        public RDataSnapshot() { }
        public RDataSnapshot(SnapshotFlags flags) { Flags = flags; }

        // The flags and the lazily taken details view as on MemorySnapshot: two public snapshot
        // types with their own detail records and property names.
        public bool Initialized { get; set; }
        public SnapshotFlags Flags { get; set; }

        public List<RDataDetails> _RDataDetails
        {
            get { return details; }
            set
            {
                details = value;
                view = value == null ? null : value.AsReadOnly();
            }
        }

        public ReadOnlyCollection<RDataDetails> RDataDetails { get { Initialize(); return view; } }
        public int RefCountTotal { get { Initialize(); return refCountTotal; } }
        public int? TotalRDataMemory { get { Initialize(); return totalRDataMemory; } }

        public void Initialize()
        {
            if (Initialized)
                return;
            IDictionary<RData, InstanceCount> cache = RDataDictionary.ReadOnlyRDataInstances;
            bool itemDetails = Flags.HasAllFlags(SnapshotFlags.ItemDetails);
            bool summary = Flags.HasAllFlags(SnapshotFlags.Summary);
            bool measure = summary || Flags.HasAllFlags(SnapshotFlags.ItemMemory);
            List<RDataDetails> list = itemDetails ? new List<RDataDetails>(cache.Count) : new List<RDataDetails>();
            totalRDataMemory = 0;
            foreach (KeyValuePair<RData, InstanceCount> entry in cache)
            {
                int n = entry.Value.Count;
                int? m = null;
                if (measure)
                    m = entry.Value.Instance != null ? VuzerAroved.Profiler.GetRuntimeMemorySize(entry.Value.Instance) : 0;
                refCountTotal += n;
                if (itemDetails)
                {
                    RData reference = entry.Key;
                    list.Add(new RDataDetails { GUID = reference.GUID, Name = reference.name, Path = reference.path, Type = reference.type, Count = n, Loaded = entry.Value.Loaded, Memory = m });
                }
                if (summary)
                    totalRDataMemory += m;
            }
            _RDataDetails = list;
            Initialized = true;
        }

        public override string ToString()
        {
            Initialize();
            StringBuilder text = new StringBuilder();
            text.AppendLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.FlagsLine, Flags));
            text.AppendLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.RefCountLine, refCountTotal));
            if (Flags.HasAllFlags(SnapshotFlags.Summary))
                text.AppendLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.TotalMemoryLine, totalRDataMemory ?? 0));
            text.AppendLine();
            foreach (RDataDetails item in details)
                text.AppendLine(item.ToString());
            return text.ToString();
        }
    }

    // An asset snapshot logged as a message becomes semicolon-separated tables (the GUID is
    // never written).
    public class RDataSnapshotCsvRenderer : ObjectRendererSkeleton
    {
        char separator;

        public RDataSnapshotCsvRenderer() { separator = (char)59; }

        public override bool ValidateRenderedType(object obj) { return obj != null && obj.GetType() == typeof(RDataSnapshot); }

        public override void DoRenderObject(RendererMap rendererMap, object obj, TextWriter writer)
        {
            RDataSnapshot snapshot = (RDataSnapshot)obj;
            snapshot.Initialize();
            writer.WriteLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.FlagsLine, snapshot.Flags));
            writer.WriteLine(Line(SnapshotTexts.TableRefCount, snapshot.RefCountTotal));
            if (snapshot.Flags.HasAllFlags(SnapshotFlags.Summary))
            {
                writer.WriteLine(Line(SnapshotTexts.TableTotalMemory, snapshot.TotalRDataMemory ?? 0));
                writer.WriteLine();
            }
            if (!snapshot.Flags.HasAllFlags(SnapshotFlags.ItemDetails))
                return;
            bool memory = snapshot.Flags.HasAllFlags(SnapshotFlags.ItemMemory);
            writer.WriteLine(Line(memory ? SnapshotTexts.RDataHeaderWithMemory : SnapshotTexts.RDataHeader));
            foreach (RDataDetails item in snapshot.RDataDetails)
            {
                string typeName = item.Type != null ? item.Type.FullName : string.Empty;
                writer.WriteLine(memory
                    ? Line(SnapshotTexts.RDataRowWithMemory, typeName, item.Name, item.Path, item.Count, item.Memory ?? 0, item.Loaded)
                    : Line(SnapshotTexts.RDataRow, typeName, item.Name, item.Path, item.Count, item.Loaded));
            }
        }

        string Line(string format, params object[] values)
        {
            object[] all = new object[values.Length + 1];
            all[0] = separator;
            Array.Copy(values, 0, all, 1, values.Length);
            return string.Format(CultureInfo.InvariantCulture, format, all);
        }
    }
}
