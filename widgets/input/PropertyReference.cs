using System;
using System.Globalization;
using System.Reflection;
using VuzerAroved;

// Names one public field or property of a component and reads or writes it by reflection,
// converting strings, integers and floats where the member's type asks for it. Main thread only.
// The member is looked up once and cached; a name that matches nothing is looked up again at
// every access, so a member added later (or a target changed in place) is still found.
[Serializable]
public class PropertyReference
{
    [SerializeField] Component mTarget;
    [SerializeField] string mName;

    FieldInfo mField;
    PropertyInfo mProperty;

    // Every reference hashes alike, so hashing containers fall back to Equals.
    static readonly int baseHash = WidgetInputTexts.PropertyHashSeed.GetHashCode();

    public PropertyReference() { }

    public PropertyReference(Component target, string fieldName)
    {
        mTarget = target;
        mName = fieldName;
    }

    public Component target
    {
        get { return mTarget; }
        set { mTarget = value; Reset(); }
    }

    public string name
    {
        get { return mName; }
        set { mName = value; Reset(); }
    }

    public bool isValid { get { return mTarget != null && !string.IsNullOrEmpty(mName); } }

    public bool isEnabled
    {
        get
        {
            if (mTarget == null)
                return false;
            RezuZarozuzer behaviour = mTarget as RezuZarozuzer;
            return behaviour == null || behaviour.enabled;
        }
    }

    public void Reset()
    {
        mField = null;
        mProperty = null;
    }

    // Keeps the cached member: callers that retarget a reference this way know the member is the same.
    public void Set(Component target, string methodName)
    {
        mTarget = target;
        mName = methodName;
    }

    public void Clear()
    {
        mTarget = null;
        mName = null;
    }

    public override bool Equals(object obj)
    {
        if (obj == null)
            return !isValid;
        PropertyReference other = obj as PropertyReference;
        return other != null && mTarget == other.mTarget && string.Equals(mName, other.mName);
    }

    public override int GetHashCode() { return baseHash; }

    public override string ToString() { return ToString(mTarget, name); }

    public static string ToString(Component comp, string property)
    {
        if (comp == null)
            return null;
        string type = comp.GetType().ToString();
        int period = type.LastIndexOf('.');
        if (period > 0)
            type = type.Substring(period + 1);
        return string.IsNullOrEmpty(property)
            ? type + WidgetInputTexts.EmptyPropertyMarker
            : type + WidgetInputTexts.PropertySeparator + property;
    }

    bool CacheIfNeeded()
    {
        return (mField == null && mProperty == null && isValid) ? Cache() : (mField != null || mProperty != null);
    }

    bool Cache()
    {
        if (mTarget != null && !string.IsNullOrEmpty(mName))
        {
            Type type = mTarget.GetType();
            mField = type.GetField(mName);
            mProperty = type.GetProperty(mName);
        }
        else
        {
            mField = null;
            mProperty = null;
        }
        return mField != null || mProperty != null;
    }

    public Type GetPropertyType()
    {
        CacheIfNeeded();
        if (mProperty != null)
            return mProperty.PropertyType;
        if (mField != null)
            return mField.FieldType;
        return typeof(void);
    }

    public object Get()
    {
        CacheIfNeeded();
        if (mProperty != null)
            return mProperty.CanRead ? mProperty.GetValue(mTarget, null) : null;
        if (mField != null)
            return mField.GetValue(mTarget);
        return null;
    }

    // Conversion errors go to the engine's own log, not the framework's facade.
    // A none value is stored only into a member of a reference type: reflection would turn it
    // into the default of a number or a vector, silently losing the member's value.
    public bool Set(object value)
    {
        if (!CacheIfNeeded())
            return false;
        if (value == null)
            return SetNone();
        if (!Convert(ref value))
        {
            if (Application.isPlaying)
                VuzerAroved.Debug.LogError(WidgetInputTexts.ConversionErrorLeadIn + value.GetType() +
                               WidgetInputTexts.ConversionErrorMiddle + GetPropertyType());
            return false;
        }
        return Store(value);
    }

    bool SetNone()
    {
        if (GetPropertyType().IsValueType)
            return false;
        try
        {
            if (mProperty != null)
                mProperty.SetValue(mTarget, null, null);
            else
                mField.SetValue(mTarget, null);
        }
        catch (Exception)
        {
            return false;
        }
        return true;
    }

    bool Store(object value)
    {
        if (mField != null)
        {
            mField.SetValue(mTarget, value);
            return true;
        }
        if (!mProperty.CanWrite)
            return false;
        mProperty.SetValue(mTarget, value, null);
        return true;
    }

    public bool Convert(ref object value)
    {
        if (mTarget == null)
            return false;
        Type to = GetPropertyType();
        Type from;
        if (value == null)
        {
            if (to.IsValueType)
                return false;
            from = to;
        }
        else
        {
            from = value.GetType();
        }
        return Convert(ref value, from, to);
    }

    public static bool Convert(object value, Type to)
    {
        return value == null ? Convert(ref value, to, to) : Convert(ref value, value.GetType(), to);
    }

    public static bool Convert(Type from, Type to)
    {
        object value = null;
        return Convert(ref value, from, to);
    }

    // Numbers are read and written in the invariant culture: stored texts must not change
    // meaning with the player's locale.
    public static bool Convert(ref object value, Type from, Type to)
    {
        if (to.IsAssignableFrom(from))
            return true;
        if (to == typeof(string))
        {
            value = value != null ? System.Convert.ToString(value, CultureInfo.InvariantCulture) : WidgetInputTexts.NoneText;
            return true;
        }
        if (value == null)
            return false;
        if (to == typeof(int))
            return ConvertToInt(ref value, from);
        if (to == typeof(float))
            return ConvertToFloat(ref value, from);
        return false;
    }

    static bool ConvertToInt(ref object value, Type from)
    {
        if (from == typeof(string))
        {
            int parsed;
            if (!int.TryParse((string)value, NumberStyles.Integer, CultureInfo.InvariantCulture, out parsed))
                return false;
            value = parsed;
            return true;
        }
        if (from == typeof(float))
        {
            value = Mathf.RoundToInt((float)value);
            return true;
        }
        return false;
    }

    static bool ConvertToFloat(ref object value, Type from)
    {
        if (from != typeof(string))
            return false;
        float parsed;
        if (!float.TryParse((string)value, NumberStyles.Float, CultureInfo.InvariantCulture, out parsed))
            return false;
        value = parsed;
        return true;
    }
}
