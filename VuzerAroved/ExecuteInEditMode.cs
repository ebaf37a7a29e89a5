using System;

namespace VuzerAroved
{
    // A script component class whose messages also run while the world is not playing. Read
    // on the class itself; AttributeHelperEngine.CheckIsEditorScript walks the bases.
    [AttributeUsage(AttributeTargets.Class, Inherited = false, AllowMultiple = false)]
    public sealed class ExecuteInEditMode : Attribute
    {
    }
}
