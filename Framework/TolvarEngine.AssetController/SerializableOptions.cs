using System;

namespace TolvarEngine
{
    // Options a field may declare for asset-injection tools. No behaviour: nothing reads them.
    [AttributeUsage(AttributeTargets.Field)]
    public class SerializableOptions : Attribute
    {
        public bool RequireNotNull { get; set; }
        public bool AutoInjectFromScene { get; set; }
        public bool AutoInjectFromGameObject { get; set; }
        public bool AutoInjectFromChildren { get; set; }
        public bool FindAll { get; set; }
        public bool ContentsNotNull { get; set; }
    }
}
