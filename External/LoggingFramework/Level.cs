using System;
using System.Collections.Generic;

namespace LoggingFramework
{
    // A level is a name and a value; levels compare, test equal and hash by value only, so two
    // levels of the same value (DEBUG and FINE) are the same level to every test.
    [Serializable]
    public sealed class Level : IComparable
    {
        public static readonly Level Off = new Level(int.MaxValue, "OFF");
        public static readonly Level Emergency = new Level(120000, "EMERGENCY");
        public static readonly Level Fatal = new Level(110000, "FATAL");
        public static readonly Level Alert = new Level(100000, "ALERT");
        public static readonly Level Critical = new Level(90000, "CRITICAL");
        public static readonly Level Severe = new Level(80000, "SEVERE");
        public static readonly Level Error = new Level(70000, "ERROR");
        public static readonly Level Warn = new Level(60000, "WARN");
        public static readonly Level Notice = new Level(50000, "NOTICE");
        public static readonly Level Info = new Level(40000, "INFO");
        public static readonly Level Debug = new Level(30000, "DEBUG");
        public static readonly Level Fine = new Level(30000, "FINE");
        public static readonly Level Trace = new Level(20000, "TRACE");
        public static readonly Level Verbose = new Level(10000, "VERBOSE");
        public static readonly Level All = new Level(int.MinValue, "ALL");

        readonly int value;
        readonly string name;
        readonly string displayName;

        public Level(int level, string levelName, string displayName)
        {
            if (levelName == null)
                throw new ArgumentNullException("levelName");
            if (displayName == null)
                throw new ArgumentNullException("displayName");
            value = level;
            name = string.Intern(levelName);
            this.displayName = displayName;
        }

        public Level(int level, string levelName) : this(level, levelName, levelName) { }

        public string Name { get { return name; } }
        public string DisplayName { get { return displayName; } }
        public int Value { get { return value; } }

        public override string ToString() { return name; }
        public override bool Equals(object o) { Level other = o as Level; return other != null && other.value == value; }
        public override int GetHashCode() { return value; }

        public int CompareTo(object r)
        {
            Level target = r as Level;
            if (target == null)
                throw new ArgumentException("r");
            return Compare(this, target);
        }

        public static int Compare(Level l, Level r)
        {
            if ((object)l == (object)r)
                return 0;
            if (l == null)
                return -1;
            if (r == null)
                return 1;
            return l.value.CompareTo(r.value);
        }

        public static bool operator >(Level l, Level r) { return l.value > r.value; }
        public static bool operator <(Level l, Level r) { return l.value < r.value; }
        public static bool operator >=(Level l, Level r) { return l.value >= r.value; }
        public static bool operator <=(Level l, Level r) { return l.value <= r.value; }
        public static bool operator ==(Level l, Level r)
        {
            if ((object)l != null && (object)r != null)
                return l.value == r.value;
            return (object)l == (object)r;
        }
        public static bool operator !=(Level l, Level r) { return !(l == r); }

        internal static IEnumerable<Level> Standard()
        {
            return new[] { Off, Emergency, Fatal, Alert, Critical, Severe, Error, Warn, Notice, Info, Debug, Fine, Trace, Verbose, All };
        }
    }

    // The levels a repository knows by name (case ignored), in the order they were added.
    public sealed class LevelMap
    {
        readonly Dictionary<string, Level> byName = new Dictionary<string, Level>(StringComparer.OrdinalIgnoreCase);
        readonly List<Level> ordered = new List<Level>();

        public Level this[string name]
        {
            get
            {
                if (name == null)
                    throw new ArgumentNullException("name");
                lock (byName)
                {
                    Level level;
                    return byName.TryGetValue(name, out level) ? level : null;
                }
            }
        }

        public void Add(Level level)
        {
            if (level == null)
                throw new ArgumentNullException("level");
            lock (byName)
            {
                if (!byName.ContainsKey(level.Name))
                    ordered.Add(level);
                byName[level.Name] = level;
            }
        }

        public void Add(string name, int value) { Add(new Level(value, name)); }

        public void Clear()
        {
            lock (byName)
            {
                byName.Clear();
                ordered.Clear();
            }
        }

        public Level[] AllLevels { get { lock (byName) return ordered.ToArray(); } }

        // The level of that name, or the default when the map has none.
        public Level LookupWithDefault(Level defaultLevel)
        {
            if (defaultLevel == null)
                throw new ArgumentNullException("defaultLevel");
            return this[defaultLevel.Name] ?? defaultLevel;
        }
    }
}
