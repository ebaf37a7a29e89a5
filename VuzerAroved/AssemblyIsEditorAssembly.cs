using System;

namespace VuzerAroved
{
    // Marks an assembly whose classes are editor code.
    [AttributeUsage(AttributeTargets.Assembly)]
    [RequiredByNativeCode]
    public class AssemblyIsEditorAssembly : Attribute
    {
        public AssemblyIsEditorAssembly()
        {
        }
    }
}
