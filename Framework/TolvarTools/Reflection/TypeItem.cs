using System;
using System.Reflection;

namespace TolvarTools
{
    // One entry of a type walk: a type (null for a load-error entry) or the error that stopped
    // a type from loading.
    public struct TypeItem
    {
        public readonly Assembly assembly;
        public readonly Type type;
        public readonly Exception loadError;

        public TypeItem(Assembly assembly, Type type, Exception loadError)
        {
            this.assembly = assembly;
            this.type = type;
            this.loadError = loadError;
        }
    }
}
