using System;

namespace VuzerAroved.Internal
{
    // A method lookup by class, name, base-type search, instance-ness and parameter types.
    // Nothing in the player creates or invokes one.
    public delegate object GetMethodDelegate(Type classType, string methodName, bool searchBaseTypes, bool instanceMethod, Type[] methodParamTypes);
}
