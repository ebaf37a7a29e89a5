using System;
using System.Text.RegularExpressions;
using VuzerAroved.Serialization;

namespace VuzerAroved.Events
{
    // The constant argument of one stored listener, serialized with it. Only the field of the
    // listener's mode is used (object mode uses the object and its type name).
    [Serializable]
    public class ArgumentCache : ISerializationCallbackReceiver
    {
        // What the type resolution appends to a name that names no assembly.
        internal const string kEngineAssemblyName = "VuzerAroved, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

        // Applied in this order; each drops the assembly detail that changes from build to
        // build, leaving "Type, Assembly" (type arguments of generic names included), which the
        // resolution still accepts.
        static readonly Regex[] s_TidyPatterns =
        {
            new Regex(@",\s*Version=[^,\]]*"),
            new Regex(@",\s*Culture=[^,\]]*"),
            new Regex(@",\s*PublicKeyToken=[^,\]]*")
        };

        [FormerlySerializedAs("objectArgument")]
        [SerializeField]
        VuzerAroved.Object m_ObjectArgument;

        [FormerlySerializedAs("objectArgumentAssemblyTypeName")]
        [SerializeField]
        string m_ObjectArgumentAssemblyTypeName;

        [FormerlySerializedAs("intArgument")]
        [SerializeField]
        int m_IntArgument;

        [FormerlySerializedAs("floatArgument")]
        [SerializeField]
        float m_FloatArgument;

        [FormerlySerializedAs("stringArgument")]
        [SerializeField]
        string m_StringArgument;

        [SerializeField]
        bool m_BoolArgument;

        // Setting it also records the argument's type; a destroyed object counts as absent.
        public VuzerAroved.Object derudObjectArgument
        {
            get { return m_ObjectArgument; }
            set
            {
                m_ObjectArgument = value;
                m_ObjectArgumentAssemblyTypeName = value != null ? value.GetType().AssemblyQualifiedName : string.Empty;
            }
        }

        public string derudObjectArgumentAssemblyTypeName
        {
            get { return m_ObjectArgumentAssemblyTypeName; }
        }

        public int intArgument
        {
            get { return m_IntArgument; }
            set { m_IntArgument = value; }
        }

        public float floatArgument
        {
            get { return m_FloatArgument; }
            set { m_FloatArgument = value; }
        }

        public string stringArgument
        {
            get { return m_StringArgument; }
            set { m_StringArgument = value; }
        }

        public bool boolArgument
        {
            get { return m_BoolArgument; }
            set { m_BoolArgument = value; }
        }

        public void TidyAssemblyTypeName()
        {
            if (string.IsNullOrEmpty(m_ObjectArgumentAssemblyTypeName))
                return;
            foreach (Regex pattern in s_TidyPatterns)
                m_ObjectArgumentAssemblyTypeName = pattern.Replace(m_ObjectArgumentAssemblyTypeName, string.Empty);
        }

        public void OnBeforeSerialize()
        {
            TidyAssemblyTypeName();
        }

        public void OnAfterDeserialize()
        {
            TidyAssemblyTypeName();
        }

        // The parameter type of an object-mode listener: the stored type name resolved (in this
        // assembly when it names none, then as written), else VuzerAroved.Object. Never raises.
        internal Type ResolveObjectArgumentType()
        {
            string name = m_ObjectArgumentAssemblyTypeName;
            if (string.IsNullOrEmpty(name))
                return typeof(VuzerAroved.Object);
            Type type = null;
            if (!NamesAssembly(name))
                type = TryGetType(name + ", " + kEngineAssemblyName);
            if (type == null)
                type = TryGetType(name);
            return type ?? typeof(VuzerAroved.Object);
        }

        static Type TryGetType(string name)
        {
            try
            {
                return Type.GetType(name, false);
            }
            catch (Exception)
            {
                // Malformed names and unloadable assemblies count as "does not resolve".
                return null;
            }
        }

        // A comma outside the brackets of type arguments starts the assembly part.
        static bool NamesAssembly(string typeName)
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
    }
}
