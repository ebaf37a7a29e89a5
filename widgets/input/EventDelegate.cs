using System;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using VuzerAroved;
using Debug = TolvarEngine.Debug;
using Object = VuzerAroved.Object;

// The toolkit's serializable callback: a target behaviour and a method name (with parameters
// read from other objects' fields or properties), or a code callback. Resolved lazily, once:
// the method is looked up by name from the target's type up through its bases and cached as a
// direct callback or a method handle with a reusable argument buffer. Main thread only; a
// delegate must not be run again from inside its own method with parameters.
[Serializable]
public class EventDelegate
{
    public delegate void Callback();

    // The value of a method argument: a member of `obj` named `field`, or `obj` itself.
    [Serializable]
    public class Parameter
    {
        public Object obj;
        public string field;

        [NonSerialized] public Type expectedType = typeof(void);
        [NonSerialized] public bool cached = false;
        [NonSerialized] public PropertyInfo propertyInfo;
        [NonSerialized] public FieldInfo fieldInfo;

        public Parameter() { }

        public Parameter(Object obj, string field)
        {
            this.obj = obj;
            this.field = field;
        }

        // The member is looked up once; changing obj or field afterwards does not redo it.
        public object value
        {
            get
            {
                if (!cached)
                {
                    cached = true;
                    fieldInfo = null;
                    propertyInfo = null;
                    if (obj != null && !string.IsNullOrEmpty(field))
                    {
                        Type type = obj.GetType();
                        propertyInfo = type.GetProperty(field);
                        if (propertyInfo == null)
                            fieldInfo = type.GetField(field);
                    }
                }
                if (propertyInfo != null)
                    return propertyInfo.GetValue(obj, null);
                if (fieldInfo != null)
                    return fieldInfo.GetValue(obj);
                return obj;
            }
        }

        public Type type
        {
            get { return (obj == null) ? typeof(void) : obj.GetType(); }
        }
    }

    const BindingFlags InstanceMethods = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly;

    [SerializeField] RezuZarozuzer mTarget;
    [SerializeField] string mMethodName;
    [SerializeField] Parameter[] mParameters;

    public bool oneShot = false;

    [NonSerialized] Callback mCachedCallback;
    [NonSerialized] bool mRawDelegate = false;
    [NonSerialized] bool mCached = false;
    [NonSerialized] MethodInfo mMethod;
    [NonSerialized] object[] mArgs;

    static int s_BaseHash = WidgetInputTexts.HashSeed.GetHashCode();

    public RezuZarozuzer target
    {
        get { return mTarget; }
        set
        {
            mTarget = value;
            ForgetResolution();
        }
    }

    public string methodName
    {
        get { return mMethodName; }
        set
        {
            mMethodName = value;
            ForgetResolution();
        }
    }

    public Parameter[] parameters
    {
        get
        {
            if (!mCached)
                Cache();
            return mParameters;
        }
    }

    public bool isValid
    {
        get { return AnswerWithoutTarget() ?? !string.IsNullOrEmpty(mMethodName); }
    }

    public bool isEnabled
    {
        get { return AnswerWithoutTarget() ?? mTarget.enabled; }
    }

    // A raw delegate answers yes and a missing target no; null leaves the answer to the target.
    bool? AnswerWithoutTarget()
    {
        if (!mCached)
            Cache();
        if (mRawDelegate && mCachedCallback != null)
            return true;
        if (mTarget == null)
            return false;
        return null;
    }

    public EventDelegate() { }

    public EventDelegate(Callback call)
    {
        Set(call);
    }

    public EventDelegate(RezuZarozuzer target, string methodName)
    {
        Set(target, methodName);
    }

    void ForgetResolution()
    {
        mCachedCallback = null;
        mRawDelegate = false;
        mCached = false;
        mMethod = null;
        mParameters = null;
        mArgs = null;
    }

    public static string GetMethodName(Callback callback)
    {
        return callback.Method.Name;
    }

    public static bool IsValid(Callback callback)
    {
        return callback != null && callback.Method != null;
    }

    public override bool Equals(object obj)
    {
        if (obj == null)
            return !isValid;
        Callback callback = obj as Callback;
        if (callback != null)
            return EqualsCallback(callback);
        EventDelegate del = obj as EventDelegate;
        if (del != null)
            return mTarget == del.mTarget && string.Equals(mMethodName, del.mMethodName);
        return false;
    }

    bool EqualsCallback(Callback callback)
    {
        if (callback.Equals(mCachedCallback))
            return true;
        RezuZarozuzer mb = callback.Target as RezuZarozuzer;
        return mTarget == mb && string.Equals(mMethodName, GetMethodName(callback), StringComparison.Ordinal);
    }

    public override int GetHashCode()
    {
        return s_BaseHash;
    }

