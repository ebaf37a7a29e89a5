using System;
using System.Globalization;
using System.Reflection;
using System.Security;

namespace TolvarTools
{
    // Reflection lookups with their binding options fixed once. The extension-method set's
    // ...Ext operations forward here. A null receiver raises the null-reference error.
    // Members named as the runtime's own are called in static form
    // (TypeExtensions.GetFields(type)): in instance form the runtime's member wins.
    public static class TypeExtensions
    {
        const BindingFlags InstanceMembers = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;
        const BindingFlags StaticMembers = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        static BindingFlags WithCase(BindingFlags flags, bool ignoreCase)
        {
            return ignoreCase ? flags | BindingFlags.IgnoreCase : flags;
        }

        static void Check(Type type)
        {
            if (type == null)
                throw new NullReferenceException();
        }

        public static PropertyInfo GetInstanceProperty(this Type type, string name, bool ignoreCase) { Check(type); return type.GetProperty(name, WithCase(InstanceMembers, ignoreCase)); }
        public static PropertyInfo[] GetInstanceProperties(this Type type) { Check(type); return type.GetProperties(InstanceMembers); }
        public static PropertyInfo GetStaticProperty(this Type type, string name, bool ignoreCase) { Check(type); return type.GetProperty(name, WithCase(StaticMembers, ignoreCase)); }
        public static PropertyInfo[] GetStaticProperties(this Type type) { Check(type); return type.GetProperties(StaticMembers); }
        public static MethodInfo GetInstanceMethod(this Type type, string name, bool ignoreCase) { Check(type); return type.GetMethod(name, WithCase(InstanceMembers, ignoreCase)); }
        public static MethodInfo[] GetInstanceMethods(this Type type) { Check(type); return type.GetMethods(InstanceMembers); }
        public static MethodInfo GetStaticMethod(this Type type, string name, bool ignoreCase) { Check(type); return type.GetMethod(name, WithCase(StaticMembers, ignoreCase)); }
        public static MethodInfo[] GetStaticMethods(this Type type) { Check(type); return type.GetMethods(StaticMembers); }

        // Private instance members only: the object-field helpers of the extension set.
        public static FieldInfo GetPrivateInstanceField(this Type type, string name) { Check(type); return type.GetField(name, BindingFlags.Instance | BindingFlags.NonPublic); }
        public static PropertyInfo GetPrivateInstanceProperty(this Type type, string name) { Check(type); return type.GetProperty(name, BindingFlags.Instance | BindingFlags.NonPublic); }
        public static MethodInfo GetPrivateInstanceMethod(this Type type, string name) { Check(type); return type.GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic); }

        public static bool GetIsAbstract(this Type type) { Check(type); return type.IsAbstract; }
        public static bool GetIsClass(this Type type) { Check(type); return type.IsClass; }
        public static bool GetIsEnum(this Type type) { Check(type); return type.IsEnum; }
        public static Type GetBaseType(this Type type) { Check(type); return type.BaseType; }
        public static Assembly GetAssembly(this Type type) { Check(type); return type.Assembly; }
        public static ConstructorInfo GetConstructor(this Type type, Type[] parameterTypes) { Check(type); return type.GetConstructor(parameterTypes); }
        public static bool IsAssignableFrom(this Type type, Type other) { Check(type); return type.IsAssignableFrom(other); }
        public static Type GetInterface(this Type type, string name) { Check(type); return type.GetInterface(name); }
        public static Type[] GetInterfaces(this Type type) { Check(type); return type.GetInterfaces(); }

        public static bool IsSubclassOf(this Type type, Type other) { Check(type); return type.IsSubclassOf(other); }

        public static bool Implements(this Type type, string interfaceName) { Check(type); return type.GetInterface(interfaceName) != null; }
        public static bool Implements(this Type type, Type interfaceType) { Check(type); return type.GetInterface(interfaceType.Name) != null; }
        public static bool Implements<T>(this Type type) { return Implements(type, typeof(T)); }

