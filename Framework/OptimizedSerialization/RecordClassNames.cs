using System;
using System.IO;
using System.Reflection;

namespace TolvarEngine.Serialization
{
    // Stored names of record classes: the assembly-qualified name of the declared class. A name
    // read back is resolved among the assemblies already loaded only, and checked against the
    // declared class before anything is constructed from it: a stored name can neither load an
    // assembly nor run the constructor of a class the container does not hold.
    static class RecordClassNames
    {
        // Names already resolved: a search asks every loaded assembly for its name, which costs
        // more than the rest of a small record's read. Only found classes are kept (an assembly
        // loaded later may hold a name that finds nothing now); records are read on any thread.
        static readonly System.Collections.Generic.Dictionary<string, Type> s_Resolved = new System.Collections.Generic.Dictionary<string, Type>();

        public static void Write<T>(BinaryWriter writer)
        {
            RecordPrimitives.WriteString(writer, typeof(T).AssemblyQualifiedName);
        }

        // The class a stored name names, or null when no loaded assembly has it. Neither is an
        // error yet: a collection of no records makes nothing from it.
        public static Type Read(BinaryReader reader)
        {
            return Resolve(RecordPrimitives.ReadString(reader));
        }

        // Errors of a stored class come at the first construction: invalid-argument for one that
        // resolved to nothing, conversion for one that is not T nor derives from it (refused
        // before its constructor runs).
        public static T Construct<T>(Type resolved)
        {
            if (resolved == null)
                throw new ArgumentException("The stored record class of " + typeof(T).FullName + " names no loaded class.");
            if (!typeof(T).IsAssignableFrom(resolved))
                throw new InvalidCastException("The stored record class '" + resolved.AssemblyQualifiedName +
                                               "' is not a " + typeof(T).FullName + ".");
            return (T)Activator.CreateInstance(resolved);
        }

        // Readers refuse, before reading anything, a declared class that is not public.
        public static void CheckPublic<T>()
        {
            Type t = typeof(T);
            if (!(t.IsPublic || t.IsNestedPublic))
                throw new VadaSerializationException("The record class " + t.Name + " is not public.");
        }

        static Type Resolve(string storedName)
        {
            if (string.IsNullOrEmpty(storedName))
                return null;
            Type known;
            lock (s_Resolved)
            {
                if (s_Resolved.TryGetValue(storedName, out known))
                    return known;
            }
            Type found = Search(storedName);
            if (found != null)
            {
                lock (s_Resolved)
                    s_Resolved[storedName] = found;
            }
            return found;
        }

        static Type Search(string storedName)
        {
            string typeName;
            string assemblyName;
            Split(storedName, out typeName, out assemblyName);
            if (assemblyName == null)
            {
                // No assembly part: the serializer's own assembly first, then any loaded one.
                Type own = typeof(RecordClassNames).Assembly.GetType(typeName, false);
                return own ?? FindInLoadedAssemblies(typeName, null);
            }
            return FindInLoadedAssemblies(typeName, assemblyName);
        }

        static Type FindInLoadedAssemblies(string typeName, string assemblyName)
        {
            AssemblyName wanted = null;
            if (assemblyName != null)
            {
                try
                {
                    wanted = new AssemblyName(assemblyName);
                }
                catch (Exception)
                {
                    return null;
                }
            }
            foreach (Assembly assembly in AppDomain.CurrentDomain.GetAssemblies())
            {
                if (wanted != null && !SameAssembly(assembly.GetName(), wanted))
                    continue;
                Type found;
                try
                {
                    found = assembly.GetType(typeName, false);
                }
                catch (Exception)
                {
                    // A malformed name (unbalanced brackets, a generic argument that names no
                    // loaded assembly) resolves to nothing.
                    found = null;
                }
                if (found != null)
                    return found;
            }
            return null;
        }

        static bool SameAssembly(AssemblyName loaded, AssemblyName wanted)
        {
            if (!string.Equals(loaded.Name, wanted.Name, StringComparison.Ordinal))
                return false;
            return wanted.Version == null || wanted.Version.Equals(loaded.Version);
        }

        // The assembly part starts at the first comma outside generic-argument brackets.
        static void Split(string storedName, out string typeName, out string assemblyName)
        {
            int depth = 0;
            for (int i = 0; i < storedName.Length; ++i)
            {
                char c = storedName[i];
                if (c == '[')
                    ++depth;
                else if (c == ']')
                    --depth;
                else if (c == ',' && depth == 0)
                {
                    typeName = storedName.Substring(0, i).Trim();
                    assemblyName = storedName.Substring(i + 1).Trim();
                    return;
                }
            }
            typeName = storedName.Trim();
            assemblyName = null;
        }
    }
}