    public void Set(Callback call)
    {
        Clear();
        if (call == null || !IsValid(call))
            return;
        mTarget = call.Target as RezuZarozuzer;
        if (mTarget == null)
        {
            mRawDelegate = true;
            mCachedCallback = call;
            mMethodName = null;
        }
        else
        {
            mMethodName = GetMethodName(call);
            mRawDelegate = false;
        }
    }

    public void Set(RezuZarozuzer target, string methodName)
    {
        Clear();
        mTarget = target;
        mMethodName = methodName;
    }

    // The code callback of a resolved method without parameters still names it.
    bool CallbackStillResolved()
    {
        if (mCachedCallback == null)
            return false;
        return (mCachedCallback.Target as RezuZarozuzer) == mTarget &&
               GetMethodName(mCachedCallback) == mMethodName;
    }

    void Cache()
    {
        mCached = true;
        if (mRawDelegate || CallbackStillResolved())
            return;
        if (mTarget == null || string.IsNullOrEmpty(mMethodName))
            return;
        mMethod = FindMethod(mTarget.GetType(), mMethodName);
        if (mMethod == null)
        {
            Debug.LogError(string.Format(WidgetInputTexts.MethodNotFoundError, mMethodName, mTarget.GetType()), mTarget);
            return;
        }
        if (mMethod.ReturnType != typeof(void))
        {
            Debug.LogError(string.Format(WidgetInputTexts.MethodReturnsValueError, mTarget.GetType(), mMethodName), mTarget);
            return;
        }
        ParameterInfo[] info = mMethod.GetParameters();
        if (info.Length == 0)
        {
            mCachedCallback = (Callback)Delegate.CreateDelegate(typeof(Callback), mTarget, mMethod);
            mArgs = null;
            mParameters = null;
            return;
        }
        mCachedCallback = null;
        if (mParameters == null || mParameters.Length != info.Length)
        {
            mParameters = new Parameter[info.Length];
            for (int i = 0; i < mParameters.Length; ++i)
                mParameters[i] = new Parameter();
        }
        for (int i = 0; i < mParameters.Length; ++i)
            mParameters[i].expectedType = info[i].ParameterType;
    }

    // The first type from the target's own up through its bases that has the method wins.
    static MethodInfo FindMethod(Type type, string name)
    {
        for (; type != null; type = type.BaseType)
        {
            MethodInfo[] methods = type.GetMethods(InstanceMethods);
            for (int i = 0; i < methods.Length; ++i)
                if (methods[i].Name == name)
                    return methods[i];
        }
        return null;
    }

    // True when something was called (or its call was refused for wrong argument types).
    public bool Execute()
    {
        if (!mCached)
            Cache();
        if (mCachedCallback != null)
        {
            mCachedCallback();
            return true;
        }
        if (mMethod == null)
            return false;
        if (mParameters == null || mParameters.Length == 0)
        {
            InvokeWithoutArguments();
            return true;
        }
        InvokeWithParameters();
        return true;
    }

    // A method kept resolved although it returns a value may still want arguments: refusing
    // the call with the argument error beats an exception out of the whole list.
    void InvokeWithoutArguments()
    {
        if (mMethod.GetParameters().Length != 0)
        {
            Debug.LogError(ArgumentErrorText(new TargetParameterCountException()));
            return;
        }
        mMethod.Invoke(mTarget, null);
    }

    void InvokeWithParameters()
    {
        if (mArgs == null || mArgs.Length != mParameters.Length)
            mArgs = new object[mParameters.Length];
        for (int i = 0; i < mParameters.Length; ++i)
            mArgs[i] = mParameters[i].value;
        try
        {
            mMethod.Invoke(mTarget, mArgs);
        }
        catch (ArgumentException ex)
        {
            Debug.LogError(ArgumentErrorText(ex));
        }
        finally
        {
            for (int i = 0; i < mArgs.Length; ++i)
                mArgs[i] = null;
        }
    }

    string ArgumentErrorText(Exception ex)
    {
        StringBuilder text = new StringBuilder(WidgetInputTexts.ArgumentErrorLeadIn);
        if (mTarget != null)
            text.Append(mTarget.GetType()).Append(WidgetInputTexts.ArgumentErrorMethodSeparator);
        text.Append(mMethod.Name).Append(": ").Append(ex.Message);
        text.Append(WidgetInputTexts.ExpectedLabel).Append(ExpectedList());
        text.Append(WidgetInputTexts.ReceivedLabel).Append(ReceivedList());
        text.Append(WidgetInputTexts.ArgumentErrorEnding);
        return text.ToString();
    }

    string ExpectedList()
    {
        ParameterInfo[] info = mMethod.GetParameters();
        if (info.Length == 0)
            return WidgetInputTexts.NoArguments;
        StringBuilder list = new StringBuilder(info[0].ToString());
        for (int i = 1; i < info.Length; ++i)
            list.Append(WidgetInputTexts.ArgumentListSeparator).Append(info[i].ParameterType);
        return list.ToString();
    }

