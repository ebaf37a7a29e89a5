using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of the 3D physics scene's queries and global settings. Every member fills in
    // the defaults of its overload, converts its arguments (a ray into origin and direction, a line
    // into origin, direction and length, a sphere into a capsule whose two ends are its centre)
    // and makes one internal call; the engine runs the query. A direction not longer than 1e-5
    // finds nothing; otherwise the engine normalises it. Main thread.
    public class Physics
    {
        public const int IgnoreRaycastLayer = 1 << 2;
        public const int DefaultRaycastLayers = ~IgnoreRaycastLayer;
        public const int AllLayers = ~0;

        [Obsolete("Please use Physics.IgnoreRaycastLayer instead. (DerudUpgradable) -> IgnoreRaycastLayer")]
        public const int kIgnoreRaycastLayer = IgnoreRaycastLayer;
        [Obsolete("Please use Physics.DefaultRaycastLayers instead. (DerudUpgradable) -> DefaultRaycastLayers")]
        public const int kDefaultRaycastLayers = DefaultRaycastLayers;
        [Obsolete("Please use Physics.AllLayers instead. (DerudUpgradable) -> AllLayers")]
        public const int kAllLayers = AllLayers;

        // ---- settings ----

        public static Vector3 gravity
        {
            get { Vector3 value; INTERNAL_get_gravity(out value); return value; }
            set { INTERNAL_set_gravity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_gravity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_gravity(ref Vector3 value);

        public static extern float defaultContactOffset
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern float bounceThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("Please use bounceThreshold instead.")]
        public static float bounceTreshold
        {
            get { return bounceThreshold; }
            set { bounceThreshold = value; }
        }

        public static extern float sleepThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The setting trigger mode UseGlobal follows.
        public static extern bool queriesHitTriggers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int solverIterationCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("The sleepVelocity is no longer supported. Use sleepThreshold. Note that sleepThreshold is energy but not velocity.")]
        public static extern float sleepVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("The sleepAngularVelocity is no longer supported. Use sleepThreshold. Note that sleepThreshold is energy but not velocity.")]
        public static extern float sleepAngularVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("use Rigidbody.maxAngularVelocity instead.")]
        public static extern float maxAngularVelocity
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("use Physics.defaultContactOffset or Collider.contactOffset instead.")]
        public static extern float minPenetrationForPenalty
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [Obsolete("penetrationPenaltyForce has no effect.")]
        public static extern float penetrationPenaltyForce
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // ---- collision ignoring ----

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IgnoreCollision(Collider collider1, Collider collider2, bool ignore);
        public static void IgnoreCollision(Collider collider1, Collider collider2) { IgnoreCollision(collider1, collider2, true); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
        public static void IgnoreLayerCollision(int layer1, int layer2) { IgnoreLayerCollision(layer1, layer2, true); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetIgnoreLayerCollision(int layer1, int layer2);

        // ---- raycasts ----

        public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Internal_RaycastTest(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) { return Raycast(origin, direction, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance) { return Raycast(origin, direction, maxDistance, DefaultRaycastLayers); }
        public static bool Raycast(Vector3 origin, Vector3 direction) { return Raycast(origin, direction, Mathf.Infinity); }

        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Internal_Raycast(origin, direction, out hitInfo, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask) { return Raycast(origin, direction, out hitInfo, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance) { return Raycast(origin, direction, out hitInfo, maxDistance, DefaultRaycastLayers); }
        public static bool Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo) { return Raycast(origin, direction, out hitInfo, Mathf.Infinity); }

        public static bool Raycast(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Raycast(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool Raycast(Ray ray, float maxDistance, int layerMask) { return Raycast(ray, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool Raycast(Ray ray, float maxDistance) { return Raycast(ray, maxDistance, DefaultRaycastLayers); }
        public static bool Raycast(Ray ray) { return Raycast(ray, Mathf.Infinity); }

        public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Raycast(ray.origin, ray.direction, out hitInfo, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance, int layerMask) { return Raycast(ray, out hitInfo, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool Raycast(Ray ray, out RaycastHit hitInfo, float maxDistance) { return Raycast(ray, out hitInfo, maxDistance, DefaultRaycastLayers); }
        public static bool Raycast(Ray ray, out RaycastHit hitInfo) { return Raycast(ray, out hitInfo, Mathf.Infinity); }

        public static RaycastHit[] RaycastAll(Ray ray, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static RaycastHit[] RaycastAll(Ray ray, float maxDistance, int layerMask) { return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static RaycastHit[] RaycastAll(Ray ray, float maxDistance) { return RaycastAll(ray, maxDistance, DefaultRaycastLayers); }
        public static RaycastHit[] RaycastAll(Ray ray) { return RaycastAll(ray, Mathf.Infinity); }

        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, maxDistance, layermask, queryTriggerInteraction);
        }
        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layermask) { return RaycastAll(origin, direction, maxDistance, layermask, QueryTriggerInteraction.UseGlobal); }
        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction, float maxDistance) { return RaycastAll(origin, direction, maxDistance, DefaultRaycastLayers); }
        public static RaycastHit[] RaycastAll(Vector3 origin, Vector3 direction) { return RaycastAll(origin, direction, Mathf.Infinity); }

        public static int RaycastNonAlloc(Ray ray, RaycastHit[] results, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return RaycastNonAlloc(ray.origin, ray.direction, results, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static int RaycastNonAlloc(Ray ray, RaycastHit[] results, float maxDistance, int layerMask) { return RaycastNonAlloc(ray, results, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static int RaycastNonAlloc(Ray ray, RaycastHit[] results, float maxDistance) { return RaycastNonAlloc(ray, results, maxDistance, DefaultRaycastLayers); }
        public static int RaycastNonAlloc(Ray ray, RaycastHit[] results) { return RaycastNonAlloc(ray, results, Mathf.Infinity); }

        public static int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit[] results, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, maxDistance, layermask, queryTriggerInteraction);
        }
        public static int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit[] results, float maxDistance, int layermask) { return RaycastNonAlloc(origin, direction, results, maxDistance, layermask, QueryTriggerInteraction.UseGlobal); }
        public static int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit[] results, float maxDistance) { return RaycastNonAlloc(origin, direction, results, maxDistance, DefaultRaycastLayers); }
        public static int RaycastNonAlloc(Vector3 origin, Vector3 direction, RaycastHit[] results) { return RaycastNonAlloc(origin, direction, results, Mathf.Infinity); }

        // The line's own length is the distance: nothing beyond its end is found.
        public static bool Linecast(Vector3 start, Vector3 end, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            Vector3 direction = end - start;
            return Internal_RaycastTest(start, direction, direction.magnitude, layerMask, queryTriggerInteraction);
        }
        public static bool Linecast(Vector3 start, Vector3 end, int layerMask) { return Linecast(start, end, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool Linecast(Vector3 start, Vector3 end) { return Linecast(start, end, DefaultRaycastLayers); }

        public static bool Linecast(Vector3 start, Vector3 end, out RaycastHit hitInfo, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            Vector3 direction = end - start;
            return Internal_Raycast(start, direction, out hitInfo, direction.magnitude, layerMask, queryTriggerInteraction);
        }
        public static bool Linecast(Vector3 start, Vector3 end, out RaycastHit hitInfo, int layerMask) { return Linecast(start, end, out hitInfo, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool Linecast(Vector3 start, Vector3 end, out RaycastHit hitInfo) { return Linecast(start, end, out hitInfo, DefaultRaycastLayers); }

        // ---- overlaps and checks ----

        public static Collider[] OverlapSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_OverlapSphere(ref position, radius, layerMask, queryTriggerInteraction);
        }
        public static Collider[] OverlapSphere(Vector3 position, float radius, int layerMask) { return OverlapSphere(position, radius, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static Collider[] OverlapSphere(Vector3 position, float radius) { return OverlapSphere(position, radius, AllLayers); }

        public static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider[] results, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_OverlapSphereNonAlloc(ref position, radius, results, layerMask, queryTriggerInteraction);
        }
        public static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider[] results, int layerMask) { return OverlapSphereNonAlloc(position, radius, results, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider[] results) { return OverlapSphereNonAlloc(position, radius, results, AllLayers); }

        public static bool CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_CheckSphere(ref position, radius, layerMask, queryTriggerInteraction);
        }
        public static bool CheckSphere(Vector3 position, float radius, int layerMask) { return CheckSphere(position, radius, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool CheckSphere(Vector3 position, float radius) { return CheckSphere(position, radius, DefaultRaycastLayers); }

        public static bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_CheckCapsule(ref start, ref end, radius, layermask, queryTriggerInteraction);
        }
        public static bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layermask) { return CheckCapsule(start, end, radius, layermask, QueryTriggerInteraction.UseGlobal); }
        public static bool CheckCapsule(Vector3 start, Vector3 end, float radius) { return CheckCapsule(start, end, radius, DefaultRaycastLayers); }

        public static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_CheckBox(ref center, ref halfExtents, ref orientation, layermask, queryTriggerInteraction);
        }
        public static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layermask) { return CheckBox(center, halfExtents, orientation, layermask, QueryTriggerInteraction.UseGlobal); }
        public static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation) { return CheckBox(center, halfExtents, orientation, DefaultRaycastLayers); }
        public static bool CheckBox(Vector3 center, Vector3 halfExtents) { return CheckBox(center, halfExtents, Quaternion.identity); }

        public static Collider[] OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_OverlapBox(ref center, ref halfExtents, ref orientation, layerMask, queryTriggerInteraction);
        }
        public static Collider[] OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask) { return OverlapBox(center, halfExtents, orientation, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static Collider[] OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation) { return OverlapBox(center, halfExtents, orientation, AllLayers); }
        public static Collider[] OverlapBox(Vector3 center, Vector3 halfExtents) { return OverlapBox(center, halfExtents, Quaternion.identity); }

        public static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider[] results, Quaternion orientation, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_OverlapBoxNonAlloc(ref center, ref halfExtents, results, ref orientation, layerMask, queryTriggerInteraction);
        }
        public static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider[] results, Quaternion orientation, int layerMask) { return OverlapBoxNonAlloc(center, halfExtents, results, orientation, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider[] results, Quaternion orientation) { return OverlapBoxNonAlloc(center, halfExtents, results, orientation, AllLayers); }
        public static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider[] results) { return OverlapBoxNonAlloc(center, halfExtents, results, Quaternion.identity); }

        // ---- capsule and sphere casts ----

        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            RaycastHit discarded;
            return Internal_CapsuleCast(point1, point2, radius, direction, out discarded, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance, int layerMask) { return CapsuleCast(point1, point2, radius, direction, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance) { return CapsuleCast(point1, point2, radius, direction, maxDistance, DefaultRaycastLayers); }
        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction) { return CapsuleCast(point1, point2, radius, direction, Mathf.Infinity); }

        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Internal_CapsuleCast(point1, point2, radius, direction, out hitInfo, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask) { return CapsuleCast(point1, point2, radius, direction, out hitInfo, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance) { return CapsuleCast(point1, point2, radius, direction, out hitInfo, maxDistance, DefaultRaycastLayers); }
        public static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, out RaycastHit hitInfo) { return CapsuleCast(point1, point2, radius, direction, out hitInfo, Mathf.Infinity); }

        public static bool SphereCast(Vector3 origin, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Internal_CapsuleCast(origin, origin, radius, direction, out hitInfo, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool SphereCast(Vector3 origin, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layerMask) { return SphereCast(origin, radius, direction, out hitInfo, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool SphereCast(Vector3 origin, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance) { return SphereCast(origin, radius, direction, out hitInfo, maxDistance, DefaultRaycastLayers); }
        public static bool SphereCast(Vector3 origin, float radius, Vector3 direction, out RaycastHit hitInfo) { return SphereCast(origin, radius, direction, out hitInfo, Mathf.Infinity); }

        public static bool SphereCast(Ray ray, float radius, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            RaycastHit discarded;
            return Internal_CapsuleCast(ray.origin, ray.origin, radius, ray.direction, out discarded, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool SphereCast(Ray ray, float radius, float maxDistance, int layerMask) { return SphereCast(ray, radius, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool SphereCast(Ray ray, float radius, float maxDistance) { return SphereCast(ray, radius, maxDistance, DefaultRaycastLayers); }
        public static bool SphereCast(Ray ray, float radius) { return SphereCast(ray, radius, Mathf.Infinity); }

        public static bool SphereCast(Ray ray, float radius, out RaycastHit hitInfo, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Internal_CapsuleCast(ray.origin, ray.origin, radius, ray.direction, out hitInfo, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool SphereCast(Ray ray, float radius, out RaycastHit hitInfo, float maxDistance, int layerMask) { return SphereCast(ray, radius, out hitInfo, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool SphereCast(Ray ray, float radius, out RaycastHit hitInfo, float maxDistance) { return SphereCast(ray, radius, out hitInfo, maxDistance, DefaultRaycastLayers); }
        public static bool SphereCast(Ray ray, float radius, out RaycastHit hitInfo) { return SphereCast(ray, radius, out hitInfo, Mathf.Infinity); }

        public static RaycastHit[] CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_CapsuleCastAll(ref point1, ref point2, radius, ref direction, maxDistance, layermask, queryTriggerInteraction);
        }
        public static RaycastHit[] CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance, int layermask) { return CapsuleCastAll(point1, point2, radius, direction, maxDistance, layermask, QueryTriggerInteraction.UseGlobal); }
        public static RaycastHit[] CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction, float maxDistance) { return CapsuleCastAll(point1, point2, radius, direction, maxDistance, DefaultRaycastLayers); }
        public static RaycastHit[] CapsuleCastAll(Vector3 point1, Vector3 point2, float radius, Vector3 direction) { return CapsuleCastAll(point1, point2, radius, direction, Mathf.Infinity); }

        public static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit[] results, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_CapsuleCastNonAlloc(ref point1, ref point2, radius, ref direction, results, maxDistance, layermask, queryTriggerInteraction);
        }
        public static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit[] results, float maxDistance, int layermask) { return CapsuleCastNonAlloc(point1, point2, radius, direction, results, maxDistance, layermask, QueryTriggerInteraction.UseGlobal); }
        public static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit[] results, float maxDistance) { return CapsuleCastNonAlloc(point1, point2, radius, direction, results, maxDistance, DefaultRaycastLayers); }
        public static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit[] results) { return CapsuleCastNonAlloc(point1, point2, radius, direction, results, Mathf.Infinity); }

        public static RaycastHit[] SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return CapsuleCastAll(origin, origin, radius, direction, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static RaycastHit[] SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask) { return SphereCastAll(origin, radius, direction, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static RaycastHit[] SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance) { return SphereCastAll(origin, radius, direction, maxDistance, DefaultRaycastLayers); }
        public static RaycastHit[] SphereCastAll(Vector3 origin, float radius, Vector3 direction) { return SphereCastAll(origin, radius, direction, Mathf.Infinity); }

        public static RaycastHit[] SphereCastAll(Ray ray, float radius, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return CapsuleCastAll(ray.origin, ray.origin, radius, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static RaycastHit[] SphereCastAll(Ray ray, float radius, float maxDistance, int layerMask) { return SphereCastAll(ray, radius, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static RaycastHit[] SphereCastAll(Ray ray, float radius, float maxDistance) { return SphereCastAll(ray, radius, maxDistance, DefaultRaycastLayers); }
        public static RaycastHit[] SphereCastAll(Ray ray, float radius) { return SphereCastAll(ray, radius, Mathf.Infinity); }

        public static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit[] results, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return CapsuleCastNonAlloc(origin, origin, radius, direction, results, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit[] results, float maxDistance, int layerMask) { return SphereCastNonAlloc(origin, radius, direction, results, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit[] results, float maxDistance) { return SphereCastNonAlloc(origin, radius, direction, results, maxDistance, DefaultRaycastLayers); }
        public static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit[] results) { return SphereCastNonAlloc(origin, radius, direction, results, Mathf.Infinity); }

        public static int SphereCastNonAlloc(Ray ray, float radius, RaycastHit[] results, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return CapsuleCastNonAlloc(ray.origin, ray.origin, radius, ray.direction, results, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static int SphereCastNonAlloc(Ray ray, float radius, RaycastHit[] results, float maxDistance, int layerMask) { return SphereCastNonAlloc(ray, radius, results, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static int SphereCastNonAlloc(Ray ray, float radius, RaycastHit[] results, float maxDistance) { return SphereCastNonAlloc(ray, radius, results, maxDistance, DefaultRaycastLayers); }
        public static int SphereCastNonAlloc(Ray ray, float radius, RaycastHit[] results) { return SphereCastNonAlloc(ray, radius, results, Mathf.Infinity); }

        // ---- box casts ----

        public static RaycastHit[] BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_BoxCastAll(ref center, ref halfExtents, ref direction, ref orientation, maxDistance, layermask, queryTriggerInteraction);
        }
        public static RaycastHit[] BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance, int layermask) { return BoxCastAll(center, halfExtents, direction, orientation, maxDistance, layermask, QueryTriggerInteraction.UseGlobal); }
        public static RaycastHit[] BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance) { return BoxCastAll(center, halfExtents, direction, orientation, maxDistance, DefaultRaycastLayers); }
        public static RaycastHit[] BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation) { return BoxCastAll(center, halfExtents, direction, orientation, Mathf.Infinity); }
        public static RaycastHit[] BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction) { return BoxCastAll(center, halfExtents, direction, Quaternion.identity); }

        public static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit[] results, Quaternion orientation, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_BoxCastNonAlloc(ref center, ref halfExtents, ref direction, results, ref orientation, maxDistance, layermask, queryTriggerInteraction);
        }
        public static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit[] results, Quaternion orientation, float maxDistance, int layermask) { return BoxCastNonAlloc(center, halfExtents, direction, results, orientation, maxDistance, layermask, QueryTriggerInteraction.UseGlobal); }
        public static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit[] results, Quaternion orientation, float maxDistance) { return BoxCastNonAlloc(center, halfExtents, direction, results, orientation, maxDistance, DefaultRaycastLayers); }
        public static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit[] results, Quaternion orientation) { return BoxCastNonAlloc(center, halfExtents, direction, results, orientation, Mathf.Infinity); }
        public static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit[] results) { return BoxCastNonAlloc(center, halfExtents, direction, results, Quaternion.identity); }

        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            RaycastHit discarded;
            return Internal_BoxCast(center, halfExtents, orientation, direction, out discarded, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance, int layerMask) { return BoxCast(center, halfExtents, direction, orientation, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance) { return BoxCast(center, halfExtents, direction, orientation, maxDistance, DefaultRaycastLayers); }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation) { return BoxCast(center, halfExtents, direction, orientation, Mathf.Infinity); }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction) { return BoxCast(center, halfExtents, direction, Quaternion.identity); }

        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, out RaycastHit hitInfo, Quaternion orientation, float maxDistance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return Internal_BoxCast(center, halfExtents, orientation, direction, out hitInfo, maxDistance, layerMask, queryTriggerInteraction);
        }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, out RaycastHit hitInfo, Quaternion orientation, float maxDistance, int layerMask) { return BoxCast(center, halfExtents, direction, out hitInfo, orientation, maxDistance, layerMask, QueryTriggerInteraction.UseGlobal); }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, out RaycastHit hitInfo, Quaternion orientation, float maxDistance) { return BoxCast(center, halfExtents, direction, out hitInfo, orientation, maxDistance, DefaultRaycastLayers); }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, out RaycastHit hitInfo, Quaternion orientation) { return BoxCast(center, halfExtents, direction, out hitInfo, orientation, Mathf.Infinity); }
        public static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, out RaycastHit hitInfo) { return BoxCast(center, halfExtents, direction, out hitInfo, Quaternion.identity); }

        // ---- the internal calls ----

        static bool Internal_Raycast(Vector3 origin, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, out hitInfo, maxDistance, layermask, queryTriggerInteraction);
        }

        static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_Internal_RaycastTest(ref origin, ref direction, maxDistance, layermask, queryTriggerInteraction);
        }

        static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_Internal_CapsuleCast(ref point1, ref point2, radius, ref direction, out hitInfo, maxDistance, layermask, queryTriggerInteraction);
        }

        static bool Internal_BoxCast(Vector3 center, Vector3 halfExtents, Quaternion orientation, Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_Internal_BoxCast(ref center, ref halfExtents, ref orientation, ref direction, out hitInfo, maxDistance, layermask, queryTriggerInteraction);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Raycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_RaycastTest(ref Vector3 origin, ref Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit[] INTERNAL_CALL_RaycastAll(ref Vector3 origin, ref Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_RaycastNonAlloc(ref Vector3 origin, ref Vector3 direction, RaycastHit[] results, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider[] INTERNAL_CALL_OverlapSphere(ref Vector3 position, float radius, int layerMask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_OverlapSphereNonAlloc(ref Vector3 position, float radius, Collider[] results, int layerMask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_CapsuleCast(ref Vector3 point1, ref Vector3 point2, float radius, ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit[] INTERNAL_CALL_CapsuleCastAll(ref Vector3 point1, ref Vector3 point2, float radius, ref Vector3 direction, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_CapsuleCastNonAlloc(ref Vector3 point1, ref Vector3 point2, float radius, ref Vector3 direction, RaycastHit[] results, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CheckSphere(ref Vector3 position, float radius, int layerMask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CheckCapsule(ref Vector3 start, ref Vector3 end, float radius, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_CheckBox(ref Vector3 center, ref Vector3 halfExtents, ref Quaternion orientation, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider[] INTERNAL_CALL_OverlapBox(ref Vector3 center, ref Vector3 halfExtents, ref Quaternion orientation, int layerMask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_OverlapBoxNonAlloc(ref Vector3 center, ref Vector3 halfExtents, Collider[] results, ref Quaternion orientation, int layerMask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit[] INTERNAL_CALL_BoxCastAll(ref Vector3 center, ref Vector3 halfExtents, ref Vector3 direction, ref Quaternion orientation, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_BoxCastNonAlloc(ref Vector3 center, ref Vector3 halfExtents, ref Vector3 direction, RaycastHit[] results, ref Quaternion orientation, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_BoxCast(ref Vector3 center, ref Vector3 halfExtents, ref Quaternion orientation, ref Vector3 direction, out RaycastHit hitInfo, float maxDistance, int layermask, QueryTriggerInteraction queryTriggerInteraction);
    }
}
