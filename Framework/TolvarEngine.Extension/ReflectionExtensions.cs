using System;
using System.Reflection;
using Tools = TolvarTools;

namespace TolvarEngine.Extension
{
    // Reflection helpers of the extension set; each forwards to TolvarTools, which fixes the
    // member-lookup sets once.
    public static class AssemblyExtension
    {
        public static Type[] GetTypesExt(this Assembly assembly) { return Tools.AssemblyExtensions.GetTypes(assembly); }
        public static string GetLocationExt(this Assembly assembly) { return Tools.AssemblyExtensions.GetLocation(assembly); }
        public static Type GetTypeExt(this Assembly assembly, string name, bool ignoreCase) { return Tools.AssemblyExtensions.GetType(assembly, name, ignoreCase); }
        public static object[] GetCustomAttributesExt(this Assembly assembly, Type attributeType) { return Tools.AssemblyExtensions.GetCustomAttributes(assembly, attributeType); }
        public static T[] GetCustomAttributesExt<T>(this Assembly assembly) where T : Attribute { return Tools.AssemblyExtensions.GetCustomAttributes<T>(assembly); }
        public static string GetLocationInfoExt(this Assembly assembly) { return Tools.AssemblyExtensions.GetLocationInfo(assembly); }
    }

    public static class FieldInfoExtension
    {
        public static object[] GetCustomAttributesExt(this FieldInfo field, Type attributeType, bool inherit) { return Tools.MethodInfoExtensions.GetCustomAttributes(field, attributeType, inherit); }
        public static T[] GetCustomAttributesExt<T>(this FieldInfo field, bool inherit) where T : Attribute { return Tools.MethodInfoExtensions.GetCustomAttributes<T>(field, inherit); }
        public static bool HasCustomAttributeExt(this FieldInfo field, Type attributeType, bool inherit) { return Tools.MethodInfoExtensions.HasCustomAttribute(field, attributeType, inherit); }
        public static bool HasCustomAttributeExt<T>(this FieldInfo field, bool inherit) where T : Attribute { return Tools.MethodInfoExtensions.HasCustomAttribute<T>(field, inherit); }
        public static T GetCustomAttributeExt<T>(this FieldInfo field, bool inherit) where T : Attribute { return Tools.MethodInfoExtensions.GetCustomAttribute<T>(field, inherit); }
    }

    public static class MethodInfoExtension
    {
        public static object[] GetCustomAttributesExt(this MethodInfo method, Type attributeType, bool inherit) { return Tools.MethodInfoExtensions.GetCustomAttributes(method, attributeType, inherit); }
        public static T[] GetCustomAttributesExt<T>(this MethodInfo method, bool inherit) where T : Attribute { return Tools.MethodInfoExtensions.GetCustomAttributes<T>(method, inherit); }
        public static bool HasCustomAttributeExt(this MethodInfo method, Type attributeType, bool inherit) { return Tools.MethodInfoExtensions.HasCustomAttribute(method, attributeType, inherit); }
        public static bool HasCustomAttributeExt<T>(this MethodInfo method, bool inherit) where T : Attribute { return Tools.MethodInfoExtensions.HasCustomAttribute<T>(method, inherit); }
        public static T GetCustomAttributeExt<T>(this MethodInfo method, bool inherit) where T : Attribute { return Tools.MethodInfoExtensions.GetCustomAttribute<T>(method, inherit); }
        public static object InvokeExt(this MethodInfo method, object target, params object[] arguments) { return Tools.MethodInfoExtensions.Invoke(method, target, arguments); }
    }

    public static class PropertyInfoExtension
    {
        public static void SetValueExt(this PropertyInfo property, object target, object value, object[] index) { Tools.PropertyInfoExtensions.SetValue(property, target, value, index); }
        public static MethodInfo GetGetMethodExt(this PropertyInfo property) { return Tools.PropertyInfoExtensions.GetGetMethod(property); }
        public static MethodInfo GetSetMethodExt(this PropertyInfo property) { return Tools.PropertyInfoExtensions.GetSetMethod(property); }
    }