        public static object[] GetCustomAttributes(this Type type, Type attributeType, bool inherit) { Check(type); return type.GetCustomAttributes(attributeType, inherit); }
        public static T[] GetCustomAttributes<T>(this Type type, bool inherit) where T : Attribute { Check(type); return (T[])type.GetCustomAttributes(typeof(T), inherit); }
        public static FieldInfo[] GetFields(this Type type) { Check(type); return type.GetFields(); }
        public static FieldInfo GetField(this Type type, string name) { Check(type); return type.GetField(name); }
    }

    public static class AssemblyExtensions
    {
        public static Type[] GetTypes(this Assembly assembly) { return assembly.GetTypes(); }

        // Null for a missing name, never an error.
        public static Type GetType(this Assembly assembly, string name, bool ignoreCase)
        {
            if (assembly == null)
                throw new NullReferenceException();
            return assembly.GetType(name, false, ignoreCase);
        }

        public static object[] GetCustomAttributes(this Assembly assembly, bool inherit) { return assembly.GetCustomAttributes(inherit); }
        public static object[] GetCustomAttributes(this Assembly assembly, Type attributeType) { return assembly.GetCustomAttributes(attributeType, true); }
        public static T[] GetCustomAttributes<T>(this Assembly assembly) where T : Attribute { return (T[])assembly.GetCustomAttributes(typeof(T), true); }
        public static string GetLocation(this Assembly assembly) { return assembly.Location; }

        // Where the assembly comes from, as text; never raises for the kinds of error an
        // assembly's location can give.
        public static string GetLocationInfo(this Assembly assembly)
        {
            try
            {
                if (assembly.GlobalAssemblyCache)
                    return TolvarToolsTexts.LocationGlobalAssemblyCache;
                if (assembly is System.Reflection.Emit.AssemblyBuilder || assembly.GetType().FullName == TolvarToolsTexts.AssemblyBuilderTypeName)
                    return TolvarToolsTexts.LocationDynamicAssembly;
                return assembly.Location;
            }
            catch (NotSupportedException)
            {
                return TolvarToolsTexts.LocationDynamicAssembly;
            }
            catch (TargetInvocationException e)
            {
                return TolvarToolsTexts.LocationUnavailablePrefix + e.Message + TolvarToolsTexts.LocationUnavailableSuffix;
            }
            catch (ArgumentException e)
            {
                return TolvarToolsTexts.LocationUnavailablePrefix + e.Message + TolvarToolsTexts.LocationUnavailableSuffix;
            }
            catch (SecurityException)
            {
                return TolvarToolsTexts.LocationPermissionDenied;
            }
            catch (MethodAccessException)
            {
                return TolvarToolsTexts.LocationPermissionDenied;
            }
        }
    }

    public static class MethodInfoExtensions
    {
        public static object Invoke(this MethodBase method, object target, object[] arguments)
        {
            return method.Invoke(target, BindingFlags.InvokeMethod, null, arguments, CultureInfo.InvariantCulture);
        }

        public static object[] GetCustomAttributes(this MemberInfo member, Type attributeType, bool inherit) { return member.GetCustomAttributes(attributeType, inherit); }
        public static T[] GetCustomAttributes<T>(this MemberInfo member, bool inherit) where T : Attribute { return (T[])member.GetCustomAttributes(typeof(T), inherit); }
        public static bool HasCustomAttribute(this MemberInfo member, Type attributeType, bool inherit) { return member.GetCustomAttributes(attributeType, inherit).Length > 0; }
        public static bool HasCustomAttribute<T>(this MemberInfo member, bool inherit) where T : Attribute { return HasCustomAttribute(member, typeof(T), inherit); }

        public static T GetCustomAttribute<T>(this MemberInfo member, bool inherit) where T : Attribute
        {
            object[] found = member.GetCustomAttributes(typeof(T), inherit);
            return found.Length > 0 ? (T)found[0] : null;
        }
    }

    public static class PropertyInfoExtensions
    {
        public static void SetValue(this PropertyInfo property, object target, object value, object[] index)
        {
            property.SetValue(target, value, BindingFlags.SetProperty, null, index, CultureInfo.InvariantCulture);
        }

        public static MethodInfo GetGetMethod(this PropertyInfo property) { return property.GetGetMethod(); }
        public static MethodInfo GetSetMethod(this PropertyInfo property) { return property.GetSetMethod(); }
    }

    public static class EnumExtensions
    {
        // The first T on the enumeration's field named as the value (inherited ones not searched).
        public static T GetAttribute<T>(this Enum value) where T : Attribute
        {
            FieldInfo field = value.GetType().GetField(value.ToString(), BindingFlags.Public | BindingFlags.Static);
            if (field == null)
                return null;
            object[] found = field.GetCustomAttributes(typeof(T), false);
            return found.Length > 0 ? (T)found[0] : null;
        }
    }
}
