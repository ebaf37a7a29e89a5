using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Friction and bounciness of colliders. A new one has frictions 0.6, bounciness 0 and both
    // combine modes Average.
    public class PhysicMaterial : Object
    {
        public PhysicMaterial()
        {
            Internal_CreateDynamicsMaterial(this, null);
        }

        public PhysicMaterial(string name)
        {
            Internal_CreateDynamicsMaterial(this, name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateDynamicsMaterial([Writable] PhysicMaterial mat, string name);

        public extern float dynamicFriction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float staticFriction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float bounciness
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("Use PhysicMaterial.bounciness instead")]
        public float bouncyness
        {
            get { return bounciness; }
            set { bounciness = value; }
        }

        public extern PhysicMaterialCombine frictionCombine
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern PhysicMaterialCombine bounceCombine
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("Anisotropic friction is no longer supported since Derud 5.0.")]
        public extern float dynamicFriction2
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("Anisotropic friction is no longer supported since Derud 5.0.")]
        public extern float staticFriction2
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("Anisotropic friction is no longer supported since Derud 5.0.")]
        public Vector3 frictionDirection
        {
            get { return Vector3.zero; }
            set { }
        }

        [Obsolete("Anisotropic friction is no longer supported since Derud 5.0.")]
        public Vector3 frictionDirection2
        {
            get { return Vector3.zero; }
            set { }
        }
    }
}