    // Private instance members by name; a missing member raises the null-reference error.
    public static class ObjectExtension
    {
        public static T GetPrivateFieldExt<T>(this object target, string name) { return (T)Tools.TypeExtensions.GetPrivateInstanceField(target.GetType(), name).GetValue(target); }
        public static void SetPrivateFieldExt(this object target, string name, object value) { Tools.TypeExtensions.GetPrivateInstanceField(target.GetType(), name).SetValue(target, value); }
        public static T GetPrivatePropertyExt<T>(this object target, string name) { return (T)Tools.TypeExtensions.GetPrivateInstanceProperty(target.GetType(), name).GetValue(target, null); }
        public static void SetPrivatePropertyExt(this object target, string name, object value) { Tools.TypeExtensions.GetPrivateInstanceProperty(target.GetType(), name).SetValue(target, value, null); }
        public static T CallPrivateMethodExt<T>(this object target, string name, params object[] arguments) { return (T)Tools.TypeExtensions.GetPrivateInstanceMethod(target.GetType(), name).Invoke(target, arguments); }
    }

    public static class TypeExtensions
    {
        public static PropertyInfo GetInstancePropertyExt(this Type type, string name, bool ignoreCase) { return Tools.TypeExtensions.GetInstanceProperty(type, name, ignoreCase); }
        public static PropertyInfo[] GetInstancePropertiesExt(this Type type) { return Tools.TypeExtensions.GetInstanceProperties(type); }
        public static MethodInfo GetInstanceMethodExt(this Type type, string name, bool ignoreCase) { return Tools.TypeExtensions.GetInstanceMethod(type, name, ignoreCase); }
        public static MethodInfo[] GetInstanceMethodsExt(this Type type) { return Tools.TypeExtensions.GetInstanceMethods(type); }
        public static PropertyInfo GetStaticPropertyExt(this Type type, string name, bool ignoreCase) { return Tools.TypeExtensions.GetStaticProperty(type, name, ignoreCase); }
        public static PropertyInfo[] GetStaticPropertiesExt(this Type type) { return Tools.TypeExtensions.GetStaticProperties(type); }
        public static MethodInfo GetStaticMethodExt(this Type type, string name, bool ignoreCase) { return Tools.TypeExtensions.GetStaticMethod(type, name, ignoreCase); }
        public static MethodInfo[] GetStaticMethodsExt(this Type type) { return Tools.TypeExtensions.GetStaticMethods(type); }
        public static FieldInfo[] GetFieldsExt(this Type type) { return Tools.TypeExtensions.GetFields(type); }
        public static FieldInfo GetFieldExt(this Type type, string name) { return Tools.TypeExtensions.GetField(type, name); }
        public static bool GetIsAbstractExt(this Type type) { return Tools.TypeExtensions.GetIsAbstract(type); }
        public static bool GetIsClassExt(this Type type) { return Tools.TypeExtensions.GetIsClass(type); }
        public static bool GetIsEnumExt(this Type type) { return Tools.TypeExtensions.GetIsEnum(type); }
        public static Type GetBaseTypeExt(this Type type) { return Tools.TypeExtensions.GetBaseType(type); }
        public static Assembly GetAssemblyExt(this Type type) { return Tools.TypeExtensions.GetAssembly(type); }
        public static Type[] GetInterfacesExt(this Type type) { return Tools.TypeExtensions.GetInterfaces(type); }
        public static ConstructorInfo GetConstructorExt(this Type type, Type[] parameterTypes) { return Tools.TypeExtensions.GetConstructor(type, parameterTypes); }
        public static bool IsAssignableFromExt(this Type type, Type other) { return Tools.TypeExtensions.IsAssignableFrom(type, other); }
        public static bool IsSubclassOfExt(this Type type, Type other) { return Tools.TypeExtensions.IsSubclassOf(type, other); }
        public static Type GetInterfaceExt(this Type type, string name) { return Tools.TypeExtensions.GetInterface(type, name); }
        public static bool ImplementsExt(this Type type, string interfaceName) { return Tools.TypeExtensions.Implements(type, interfaceName); }
        public static bool ImplementsExt(this Type type, Type interfaceType) { return Tools.TypeExtensions.Implements(type, interfaceType); }
        public static bool ImplementsExt<T>(this Type type) { return Tools.TypeExtensions.Implements<T>(type); }
        public static object[] GetCustomAttributesExt(this Type type, Type attributeType, bool inherit) { return Tools.TypeExtensions.GetCustomAttributes(type, attributeType, inherit); }
        public static T[] GetCustomAttributesExt<T>(this Type type, bool inherit) where T : Attribute { return Tools.TypeExtensions.GetCustomAttributes<T>(type, inherit); }
    }
}
