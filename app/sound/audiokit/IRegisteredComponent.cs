using System;

namespace AudioKit
{
    public interface IRegisteredComponent
    {
        // The type at which registration stops: the component is listed under its own type and
        // every base type below this one.
        Type GetRegisteredComponentBaseClassType();
    }
}
