using System;
using System.Collections.Generic;
using System.Collections.ObjectModel;
using System.Globalization;
using System.IO;
using System.Text;
using LoggingFramework;
using TolvarEngine.Extension;

namespace TolvarEngine
{
    [Flags]
    public enum SnapshotFlags
    {
        Summary = 1,
        ItemDetails = 2,
        ItemMemory = 4,
        Difference = 8,
    }

    public static class SnapshotFlagsExt
    {
        public static bool HasAllFlags(this SnapshotFlags flags, SnapshotFlags wanted) { return (flags & wanted) == wanted; }
        public static bool HasOneFlag(this SnapshotFlags flags, SnapshotFlags wanted) { return (int)(flags & wanted) > 0; }
    }

    public class Details
    {
        public Type Type { get; set; }
        public int? Memory { get; set; }
    }

    // One engine object: names are copies, the object itself is not kept alive.
    public class ObjectDetails : Details, IComparable<ObjectDetails>
    {
        public ObjectDetails() { }

        public ObjectDetails(ObjectDetails other)
        {
            Type = other.Type;
            Name = other.Name;
            InstanceId = other.InstanceId;
            Memory = other.Memory;
        }

        public string Name { get; set; }
        public int InstanceId { get; set; }

        public int CompareTo(ObjectDetails other)
        {
            int byType = Type.FullName.CompareInvariantExt(other.Type.FullName);
            if (byType != 0)
                return byType;
            int byName = (Name ?? string.Empty).CompareInvariantExt(other.Name ?? string.Empty);
            return byName != 0 ? byName : InstanceId.CompareTo(other.InstanceId);
        }

        public override string ToString()
        {
            return Memory.HasValue
                ? string.Format(CultureInfo.InvariantCulture, SnapshotTexts.ObjectWithMemory, Type, Name, InstanceId, Memory.Value)
                : string.Format(CultureInfo.InvariantCulture, SnapshotTexts.ObjectWithoutMemory, Type, Name, InstanceId);
        }
    }

    public class ClassDetails : Details, IComparable<ClassDetails>
    {
        List<ObjectDetails> instances;
        ReadOnlyCollection<ObjectDetails> view;

        public ClassDetails() { }

        // The source must have its object list (a null one raises the null-reference error).
        public ClassDetails(ClassDetails other)
        {
            Type = other.Type;
            Memory = other.Memory;
            Count = other.Count;
            List<ObjectDetails> copies = new List<ObjectDetails>(other._Instances.Count);
            foreach (ObjectDetails item in other._Instances)
                copies.Add(new ObjectDetails(item));
            _Instances = copies;
        }

        public int Count { get; set; }

        public List<ObjectDetails> _Instances
        {
            get { return instances; }
            set
            {
                instances = value;
                view = value == null ? null : value.AsReadOnly();
            }
        }

        public ReadOnlyCollection<ObjectDetails> Instances { get { return view; } }

        public int CompareTo(ClassDetails other) { return Type.FullName.CompareInvariantExt(other.Type.FullName); }

        // The objects of a that b does not have.
        public static ClassDetails operator -(ClassDetails a, ClassDetails b)
        {
            ClassDetails result = new ClassDetails();
            if (a.Type != b.Type)
                return result;
            result.Type = a.Type;
            if (a._Instances == null || b._Instances == null)
                return result;
            result.Memory = 0;
            result._Instances = new List<ObjectDetails>(a.Count);
            a._Instances.Sort();
            b._Instances.Sort();
            int j = 0;
            foreach (ObjectDetails x in a._Instances)
            {
                while (j < b._Instances.Count && b._Instances[j].CompareTo(x) < 0)
                    j++;
                if (j < b._Instances.Count && b._Instances[j].CompareTo(x) == 0)
                    continue;
                result._Instances.Add(new ObjectDetails(x));
                result.Count++;
                result.Memory = result.Memory.HasValue && x.Memory.HasValue ? result.Memory + x.Memory : null;
            }
            result._Instances.TrimExcess();
            return result;
        }

