using System;
using System.Collections.ObjectModel;
using System.IO;

namespace TolvarEngine
{
    // A path held as a prefix (a root), a base path and a suffix, with the combined path
    // computed by the constructors. The setters store their part only: CurrentPath and IsSet
    // stay as constructed. A default value has null parts, which combine as empty.
    public struct NimbaltPath
    {
        string prefix;
        string basePath;
        string suffix;
        string currentPath;
        bool isSet;

        public static readonly ReadOnlyCollection<NimbaltPath> WellKnownPaths;

        static NimbaltPath()
        {
            string[] t = TolvarCoreTexts.WellKnownPathTexts;
            NimbaltPath[] table = new NimbaltPath[27];
            foreach (int i in new[] { 0, 1, 5, 6, 7, 8, 9, 10, 11 })
                table[i] = new NimbaltPath(t[i]);
            foreach (int i in new[] { 2, 3, 4 })
                table[i] = new NimbaltPath(table[1], t[i]);
            foreach (int i in new[] { 12, 13, 15, 16, 19 })
                table[i] = table[8].Create(t[i]);
            table[14] = table[9].Create(t[14]);
            foreach (int i in new[] { 17, 18, 20, 21, 23, 24 })
                table[i] = table[7].Create(t[i]);
            foreach (int i in new[] { 22, 25 })
                table[i] = table[11].Create(t[i]);
            table[26] = new NimbaltPath(t[26]);
            WellKnownPaths = new ReadOnlyCollection<NimbaltPath>(table);
        }

        public static NimbaltPath RDataConfigPath { get { return WellKnownPaths[17]; } }
        public static NimbaltPath ResolutionConfigPath { get { return WellKnownPaths[18]; } }
        public static NimbaltPath MultiSpriteConfigPath { get { return WellKnownPaths[20]; } }
        public static NimbaltPath LayerSettingsPath { get { return WellKnownPaths[24]; } }
        public static NimbaltPath EmptyPath { get { return WellKnownPaths[26]; } }

        public NimbaltPath(string prefix, string basePath, string suffix)
        {
            this.prefix = prefix;
            this.basePath = basePath;
            this.suffix = suffix;
            currentPath = Combine(prefix, Combine(basePath, suffix));
            isSet = !string.IsNullOrEmpty(basePath);
        }

        public NimbaltPath(string basePath) : this(string.Empty, basePath, string.Empty)
        {
        }

        public NimbaltPath(NimbaltPath parent, string relative) : this(parent.Create(relative).CurrentPath)
        {
        }

        public string Prefix { get { return prefix; } set { prefix = value; } }
        public string BasePath { get { return basePath; } set { basePath = value; } }
        public string Suffix { get { return suffix; } set { suffix = value; } }
        public string CurrentPath { get { return currentPath; } set { currentPath = value; } }
        public bool IsSet { get { return isSet; } set { isSet = value; } }

        public static implicit operator string(NimbaltPath path) { return path.currentPath; }
        public override string ToString() { return currentPath; }

        // The platform's combination with a null part taken as empty: either part alone when
        // the other is empty.
        internal static string Combine(string a, string b)
        {
            if (string.IsNullOrEmpty(a))
                return b ?? string.Empty;
            if (string.IsNullOrEmpty(b))
                return a;
            return Path.Combine(a, b);
        }

        // Loads an asset of a path inside a resource folder by its resource name (the part
        // after the marker, without extension); null outside every resource folder, without
        // calling the loader.
        public static VuzerAroved.Object LoadResource(NimbaltPath path)
        {
            return LoadResource(path, typeof(VuzerAroved.Object));
        }

        public static T LoadResource<T>(NimbaltPath path) where T : VuzerAroved.Object
        {
            return LoadResource(path, typeof(T)) as T;
        }

        static VuzerAroved.Object LoadResource(NimbaltPath path, Type type)
        {
            if (!path.IsResources())
                return null;
            NimbaltPath name = path.ResourcesRelative().RemoveExtension();
            return TolvarTools.ApplicationInfo.LoadResource(name.CurrentPath, type);
        }
    }

    public static class NimbaltHelper
    {
        public static void Swap(ref int a, ref int b)
        {
            int kept = a;
            a = b;
            b = kept;
        }
    }
}
