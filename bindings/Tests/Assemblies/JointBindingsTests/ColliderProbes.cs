using System;
using Object = VuzerAroved.Object;
using VuzerAroved;

namespace DerudTests
{
    // Script-side reads of a collider's stored references, called from JointBindingsTests.cpp.
    // Exceptions are caught and returned as their type name.
    public static class ColliderProbe
    {
        static string NameOf(Object found)
        {
            return found == null ? "<none>" : found.name;
        }

        public static string SharedMaterial(Object collider)
        {
            try
            {
                return NameOf(((Collider)collider).sharedMaterial);
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }

        public static string OwnMaterial(Object collider)
        {
            try
            {
                return NameOf(((Collider)collider).material);
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }
    }
}
