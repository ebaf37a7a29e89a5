using System;
using System.Collections.Generic;
using System.Reflection;

namespace TolvarTools
{
    // Fault-tolerant walks over the types of loaded assemblies: a type that fails to load
    // becomes a load-error entry and the walk goes on. Callers run a walk once and keep what
    // they found.
    public static class ReflectionUtil
    {
        public static void SafeGetTypes(Assembly assembly, out Type[] types, out Exception[] loadErrors)
        {
            types = null;
            loadErrors = null;
            if (assembly == null)
                throw new ArgumentNullException("assembly");
            try
            {
                types = assembly.GetTypes();
            }
            catch (ReflectionTypeLoadException e)
            {
                types = e.Types;
                loadErrors = e.LoaderExceptions;
            }
        }

        public static void IterateTypes(Assembly assembly, Action<Assembly, Type, Exception> callback)
        {
            if (assembly == null)
                throw new ArgumentNullException("assembly");
            if (callback == null)
                throw new ArgumentNullException("callback");
            foreach (TypeItem item in Walk(assembly))
                callback(item.assembly, item.type, item.loadError);
        }

        public static void IterateTypes(Action<Assembly, Type, Exception> callback)
        {
            if (callback == null)
                throw new ArgumentNullException("callback");
            foreach (Assembly assembly in AssemblyDomain.GetAssemblies())
            {
                if (assembly != null)
                    IterateTypes(assembly, callback);
            }
        }

        public static Type FindFirstMatchingType(Assembly assembly, Predicate<Type> predicate)
        {
            SafeGetTypes(assembly, out Type[] types, out Exception[] errors);
            if (types == null)
                return null;
            foreach (Type type in types)
            {
                if (type != null && predicate(type))
                    return type;
            }
            return null;
        }

        // Lazy: a null assembly raises the argument-null error when the sequence first moves.
        public static IEnumerable<TypeItem> AvailableTypes(Assembly assembly)
        {
            if (assembly == null)
                throw new ArgumentNullException("assembly");
            foreach (TypeItem item in Walk(assembly))
                yield return item;
        }

        public static IEnumerable<TypeItem> AvailableTypes()
        {
            foreach (Assembly assembly in AssemblyDomain.GetAssemblies())
            {
                if (assembly == null)
                    continue;
                foreach (TypeItem item in AvailableTypes(assembly))
                    yield return item;
            }
        }

        // A name without an assembly part is looked up in this assembly first, then as given. A
        // name that names its assembly goes to the runtime as given: the assembly's own lookup
        // refuses such a name, with an argument error when asked to throw.
        public static Type GetType(string typeName, bool throwOnError, bool ignoreCase)
        {
            if (typeName != null && !HasAssemblyPart(typeName))
            {
                Type found = typeof(ReflectionUtil).Assembly.GetType(typeName, throwOnError, ignoreCase);
                if (found != null)
                    return found;
            }
            return Type.GetType(typeName, throwOnError, ignoreCase);
        }

        // A comma outside the brackets of generic arguments starts the assembly part
        // ("Ns.Type, Assembly"; "List`1[[Ns.Arg, Other]]" has none of its own).
        static bool HasAssemblyPart(string typeName)
        {
            int depth = 0;
            foreach (char c in typeName)
            {
                if (c == '[')
                    depth++;
                else if (c == ']')
                    depth--;
                else if (c == ',' && depth == 0)
                    return true;
            }
            return false;
        }

        // The one walk of an assembly: every type and every load error exactly once.
        internal static IEnumerable<TypeItem> Walk(Assembly assembly)
        {
            SafeGetTypes(assembly, out Type[] types, out Exception[] errors);
            return Pair(assembly, types, errors);
        }

        // No errors: every type with a null error. As many errors as types: paired by index.
        // Otherwise every non-null type, then every non-null error.
        internal static IEnumerable<TypeItem> Pair(Assembly assembly, Type[] types, Exception[] errors)
        {
            if (types == null)
                types = new Type[0];
            if (errors == null)
            {
                foreach (Type type in types)
                    yield return new TypeItem(assembly, type, null);
            }
            else if (errors.Length == types.Length)
            {
                for (int i = 0; i < types.Length; i++)
                    yield return new TypeItem(assembly, types[i], errors[i]);
            }
            else
            {
                foreach (Type type in types)
                {
                    if (type != null)
                        yield return new TypeItem(assembly, type, null);
                }
                foreach (Exception error in errors)
                {
                    if (error != null)
                        yield return new TypeItem(assembly, null, error);
                }
            }
        }
    }

    public static class AssemblyDomain
    {
        static Dictionary<string, int> knownTypeIndex;

        public static Assembly[] GetAssemblies() { return System.AppDomain.CurrentDomain.GetAssemblies(); }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        public static Assembly GetCallingAssembly()
        {
            var frame = new System.Diagnostics.StackFrame(2, false);
            return AssemblyOf(frame.GetMethod()) ?? Assembly.GetCallingAssembly();
        }

        // The assembly a method belongs to: its declaring type's, or, for a method without one (a
        // global or dynamic method), its module's; null when neither is known.
        internal static Assembly AssemblyOf(MethodBase method)
        {
            if (method == null)
                return null;
            Type declaring = method.DeclaringType;
            if (declaring != null)
                return declaring.Assembly;
            Module module = method.Module;
            return module != null ? module.Assembly : null;
        }

        public static Assembly GetEntryAssembly()
        {
            Assembly entry = Assembly.GetEntryAssembly();
            return entry ?? Assembly.Load(TolvarToolsTexts.EntryAssemblyName);
        }

        public static bool TypeExists(string typeName)
        {
            foreach (Assembly assembly in GetAssemblies())
            {
                if (assembly.GetType(typeName, false) != null)
                    return true;
            }
            // Built without a lock: building it twice gives the same map.
            Dictionary<string, int> index = knownTypeIndex;
            if (index == null)
            {
                index = new Dictionary<string, int>();
                for (int i = 0; i < TolvarToolsTexts.KnownTypeNames.Length; i++)
                    index[TolvarToolsTexts.KnownTypeNames[i]] = i;
                knownTypeIndex = index;
            }
            return index.ContainsKey(typeName);
        }
    }
}
