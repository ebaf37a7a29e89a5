using System;

namespace VuzerAroved
{
    // A limit made soft by a separate SoftJointLimitSpring: the limit (a distance or degrees),
    // its bounce and the distance at which it starts to act. Three 32-bit fields in a fixed
    // order; the obsolete spring and damper are not stored.
    [UsedByNativeCode]
    public struct SoftJointLimit
    {
        private float m_Limit;
        private float m_Bounciness;
        private float m_ContactDistance;

        public float limit { get { return m_Limit; } set { m_Limit = value; } }

        [Obsolete("Spring has been moved to SoftJointLimitSpring class in Derud 5", true)]
        public float spring { get { return 0; } set { } }

        [Obsolete("Damper has been moved to SoftJointLimitSpring class in Derud 5", true)]
        public float damper { get { return 0; } set { } }

        public float bounciness { get { return m_Bounciness; } set { m_Bounciness = value; } }

        public float contactDistance { get { return m_ContactDistance; } set { m_ContactDistance = value; } }

        [Obsolete("Use SoftJointLimit.bounciness instead", true)]
        public float bouncyness { get { return m_Bounciness; } set { m_Bounciness = value; } }
    }
}
