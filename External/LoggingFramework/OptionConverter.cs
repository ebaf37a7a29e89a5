using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;

namespace LoggingFramework
{
    // Every type of the loaded assemblies by full name and by assembly-qualified name, case
    // ignored. An unknown name raises (configurations must fail loudly, not build nothing). The
    // table is rebuilt when assemblies were loaded since it was made. Any thread.
    public static class TypeRegistry
    {
        static readonly object sync = new object();
        static Dictionary<string, Type> byName;
        static int assemblyCount = -1;

        public static Type Resolve(string typeName)
        {
            Type found = Find(typeName);
            if (found == null)
                throw new TypeLoadException(string.Format(LoggingTexts.UnknownTypeName, typeName));
            return found;
        }

        // Null when unknown.
        public static Type Find(string typeName)
        {
            if (typeName == null)
                throw new ArgumentNullException("typeName");
            string key = Normalise(typeName);
            lock (sync)
            {
                Assembly[] assemblies = System.AppDomain.CurrentDomain.GetAssemblies();
                if (byName == null || assemblies.Length != assemblyCount)
                    Build(assemblies);
                Type found;
                return byName.TryGetValue(key, out found) ? found : null;
            }
        }

        // "Namespace.Type, Assembly, Version=..." keeps "Namespace.Type, Assembly".
        static string Normalise(string typeName)
        {
            string[] parts = typeName.Split(',');
            if (parts.Length == 1)
                return parts[0].Trim();
            return parts[0].Trim() + ", " + parts[1].Trim();
        }

        static void Build(Assembly[] assemblies)
        {
            Dictionary<string, Type> table = new Dictionary<string, Type>(StringComparer.OrdinalIgnoreCase);
            foreach (Assembly assembly in assemblies)
            {
                Type[] types;
                try { types = assembly.GetTypes(); }
                catch (ReflectionTypeLoadException e) { types = e.Types; }
                catch (Exception) { continue; }
                string assemblyName = assembly.GetName().Name;
                foreach (Type type in types)
                {
                    if (type == null || type.FullName == null)
                        continue;
                    if (!table.ContainsKey(type.FullName))
                        table[type.FullName] = type;
                    table[type.FullName + ", " + assemblyName] = type;
                }
            }
            byName = table;
            assemblyCount = assemblies.Length;
        }
    }

    // Text to value, type to type, and objects by class name: the conversions configurations use.
    public static class OptionConverter
    {
        // Booleans, numbers (invariant culture), enumerations by member name (case ignored, also
        // several names joined by commas for flags), levels by name, encodings by name (UTF-8
        // without a byte-order mark), types by name, and any type with a static Parse(string).
        // Text that does not fit the type raises (FormatException and the like). Null for a type
        // without a conversion.
        public static object ConvertStringTo(Type target, string text)
        {
            if (target == null)
                throw new ArgumentNullException("target");
            if (target == typeof(string) || target == typeof(object))
                return text;
            if (text == null)
                return null;
            string trimmed = text.Trim();
            if (target == typeof(bool))
            {
                if (string.Equals(trimmed, "true", StringComparison.OrdinalIgnoreCase)) return true;
                if (string.Equals(trimmed, "false", StringComparison.OrdinalIgnoreCase)) return false;
                throw new FormatException(string.Format(LoggingTexts.CannotConvert, text, target.FullName));
            }
            if (target.IsEnum)
                return Enum.Parse(target, trimmed, true);
            if (target == typeof(Level))
            {
                foreach (Level level in Level.Standard())
                {
                    if (string.Equals(level.Name, trimmed, StringComparison.OrdinalIgnoreCase))
                        return level;
                }
                return null;
            }
            if (target == typeof(Encoding))
                return EncodingByName(trimmed);
            if (target == typeof(Type))
                return TypeRegistry.Resolve(trimmed);
            if (target.IsPrimitive || target == typeof(decimal))
                return Convert.ChangeType(trimmed, target, CultureInfo.InvariantCulture);
            MethodInfo parse = target.GetMethod("Parse", BindingFlags.Public | BindingFlags.Static, null, new[] { typeof(string) }, null);
            if (parse != null)
            {
                try { return parse.Invoke(null, new object[] { trimmed }); }
                catch (TargetInvocationException e) { throw e.InnerException ?? e; }
            }
            return null;
        }

        // Log files are UTF-8 without a byte-order mark whatever the name's spelling.
        public static Encoding EncodingByName(string name)
        {
            string compact = name.Replace("-", string.Empty).Replace("_", string.Empty);
            if (string.Equals(compact, "utf8", StringComparison.OrdinalIgnoreCase))
                return new UTF8Encoding(false);
            return Encoding.GetEncoding(name);
        }

        public static bool CanConvertTypeTo(Type sourceType, Type targetType)
        {
            if (sourceType == null || targetType == null)
                return false;
            if (targetType.IsAssignableFrom(sourceType))
                return true;
            if (sourceType == typeof(string))
                return targetType.IsPrimitive || targetType.IsEnum || targetType == typeof(Level) || targetType == typeof(Encoding);
            return targetType == typeof(string);
        }

        public static object ConvertTypeTo(object sourceInstance, Type targetType)
        {
            if (sourceInstance == null)
                return null;
            Type sourceType = sourceInstance.GetType();
            if (targetType.IsAssignableFrom(sourceType))
                return sourceInstance;
            if (sourceType == typeof(string))
            {
                object converted = ConvertStringTo(targetType, (string)sourceInstance);
                if (converted != null)
                    return converted;
            }
            if (targetType == typeof(string))
                return Convert.ToString(sourceInstance, CultureInfo.InvariantCulture);
            throw new ArgumentException(string.Format(LoggingTexts.CannotConvert, sourceInstance, targetType.FullName), "sourceInstance");
        }

        // The class of that name (case ignored), checked against the required base before it is
        // constructed. Any failure is reported and gives the default value.
        public static object InstantiateByClassName(string className, Type superClass, object defaultValue)
        {
            if (className == null)
                return defaultValue;
            try
            {
                Type classObj = TypeRegistry.Resolve(className);
                if (superClass != null && !superClass.IsAssignableFrom(classObj))
                {
                    LogLog.Error(typeof(OptionConverter), string.Format(LoggingTexts.NotOfRequiredType, classObj.FullName, superClass.FullName));
                    return defaultValue;
                }
                return Activator.CreateInstance(classObj);
            }
            catch (Exception e)
            {
                LogLog.Error(typeof(OptionConverter), string.Format(LoggingTexts.CannotInstantiate, className), e);
            }
            return defaultValue;
        }
    }
}
