using System;

namespace VuzerAroved
{
    // The base of the attributes that inspector drawers recognise on serialized fields; the
    // player reads none of them. `order` sorts several on one field.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public abstract class PropertyAttribute : Attribute
    {
        int m_Order;

        public int order
        {
            get { return m_Order; }
            set { m_Order = value; }
        }
    }
}
