using System;
using System.Reflection;

namespace VuzerAroved.Internal
{
    public static class Types
    {
        // The type of that name in the assembly of that name; null when either is missing or
        // anything goes wrong on the way.
        public static Type GetType(string typeName, string assemblyName)
        {
            try
            {
                return Assembly.Load(assemblyName).GetType(typeName);
            }
            catch (Exception)
            {
                return null;
            }
        }
    }
}
