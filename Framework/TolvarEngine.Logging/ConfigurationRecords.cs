using System;
using System.Collections.Generic;
using System.Reflection;
using LoggingFramework;

namespace TolvarEngine
{
    // The plain records of a serialized logging configuration. The engine's serializer fills
    // them; lists are never null after construction.

    [Serializable]
    public class RootConfig
    {
        public List<string> appenderRefs = new List<string>();
        public LevelValues level = LevelValues.Undefined;
        public List<Param> @params = new List<Param>();

        public bool SomeAppendersAreReferenced
        {
            get
            {
                bool any = false;
                foreach (string reference in appenderRefs)
                    any |= !string.IsNullOrEmpty(reference);
                return any;
            }
        }

        public bool SomeParamsAreDefined
        {
            get
            {
                bool any = false;
                foreach (Param param in @params)
                    any |= param != null && param.IsDefined;
                return any;
            }
        }

        public bool IsDefined { get { return level != LevelValues.Undefined || SomeAppendersAreReferenced || SomeParamsAreDefined; } }
    }

    [Serializable]
    public class LoggerConfig
    {
        public TriStateBool additivity = TriStateBool.Undefined;
        public List<string> appenderRefs = new List<string>();
        public LevelValues level = LevelValues.Undefined;
        public string name = string.Empty;
        public List<Param> @params = new List<Param>();
    }

    [Serializable]
    public partial class AppenderConfig
    {
        // The appender property that takes a layout and the operation that takes a filter: the
        // names of the framework's appender base.
        public static readonly string layoutPropertyName = "Layout";
        public static readonly string filterMethodName = "Filter";

        public List<string> appenderRefs = new List<string>();
        public List<FilterConfig> filters = new List<FilterConfig>();
        public LayoutConfig layout = new LayoutConfig();
        public string name = string.Empty;
        public List<Param> @params = new List<Param>();
        public string type = string.Empty;
    }

    [Serializable]
    public class LayoutConfig
    {
        public List<Param> @params = new List<Param>();
        public string type = string.Empty;

        public bool IsDefined { get { return !string.IsNullOrEmpty(type); } }
    }

    [Serializable]
    public class FilterConfig
    {
        public List<Param> @params = new List<Param>();
        public string type = string.Empty;
    }

    [Serializable]
    public class RendererConfig
    {
        public string renderedType = string.Empty;
        public string renderingType = string.Empty;
    }

    // One value to set on a configured object: a property or a one-argument adder of that
    // name, from a text or, with no text, from a new object of the given or required type.
    [Serializable]
    public partial class Param
    {
        public string name = string.Empty;
        public string type = string.Empty;
        public string value;

        public Param() { }

        public Param(string name, string type, string value)
        {
            this.name = name;
            this.type = type;
            this.value = value;
        }

        public bool IsDefined { get { return !string.IsNullOrEmpty(name); } }

        public bool HasAttributesOrElements() { return false; }
    }
}