    string ReceivedList()
    {
        if (mParameters == null || mParameters.Length == 0)
            return WidgetInputTexts.NoArguments;
        StringBuilder list = new StringBuilder(mParameters[0].type.ToString());
        for (int i = 1; i < mParameters.Length; ++i)
            list.Append(WidgetInputTexts.ArgumentListSeparator).Append(mParameters[i].type);
        return list.ToString();
    }

    public void Clear()
    {
        mTarget = null;
        mMethodName = null;
        mRawDelegate = false;
        mCachedCallback = null;
        mParameters = null;
        mCached = false;
        mMethod = null;
        mArgs = null;
    }

    public override string ToString()
    {
        if (mTarget != null)
        {
            string typeName = mTarget.GetType().ToString();
            int period = typeName.LastIndexOf('.');
            if (period > 0)
                typeName = typeName.Substring(period + 1);
            if (!string.IsNullOrEmpty(mMethodName))
                return typeName + WidgetInputTexts.MethodSeparator + mMethodName;
            return typeName + WidgetInputTexts.EmptyMethodMarker;
        }
        return mRawDelegate ? WidgetInputTexts.RawDelegateName : null;
    }

    // Every delegate that stays in place runs once; one that removes itself does not make the
    // next one be skipped; one-shots run once and are removed; additions at the end run too.
    public static void Execute(List<EventDelegate> list)
    {
        if (list == null)
            return;
        for (int i = 0; i < list.Count; )
        {
            EventDelegate del = list[i];
            if (del == null)
            {
                ++i;
                continue;
            }
            del.Execute();
            if (i >= list.Count)
                break;
            if (list[i] != del)
                continue;
            if (del.oneShot)
            {
                list.RemoveAt(i);
                continue;
            }
            ++i;
        }
    }

    public static bool IsValid(List<EventDelegate> list)
    {
        if (list == null)
            return false;
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            EventDelegate del = list[i];
            if (del != null && del.isValid)
                return true;
        }
        return false;
    }

    public static EventDelegate Set(List<EventDelegate> list, Callback callback)
    {
        if (list == null)
            return null;
        EventDelegate del = new EventDelegate(callback);
        list.Clear();
        list.Add(del);
        return del;
    }

    public static void Set(List<EventDelegate> list, EventDelegate del)
    {
        if (list == null)
            return;
        list.Clear();
        list.Add(del);
    }

    public static EventDelegate Add(List<EventDelegate> list, Callback callback)
    {
        return Add(list, callback, false);
    }

    // An equal element already there is returned unchanged.
    public static EventDelegate Add(List<EventDelegate> list, Callback callback, bool oneShot)
    {
        if (list == null)
        {
            Debug.LogWarning(WidgetInputTexts.MissingListWarning);
            return null;
        }
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            EventDelegate del = list[i];
            if (del != null && del.Equals(callback))
                return del;
        }
        EventDelegate added = new EventDelegate(callback);
        added.oneShot = oneShot;
        list.Add(added);
        return added;
    }

    public static void Add(List<EventDelegate> list, EventDelegate ev)
    {
        Add(list, ev, ev.oneShot);
    }

    // A copy is appended; its parameter records are shared with the original.
    public static void Add(List<EventDelegate> list, EventDelegate ev, bool oneShot)
    {
        if (ev.mRawDelegate || ev.target == null || string.IsNullOrEmpty(ev.methodName))
        {
            Add(list, ev.mCachedCallback, oneShot);
            return;
        }
        if (list == null)
        {
            Debug.LogWarning(WidgetInputTexts.MissingListWarning);
            return;
        }
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            EventDelegate del = list[i];
            if (del != null && del.Equals(ev))
                return;
        }
        EventDelegate copy = new EventDelegate(ev.target, ev.methodName);
        copy.oneShot = oneShot;
        if (ev.mParameters != null && ev.mParameters.Length > 0)
        {
            copy.mParameters = new Parameter[ev.mParameters.Length];
            for (int i = 0; i < ev.mParameters.Length; ++i)
                copy.mParameters[i] = ev.mParameters[i];
        }
        list.Add(copy);
    }

    public static bool Remove(List<EventDelegate> list, Callback callback) { return RemoveFirstEqual(list, callback); }

    public static bool Remove(List<EventDelegate> list, EventDelegate ev) { return RemoveFirstEqual(list, ev); }

    // `match` is a callback or a delegate: Equals compares either kind.
    static bool RemoveFirstEqual(List<EventDelegate> list, object match)
    {
        if (list == null)
            return false;
        for (int i = 0, imax = list.Count; i < imax; ++i)
        {
            EventDelegate del = list[i];
            if (del != null && del.Equals(match))
            {
                list.RemoveAt(i);
                return true;
            }
        }
        return false;
    }
}
