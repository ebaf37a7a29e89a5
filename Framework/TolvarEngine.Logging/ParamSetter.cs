using System;
using System.Globalization;
using System.Reflection;
using LoggingFramework;
using TolvarTools;

namespace TolvarEngine
{
    // Setting one Param on a live object by reflection: a writable property of the name (case
    // ignored), else a one-argument adder (the name or "Add" + the name). Every problem is an
    // internal diagnostic and the parameter is skipped, except a text the conversion refuses by
    // raising: that raises on, naming the parameter, and ends the configuration pass the way an
    // appender type that cannot be made does (a layout or filter still catches it and is left out).
    public partial class Param
    {
        static readonly Type declaringType = typeof(Param);

        // The most derived instance property of the name (case ignored), public or not: a
        // property hidden by a "new" one in a subclass is not an ambiguity.
        internal static PropertyInfo FindProperty(Type type, string name)
        {
            const BindingFlags flags = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.IgnoreCase | BindingFlags.DeclaredOnly;
            for (Type current = type; current != null; current = current.BaseType)
            {
                PropertyInfo found = current.GetProperty(name, flags);
                if (found != null)
                    return found;
            }
            return null;
        }

        public void SetOnTarget(object target, ILoggerRepository repository)
        {
            Type targetType = target.GetType();
            Type requiredType = null;
            PropertyInfo property = FindProperty(targetType, name);
            MethodInfo adder = null;
            if (property != null && property.CanWrite)
            {
                requiredType = property.PropertyType;
            }
            else
            {
                property = null;
                adder = DerudEditorConfigurator.FindMethodInfo(targetType, name);
                if (adder != null)
                    requiredType = adder.GetParameters()[0].ParameterType;
            }
            if (requiredType == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.NoSuchMember, name, target));
                return;
            }
            if (value != null)
            {
                Type convertTo = requiredType;
                Type secondTarget = null;
                if (!string.IsNullOrEmpty(type))
                {
                    try
                    {
                        Type subType = TypeRegistry.Resolve(type);
                        LogLog.Debug(declaringType, string.Format(ConfigurationTexts.ParamSubtype, name, subType.FullName));
                        if (requiredType.IsAssignableFrom(subType))
                        {
                            convertTo = subType;
                        }
                        else if (OptionConverter.CanConvertTypeTo(subType, requiredType))
                        {
                            convertTo = subType;
                            secondTarget = requiredType;
                        }
                        else
                        {
                            LogLog.Error(declaringType, string.Format(ConfigurationTexts.SubtypeNotAccepted, subType.FullName, name, requiredType.FullName));
                        }
                    }
                    catch (Exception e)
                    {
                        LogLog.Error(declaringType, string.Format(ConfigurationTexts.UnknownSubtype, type), e);
                    }
                }
                object converted;
                try
                {
                    converted = ConvertStringTo(convertTo, value, repository);
                    if (converted != null && secondTarget != null)
                    {
                        LogLog.Debug(declaringType, string.Format(ConfigurationTexts.SecondConversion, converted.GetType().Name, secondTarget.Name));
                        converted = OptionConverter.ConvertTypeTo(converted, secondTarget);
                    }
                }
                catch (Exception e)
                {
                    throw new LogException(string.Format(ConfigurationTexts.BadValue, value, name, convertTo.FullName, e.Message), e);
                }
                if (converted != null)
                    Assign(target, property, adder, converted);
                else
                    LogLog.Warn(declaringType, string.Format(ConfigurationTexts.NoValue, name, target, value));
                return;
            }
            object created;
            if (requiredType == typeof(string) && !HasAttributesOrElements())
                created = string.Empty;
            else
                created = CreateParamObject(IsTypeConstructible(requiredType) ? requiredType : null, requiredType);
            if (created == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.NoObject, name));
                return;
            }
            Assign(target, property, adder, created);
        }

        void Assign(object target, PropertyInfo property, MethodInfo adder, object converted)
        {
            try
            {
                if (property != null)
                {
                    LogLog.Debug(declaringType, string.Format(ConfigurationTexts.SettingProperty, property.Name, converted.GetType().Name, converted));
                    property.SetValue(target, converted, BindingFlags.SetProperty, null, null, CultureInfo.InvariantCulture);
                }
                else
                {
                    LogLog.Debug(declaringType, string.Format(ConfigurationTexts.CallingAdder, adder.Name, converted.GetType().Name, converted));
                    adder.Invoke(target, BindingFlags.InvokeMethod, null, new[] { converted }, CultureInfo.InvariantCulture);
                }
            }
            catch (TargetInvocationException e)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.AssignFailed, name, target, converted), e.InnerException);
            }
        }

        public static object ConvertStringTo(Type type, string text, ILoggerRepository repository)
        {
            if (type == typeof(Level))
            {
                Hierarchy hierarchy = repository as Hierarchy;
                Level level = hierarchy != null ? hierarchy.LevelMap[text] : null;
                if (level == null)
                    LogLog.Error(declaringType, string.Format(ConfigurationTexts.UnknownLevel, text));
                return level;
            }
            return OptionConverter.ConvertStringTo(type, text);
        }

        public object CreateParamObject(Type defaultType, Type constraint)
        {
            Type objectType;
            if (!string.IsNullOrEmpty(type))
            {
                try
                {
                    objectType = TypeRegistry.Resolve(type);
                }
                catch (Exception e)
                {
                    LogLog.Error(declaringType, string.Format(ConfigurationTexts.UnknownSubtype, type), e);
                    return null;
                }
            }
            else if (defaultType == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.NoTypeToCreate, constraint.FullName));
                return null;
            }
            else
            {
                objectType = defaultType;
            }
            bool convert = false;
            if (constraint != null && !constraint.IsAssignableFrom(objectType))
            {
                if (OptionConverter.CanConvertTypeTo(objectType, constraint))
                {
                    convert = true;
                }
                else
                {
                    LogLog.Error(declaringType, string.Format(ConfigurationTexts.NotOfKind, objectType.FullName, constraint.FullName));
                    return null;
                }
            }
            object created = null;
            try
            {
                created = Activator.CreateInstance(objectType);
            }
            catch (Exception e)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.CannotCreate, objectType.FullName, e.Message), e);
            }
            IOptionHandler handler = created as IOptionHandler;
            if (handler != null)
                handler.ActivateOptions();
            return convert && created != null ? OptionConverter.ConvertTypeTo(created, constraint) : created;
        }

        public static bool IsTypeConstructible(Type type)
        {
            if (type == null || !type.IsClass || type.IsAbstract)
                return false;
            ConstructorInfo constructor = type.GetConstructor(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance, null, Type.EmptyTypes, null);
            return constructor != null && !constructor.IsAbstract && !constructor.IsPrivate;
        }
    }

    public partial class AppenderConfig
    {
        static readonly Type declaringType = typeof(AppenderConfig);

        public static void SetLayoutOnAppenderInstance(IAppender appender, ILayout layout)
        {
            PropertyInfo property = Param.FindProperty(appender.GetType(), layoutPropertyName);
            if (property == null || !property.CanWrite)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.NoLayoutProperty, layoutPropertyName, layout, appender.Name));
                return;
            }
            if (!property.PropertyType.IsAssignableFrom(typeof(ILayout)))
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.LayoutNotAccepted, property.Name, appender.Name, layout));
                return;
            }
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.SettingProperty, property.Name, layout.GetType().Name, layout));
            try
            {
                property.SetValue(appender, layout, BindingFlags.SetProperty, null, null, CultureInfo.InvariantCulture);
            }
            catch (TargetInvocationException e)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.AssignFailed, property.Name, appender.Name, layout), e.InnerException);
            }
        }

        public static void AddFilterToAppenderInstance(IAppender appender, IFilter filter)
        {
            MethodInfo method = DerudEditorConfigurator.FindMethodInfo(appender.GetType(), filterMethodName);
            if (method == null)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.NoFilterMethod, filterMethodName, typeof(IFilter).FullName, filter, appender.Name));
                return;
            }
            Type parameterType = method.GetParameters()[0].ParameterType;
            if (!parameterType.IsAssignableFrom(typeof(IFilter)))
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.FilterNotAccepted, parameterType.FullName, filter, method.Name, typeof(IFilter).FullName));
                return;
            }
            LogLog.Debug(declaringType, string.Format(ConfigurationTexts.CallingAdder, method.Name, filter.GetType().Name, filter));
            try
            {
                method.Invoke(appender, BindingFlags.InvokeMethod, null, new object[] { filter }, CultureInfo.InvariantCulture);
            }
            catch (TargetInvocationException e)
            {
                LogLog.Error(declaringType, string.Format(ConfigurationTexts.AssignFailed, method.Name, appender.Name, filter), e.InnerException);
            }
        }
    }
}