        // Lines without a final line end, as a record without a list is one line without one:
        // the snapshot ends each record's text alike.
        public override string ToString()
        {
            if (instances == null)
                return string.Format(CultureInfo.InvariantCulture, SnapshotTexts.ClassCountOnly, Type, Count);
            StringBuilder text = new StringBuilder();
            text.Append(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.ClassWithObjects, Type, Count, Memory));
            foreach (ObjectDetails item in instances)
                text.AppendLine().Append(item.ToString());
            return text.ToString();
        }
    }

    // Which engine objects of chosen types exist. Taken once, at the first read of its content
    // (or at once unless deferred); main thread.
    public class MemorySnapshot
    {
        List<ClassDetails> classDetails;
        ReadOnlyCollection<ClassDetails> view;
        int? monoUsedSize;
        int? monoHeapSize;

        public MemorySnapshot() : this(new List<Type>(), 0) { }

        public MemorySnapshot(List<Type> types, SnapshotFlags flags)
        {
            Types = types;
            Flags = flags;
        }

        // The flags and the lazily taken details view as on RDataSnapshot: two public snapshot
        // types with their own detail records and property names.
        public bool Initialized { get; set; }
        public List<Type> Types { get; set; }
        public SnapshotFlags Flags { get; set; }

        public List<ClassDetails> _ClassDetails
        {
            get { return classDetails; }
            set
            {
                classDetails = value;
                view = value == null ? null : value.AsReadOnly();
            }
        }

        public ReadOnlyCollection<ClassDetails> ClassDetails { get { Initialize(); return view; } }
        public int? MonoUsedSize { get { Initialize(); return monoUsedSize; } }
        public int? MonoHeapSize { get { Initialize(); return monoHeapSize; } }

        public void Initialize()
        {
            if (Initialized)
                return;
            List<ClassDetails> classes = new List<ClassDetails>(Types.Count);
            bool details = Flags.HasAllFlags(SnapshotFlags.ItemDetails);
            bool memory = details && Flags.HasAllFlags(SnapshotFlags.ItemMemory);
            foreach (Type type in Types)
            {
                VuzerAroved.Object[] found = VuzerAroved.Resources.FindObjectsOfTypeAll(type);
                ClassDetails record = new ClassDetails { Type = type, Count = found.Length };
                if (details)
                {
                    List<ObjectDetails> items = new List<ObjectDetails>(found.Length);
                    if (memory)
                        record.Memory = 0;
                    foreach (VuzerAroved.Object engineObject in found)
                    {
                        ObjectDetails item = new ObjectDetails { Type = engineObject.GetType(), Name = engineObject.name, InstanceId = engineObject.GetInstanceID() };
                        if (memory)
                        {
                            item.Memory = VuzerAroved.Profiler.GetRuntimeMemorySize(engineObject);
                            record.Memory += item.Memory;
                        }
                        items.Add(item);
                    }
                    record._Instances = items;
                }
                classes.Add(record);
            }
            _ClassDetails = classes;
            if (Flags.HasAllFlags(SnapshotFlags.Summary))
            {
                monoUsedSize = checked((int)VuzerAroved.Profiler.GetMonoUsedSize());
                monoHeapSize = checked((int)VuzerAroved.Profiler.GetMonoHeapSize());
            }
            Initialized = true;
        }

        // Internal for building results: the content without taking it.
        internal void SetSizes(int? used, int? heap)
        {
            monoUsedSize = used;
            monoHeapSize = heap;
        }

        public static bool SameTypes(ICollection<Type> a, ICollection<Type> b)
        {
            if (a.Count != b.Count)
                return false;
            Type[] left = new Type[a.Count];
            Type[] right = new Type[b.Count];
            a.CopyTo(left, 0);
            b.CopyTo(right, 0);
            Comparison<Type> byName = (x, y) => x.FullName.CompareInvariantExt(y.FullName);
            Array.Sort(left, byName);
            Array.Sort(right, byName);
            for (int i = 0; i < left.Length; i++)
            {
                if (left[i] != right[i])
                    return false;
            }
            return true;
        }

        // What came into being in a since b: only types that gained objects, with the new ones.
        public static MemorySnapshot operator -(MemorySnapshot a, MemorySnapshot b)
        {
            if (!b.Initialized || a.Flags != b.Flags || !SameTypes(a.Types, b.Types))
                return new MemorySnapshot { Initialized = true, _ClassDetails = new List<ClassDetails>() };
            a.Initialize();
            MemorySnapshot result = new MemorySnapshot(new List<Type>(a.Types), a.Flags | SnapshotFlags.Difference);
            result.Initialized = true;
            result.SetSizes(a.monoUsedSize - b.monoUsedSize, a.monoHeapSize - b.monoHeapSize);
            a.classDetails.Sort();
            b.classDetails.Sort();
            List<ClassDetails> classes = new List<ClassDetails>(a.Types.Count);
            int j = 0;
            foreach (ClassDetails x in a.classDetails)
            {
                while (j < b.classDetails.Count && b.classDetails[j].CompareTo(x) < 0)
                    j++;
                ClassDetails candidate = j < b.classDetails.Count && b.classDetails[j].CompareTo(x) == 0
                    ? x - b.classDetails[j]
                    : (x._Instances != null ? new ClassDetails(x) : new ClassDetails { Type = x.Type, Count = x.Count, Memory = x.Memory });
                if (candidate.Count >= 1)
                    classes.Add(candidate);
            }
            classes.TrimExcess();
            result._ClassDetails = classes;
            return result;
        }

        public override string ToString()
        {
            Initialize();
            StringBuilder text = new StringBuilder();
            text.AppendLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.FlagsLine, Flags));
            if (Flags.HasAllFlags(SnapshotFlags.Summary))
            {
                text.AppendLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.MonoUsedLine, monoUsedSize));
                text.AppendLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.MonoHeapLine, monoHeapSize));
                text.AppendLine();
            }
            foreach (ClassDetails record in classDetails)
                text.AppendLine(record.ToString());
            return text.ToString();
        }
    }

    public static class MemoryMonitor
    {
        public static MemorySnapshot GetMemorySnapshot(List<Type> types, SnapshotFlags flags, bool deferred)
        {
            MemorySnapshot snapshot = new MemorySnapshot(types, flags);
            if (!deferred)
                snapshot.Initialize();
            return snapshot;
        }

        public static RDataSnapshot GetRDataSnapshot(SnapshotFlags flags, bool deferred)
        {
            RDataSnapshot snapshot = new RDataSnapshot(flags);
            if (!deferred)
                snapshot.Initialize();
            return snapshot;
        }
    }

    // A memory snapshot logged as a message becomes semicolon-separated tables.
    public class MemorySnapshotCsvRenderer : ObjectRendererSkeleton
    {
        char separator;

        public MemorySnapshotCsvRenderer() { separator = (char)59; }

        public override bool ValidateRenderedType(object obj) { return obj != null && obj.GetType() == typeof(MemorySnapshot); }

        public override void DoRenderObject(RendererMap rendererMap, object obj, TextWriter writer)
        {
            MemorySnapshot snapshot = (MemorySnapshot)obj;
            snapshot.Initialize();
            IList<ClassDetails> classes = snapshot.ClassDetails;
            writer.WriteLine(string.Format(CultureInfo.InvariantCulture, SnapshotTexts.FlagsLine, snapshot.Flags));
            if (snapshot.Flags.HasAllFlags(SnapshotFlags.Summary))
            {
                writer.WriteLine(Line(SnapshotTexts.TableMonoUsed, snapshot.MonoUsedSize));
                writer.WriteLine(Line(SnapshotTexts.TableMonoHeap, snapshot.MonoHeapSize));
                writer.WriteLine();
            }
            bool memory = snapshot.Flags.HasAllFlags(SnapshotFlags.ItemMemory);
            writer.WriteLine(Line(memory ? SnapshotTexts.ClassHeaderWithMemory : SnapshotTexts.ClassHeader));
            foreach (ClassDetails record in classes)
            {
                writer.WriteLine(memory
                    ? Line(SnapshotTexts.ClassRowWithMemory, record.Type.FullName, record.Count, record.Memory)
                    : Line(SnapshotTexts.ClassRow, record.Type.FullName, record.Count));
            }
            writer.WriteLine();
            writer.WriteLine(Line(memory ? SnapshotTexts.ObjectHeaderWithMemory : SnapshotTexts.ObjectHeader));
            foreach (ClassDetails record in classes)
            {
                if (record.Instances == null)
                    continue;
                foreach (ObjectDetails item in record.Instances)
                {
                    writer.WriteLine(memory
                        ? Line(SnapshotTexts.ObjectRowWithMemory, record.Type.FullName, item.Type.FullName, item.Name, item.InstanceId, item.Memory)
                        : Line(SnapshotTexts.ObjectRow, record.Type.FullName, item.Type.FullName, item.Name, item.InstanceId));
                }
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
