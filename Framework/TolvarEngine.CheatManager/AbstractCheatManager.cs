using System;
using System.Globalization;
using System.IO;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngine
{
    // The developer cheat console's registry: static members carrying cheat attributes in the
    // assemblies a subclass names, checked once, shortcut keys bound to parameterless cheats,
    // and the console prefab shown and hidden. Main thread only (Start, Update and the displays'
    // callbacks). Exceptions of validations and cheats reach the caller.
    public abstract class AbstractCheatManager : MonoSingleton<AbstractCheatManager>
    {
        static ILogger myDebug;
        static readonly List<Type> supportedTypes;

        public GameObject consolePrefab;
        public bool initShortCut;
        public KeyCode firstModifierKey = KeyCode.LeftShift;
        public KeyCode secondModifierKey = KeyCode.A;
        bool cheatsSearched;
        KeyCode lastFiredKey = KeyCode.None;
        IDisplayCheat display;
        GameObject consoleInstance;
        readonly List<MethodCheat> methods = new List<MethodCheat>();
        readonly List<MethodCheat> validations = new List<MethodCheat>();
        readonly SortedDictionary<KeyCode, MethodCheat> keyCodes = new SortedDictionary<KeyCode, MethodCheat>();

        static AbstractCheatManager()
        {
            supportedTypes = new List<Type>
            {
                typeof(short), typeof(ushort), typeof(int), typeof(uint), typeof(long), typeof(ulong),
                typeof(float), typeof(string), typeof(bool),
            };
        }

        public static ILogger MyDebug { get { return myDebug; } }
        public static IList<Type> SupportedTypes { get { return supportedTypes.AsReadOnly(); } }

        public bool CheatsSearched { get { return cheatsSearched; } set { cheatsSearched = value; } }
        public IDisplayCheat Display { get { return display; } }
        public GameObject ConsoleInstance { get { return consoleInstance; } }
        public IList<MethodCheat> Methods { get { return methods.AsReadOnly(); } }
        public IDictionary<KeyCode, MethodCheat> KeyCodes { get { return keyCodes; } }

        protected override void Init() { myDebug = new LoggerDerud(); }

        public abstract List<Assembly> Assemblies { get; }

        protected virtual void Start()
        {
            if (initShortCut)
                FetchCheatsProject(!cheatsSearched);
        }

        protected virtual void Update() { CheckKeyInput(); }

        public bool InitShortCut
        {
            set
            {
                initShortCut = value;
                if (value)
                    FetchCheatsProject(!cheatsSearched);
            }
        }

        public List<MethodCheat> MethodsDisplay { get { return FilterMethodDisplay(methods); } }

        static ILogger Logger { get { return myDebug ?? (myDebug = new LoggerDerud()); } }

        public void FetchCheatsProject(bool search)
        {
            if (firstModifierKey == KeyCode.None || secondModifierKey == KeyCode.None)
                Logger.Error(CheatTexts.ModifierKeyMissing);
            if (!search)
                return;
            Discover(Assemblies);
            CheckProperties();
            CheckMethodsAndBindKeys();
            LinkValidations();
            cheatsSearched = true;
        }

        void Discover(List<Assembly> assemblies)
        {
            methods.Clear();
            if (assemblies == null)
                return;
            CheatHolders holders = new CheatHolders();
            foreach (Assembly assembly in assemblies)
            {
                if (assembly == null || !holders.MayDeclare(assembly))
                    continue;
                ReflectionUtil.IterateTypes(assembly, (a, type, error) =>
                {
                    if (error != null || type == null)
                    {
                        if (error != null)
                            Logger.Error(string.Format(CheatTexts.TypeLoadFailed, a.FullName, error.Message));
                        return;
                    }
                    DiscoverProperties(type);
                    DiscoverMethods(type);
                });
            }
        }

        // Whether an assembly can declare a cheat: a cheat attribute's type comes from the
        // attributes' own assembly or from one that references it, so an assembly that reaches
        // that assembly through none of its references holds none. The runtime's own class
        // library (installed under the folder above mscorlib's) was built before any of ours and
        // reaches none: its thousands of types were read member by member for nothing, most of
        // the start-up's reflection and megabytes of the runtime's metadata. Any other reference
        // that cannot be followed (an assembly not loaded) counts as reaching it.
        sealed class CheatHolders
        {
            readonly string attributes = typeof(CheatAttribute).Assembly.GetName().Name;
            readonly string runtimeRoot;
            readonly string classLibrary;
            // By the name of each loaded assembly, the names its assemblies of that name
            // reference; null for the runtime's own.
            readonly Dictionary<string, List<string>> references = new Dictionary<string, List<string>>();

            public CheatHolders()
            {
                string core = typeof(object).Assembly.Location;
                if (!string.IsNullOrEmpty(core))
                {
                    classLibrary = Path.GetDirectoryName(core);
                    runtimeRoot = Path.GetDirectoryName(classLibrary);
                }
                foreach (Assembly assembly in AssemblyDomain.GetAssemblies())
                {
                    string name = assembly.GetName().Name;
                    List<string> names;
                    if (!references.TryGetValue(name, out names))
                        references[name] = names = new List<string>();
                    if (names == null)
                        continue;
                    if (IsRuntimeOwn(assembly))
                    {
                        references[name] = null;
                        continue;
                    }
                    foreach (AssemblyName reference in assembly.GetReferencedAssemblies())
                        names.Add(reference.Name);
                }
            }

            bool IsRuntimeOwn(Assembly assembly)
            {
                if (runtimeRoot == null || assembly.IsDynamic)
                    return false;
                string location = assembly.Location;
                return !string.IsNullOrEmpty(location) && location.StartsWith(runtimeRoot + Path.DirectorySeparatorChar, StringComparison.Ordinal);
            }

            bool IsRuntimeOwn(string name)
            {
                return classLibrary != null && (System.IO.File.Exists(Path.Combine(classLibrary, name + ".dll")) ||
                                                System.IO.File.Exists(Path.Combine(Path.Combine(classLibrary, "Facades"), name + ".dll")));
            }

            public bool MayDeclare(Assembly assembly)
            {
                HashSet<string> seen = new HashSet<string>();
                Queue<string> next = new Queue<string>();
                next.Enqueue(assembly.GetName().Name);
                while (next.Count > 0)
                {
                    string name = next.Dequeue();
                    if (name == attributes)
                        return true;
                    if (!seen.Add(name))
                        continue;
                    List<string> names;
                    if (!references.TryGetValue(name, out names))
                    {
                        if (IsRuntimeOwn(name))
                            continue;
                        return true;
                    }
                    if (names != null)
                    {
                        foreach (string referenced in names)
                            next.Enqueue(referenced);
                    }
                }
                return false;
            }
        }

        void DiscoverProperties(Type type)
        {
            foreach (PropertyInfo property in type.GetProperties(BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
            {
                foreach (CheatAttribute attribute in property.GetCustomAttributes(typeof(CheatAttribute), true))
                {
                    if (attribute.Validation)
                    {
                        if (property.PropertyType == typeof(bool) && property.GetGetMethod() != null)
                            validations.Add(new MethodCheat(attribute, property, null));
                        else
                            Logger.Error(string.Format(CheatTexts.BadValidationProperty, property.Name));
                    }
                    else if (property.GetGetMethod() != null && property.GetSetMethod() != null)
                    {
                        methods.Add(new MethodCheat(attribute, property, null));
                    }
                    else
                    {
                        Logger.Error(string.Format(CheatTexts.BadCheatProperty, property.Name));
                    }
                }
            }
        }

        void DiscoverMethods(Type type)
        {
            foreach (MethodInfo method in type.GetMethods(BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.DeclaredOnly))
            {
                foreach (CheatAttribute attribute in method.GetCustomAttributes(typeof(CheatAttribute), true))
                {
                    if (!attribute.Validation)
                        methods.Add(new MethodCheat(attribute, method, null));
                    else if (method.ReturnType == typeof(bool) && method.GetParameters().Length == 0)
                        validations.Add(new MethodCheat(attribute, method, null));
                    else
                        Logger.Error(string.Format(CheatTexts.BadValidationMethod, method.Name));
                }
            }
        }

        void CheckProperties()
        {
            for (int i = methods.Count - 1; i >= 0; i--)
            {
                if (methods[i].IsPropertyCheat && !PropertyCheatValidity(methods[i]))
                    methods.RemoveAt(i);
            }
        }

        void CheckMethodsAndBindKeys()
        {
            for (int i = methods.Count - 1; i >= 0; i--)
            {
                MethodCheat cheat = methods[i];
                if (cheat.IsPropertyCheat)
                    continue;
                if (!ParamMethodCheatValidity(cheat))
                {
                    methods.RemoveAt(i);
                    continue;
                }
                CheatKeyCodeAttribute shortcut = cheat.attribute as CheatKeyCodeAttribute;
                if (shortcut == null || shortcut.Key == KeyCode.None || cheat.method.GetParameters().Length != 0)
                    continue;
                if (keyCodes.ContainsKey(shortcut.Key))
                {
                    Logger.Error(string.Format(CheatTexts.DuplicateKey, shortcut.Key, cheat.method.Name));
                    methods.RemoveAt(i);
                }
                else
                {
                    keyCodes[shortcut.Key] = cheat;
                }
            }
        }

        void LinkValidations()
        {
            foreach (MethodCheat entry in validations)
            {
                MethodCheat target = methods.Find(m => string.Equals(m.attribute.Category, entry.attribute.Category, StringComparison.Ordinal)
                                                       && string.Equals(m.attribute.Title, entry.attribute.Title, StringComparison.Ordinal));
                if (target != null)
                    target.AddValidation(entry.IsPropertyCheat ? entry.getter : entry.method);
            }
            validations.Clear();
        }

        public virtual bool PropertyCheatValidity(MethodCheat cheat)
        {
            Type type = cheat.getter.ReturnType;
            if (ParameterIsTypeOf(type))
                return true;
            Logger.Error(string.Format(CheatTexts.UnsupportedPropertyType, cheat.getter.Name, type.Name));
            return false;
        }

        public virtual bool ParamMethodCheatValidity(MethodCheat cheat)
        {
            if (ValidationParameter(cheat.method.GetParameters()))
                return true;
            StringBuilder names = new StringBuilder();
            foreach (Type type in supportedTypes)
                names.Append(type.Name).Append(CheatTexts.TypeSeparator);
            Logger.Error(string.Format(CheatTexts.UnsupportedParameters, cheat.method.Name, names));
            return false;
        }

        public virtual bool ValidationParameter(ParameterInfo[] parameters)
        {
            foreach (ParameterInfo parameter in parameters)
            {
                if (!ParameterIsTypeOf(parameter.ParameterType))
                    return false;
            }
            return true;
        }

        public virtual bool ParameterIsTypeOf(Type type) { return supportedTypes.Contains(type); }

        public virtual void ShowCheats()
        {
            FetchCheatsProject(!cheatsSearched);
            ShowCheatsScreen();
        }

        public virtual void ShowCheatsScreen()
        {
            if (consolePrefab == null || consoleInstance != null)
                return;
            consoleInstance = (GameObject)Instantiate(consolePrefab);
            IDisplayCheat found = null;
            foreach (Component component in consoleInstance.GetComponents<Component>())
            {
                found = component as IDisplayCheat;
                if (found != null)
                    break;
            }
            if (found == null)
            {
                Logger.Log(CheatTexts.NoDisplay);
                return;
            }
            display = found;
            display.SetContent(MethodsDisplay);
            display.ShowContent();
        }

        public virtual void HideCheats()
        {
            if (display == null)
                return;
            display.HideContent();
            display = null;
            Destroy(consoleInstance);
        }

        public virtual void ToggleCheat()
        {
            if (display != null)
                HideCheats();
            else
                ShowCheats();
        }

        public static List<MethodCheat> FilterMethodDisplay(List<MethodCheat> cheats)
        {
            List<MethodCheat> offered = new List<MethodCheat>(cheats.Count);
            foreach (MethodCheat cheat in cheats)
            {
                if (cheat.validation != null && !(bool)cheat.validation.Invoke(null, null))
                    continue;
                offered.Add(new MethodCheat(cheat.attribute, cheat.method, cheat.getter, cheat.arguments, cheat.validation));
            }
            return offered;
        }

        public void CheckKeyInput()
        {
            if (keyCodes.Count == 0 || firstModifierKey == KeyCode.None || secondModifierKey == KeyCode.None)
                return;
            foreach (KeyValuePair<KeyCode, MethodCheat> binding in new List<KeyValuePair<KeyCode, MethodCheat>>(keyCodes))
            {
                KeyCode key = binding.Key;
                bool held = Input.GetKey(key);
                if (key != lastFiredKey)
                {
                    if (held)
                        lastFiredKey = KeyCode.None;
                    else if (lastFiredKey != KeyCode.None)
                        continue;
                }
                else
                {
                    if (held)
                        continue;
                    lastFiredKey = KeyCode.None;
                }
                if (Input.GetKey(firstModifierKey) && Input.GetKey(secondModifierKey) && Input.GetKeyDown(key))
                {
                    lastFiredKey = key;
                    MethodCheat cheat = binding.Value;
                    if (cheat.validation != null && !(bool)cheat.validation.Invoke(null, null))
                        continue;
                    cheat.method.Invoke(null, new object[0]);
                }
            }
        }

        // A console line runs its cheat with its argument values. The displays hand over what
        // their controls make (a 32-bit integer for every integer width, a bool's toggle for
        // any row), which reflection would refuse: each value is converted to its parameter's
        // type first. A value the type cannot hold is warned about, naming the cheat, and the
        // cheat is not run. Returns whether it ran.
        public static bool Run(MethodCheat cheat)
        {
            ParameterInfo[] parameters = cheat.method.GetParameters();
            object[] values = cheat.arguments ?? new object[parameters.Length];
            object[] converted = new object[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
            {
                object value = i < values.Length ? values[i] : null;
                if (!TryConvertArgument(value, parameters[i].ParameterType, out converted[i]))
                {
                    Logger.Warn(string.Format(CheatTexts.ArgumentOutOfRange, cheat.attribute.Title, parameters[i].Name,
                                              Convert.ToString(value, CultureInfo.InvariantCulture), parameters[i].ParameterType.Name));
                    return false;
                }
            }
            cheat.method.Invoke(null, converted);
            return true;
        }

        // An absent value stays absent (reflection passes the type's default); a value of the
        // right type passes as it is.
        public static bool TryConvertArgument(object value, Type type, out object converted)
        {
            converted = value;
            if (value == null || type.IsInstanceOfType(value))
                return true;
            try
            {
                if (value is bool && type != typeof(string))
                    value = (bool)value ? 1 : 0;
                converted = Convert.ChangeType(value, type, CultureInfo.CurrentCulture);
                return true;
            }
            catch (OverflowException) { }
            catch (InvalidCastException) { }
            catch (FormatException) { }
            converted = null;
            return false;
        }
    }
}
