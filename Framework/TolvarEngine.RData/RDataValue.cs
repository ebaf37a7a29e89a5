using System;
using System.Globalization;
using System.IO;
using TolvarEngine.Serialization;

namespace TolvarEngine
{
    // The kind of an address; stored, never interpreted.
    public enum RDataValueType
    {
        None = 0,
    }

    // The address of an asset: folder, name and assembly-qualified type name. Identity is the
    // three strings (the value kind takes no part).
    [Serializable]
    public class RDataValue : IVadaSerializable
    {
        public string m_Name;
        public string m_Path;
        public string m_TypeName;
        public RDataValueType m_ValueType;

        public RDataValue() : this(string.Empty, string.Empty, typeof(VuzerAroved.GameObject).AssemblyQualifiedName, RDataValueType.None) { }
        public RDataValue(string path, string name) : this(path, name, typeof(VuzerAroved.GameObject)) { }
        public RDataValue(string path, string name, Type type) : this(path, name, type.AssemblyQualifiedName, RDataValueType.None) { }

        public RDataValue(string path, string name, string typeName, RDataValueType valueType)
        {
            m_Path = path;
            m_Name = name;
            m_TypeName = CompleteDeclartionType(typeName);
            m_ValueType = valueType;
        }

        public RDataValue(RData source)
        {
            m_Path = source.path;
            m_Name = source.name;
            Type type = source.type;
            m_TypeName = CompleteDeclartionType(type != null ? type.AssemblyQualifiedName : null);
        }

        public static bool IsNullOrEmpty(RDataValue value) { return (object)value == null || string.IsNullOrEmpty(value.m_Name); }

        public string GetCompactTypeName(string typeName = null)
        {
            string name = typeName ?? m_TypeName;
            if (string.IsNullOrEmpty(name))
                return name;
            int separator = name.IndexOf(RDataTexts.TypeAssemblySeparator, StringComparison.Ordinal);
            return separator < 0 ? name : name.Substring(0, separator);
        }

        public static string CompleteDeclartionType(string typeName)
        {
            if (typeName == null || (int)VuzerAroved.Application.platform != RDataTexts.IPhonePlayerPlatform)
                return typeName;
            return typeName.Contains(RDataTexts.EditorAssemblyPart)
                ? typeName.Replace(RDataTexts.EditorAssemblyPart, RDataTexts.PlayerAssemblyPart)
                : typeName;
        }

        public static bool operator ==(RDataValue a, RDataValue b)
        {
            if ((object)a == null || (object)b == null)
                return (object)a == (object)b;
            return string.Equals(a.m_Name, b.m_Name, StringComparison.Ordinal)
                && string.Equals(a.m_Path, b.m_Path, StringComparison.Ordinal)
                && string.Equals(a.m_TypeName, b.m_TypeName, StringComparison.Ordinal);
        }

        public static bool operator !=(RDataValue a, RDataValue b) { return !(a == b); }

        public override bool Equals(object obj) { RDataValue other = obj as RDataValue; return (object)other != null && this == other; }

        public override int GetHashCode() { return (m_Name + m_Path + m_TypeName).GetHashCode(); }

        public override string ToString() { return string.Format(CultureInfo.InvariantCulture, RDataTexts.RDataValueFormat, m_Path, m_Name, m_TypeName); }

        public int CurVersion { get { return 1; } }

        public object ReadBinary(BinaryReader reader, int version)
        {
            VadaSerializer<string>.Read(reader, out m_Path);
            VadaSerializer<string>.Read(reader, out m_Name);
            VadaSerializer<string>.Read(reader, out m_TypeName);
            if (version == 1)
            {
                ushort kind;
                VadaSerializer<ushort>.Read(reader, out kind);
                m_ValueType = (RDataValueType)kind;
            }
            return this;
        }

        public void WriteBinary(BinaryWriter writer)
        {
            VadaSerializer<string>.Write(writer, m_Path);
            VadaSerializer<string>.Write(writer, m_Name);
            VadaSerializer<string>.Write(writer, m_TypeName);
            VadaSerializer<ushort>.Write(writer, unchecked((ushort)m_ValueType));
        }
    }

    [Serializable]
    public class RDataInfos
    {
        public string m_GUID;
        public RDataValue m_Value;

        public RDataInfos() { }
        public RDataInfos(string guid, RDataValue value)
        {
            m_GUID = guid;
            m_Value = value;
        }
    }

    // The GUID of every shipped asset, written at build time into the resources.
    public class RDataConfig : VuzerAroved.ScriptableObject
    {
        public System.Collections.Generic.List<RDataInfos> m_Infos = new System.Collections.Generic.List<RDataInfos>();
    }
}
