using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The script side of the 2D physics world: its settings, the collision filters between
    // colliders and layers, the contact tests and the spatial queries. Every query goes straight to
    // its internal call; the shorter overloads only fill in defaults (every layer but "Ignore
    // Raycast", depths -Infinity..Infinity, infinite distance). Single forms return one hit or
    // collider, "All" forms a new array (never null), "NonAlloc" forms the count written into the
    // caller's array (a null array holds none). Main thread only.
    public class Physics2D
    {
        public const int IgnoreRaycastLayer = 1 << 2;
        public const int DefaultRaycastLayers = ~IgnoreRaycastLayer;
        public const int AllLayers = ~0;

        // The bodies SetEditorDragMovement made kinematic, to be made dynamic again.
        static List<Rigidbody2D> m_LastDisabledRigidbody2D;

        static Physics2D()
        {
            m_LastDisabledRigidbody2D = new List<Rigidbody2D>();
        }

        public Physics2D()
        {
        }
        // --- settings (stored natively; the native side clamps) ---
        public static extern int velocityIterations
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern int positionIterations
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static Vector2 gravity
        {
            get { Vector2 value; INTERNAL_get_gravity(out value); return value; }
            set { INTERNAL_set_gravity(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_gravity(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_gravity(ref Vector2 value);
        public static extern float velocityThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float maxLinearCorrection
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float maxAngularCorrection
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float maxTranslationSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float maxRotationSpeed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float minPenetrationForPenalty
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float baumgarteScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float baumgarteTOIScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float timeToSleep
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float linearSleepTolerance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern float angularSleepTolerance
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern bool queriesHitTriggers
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern bool queriesStartInColliders
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        public static extern bool changeStopsCallbacks
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
        // --- collision filters and contact tests ---

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IgnoreCollision(Collider2D collider1, Collider2D collider2, bool ignore);

        public static void IgnoreCollision(Collider2D collider1, Collider2D collider2)
        {
            IgnoreCollision(collider1, collider2, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetIgnoreCollision(Collider2D collider1, Collider2D collider2);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void IgnoreLayerCollision(int layer1, int layer2, bool ignore);

        public static void IgnoreLayerCollision(int layer1, int layer2)
        {
            IgnoreLayerCollision(layer1, layer2, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetIgnoreLayerCollision(int layer1, int layer2);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsTouching(Collider2D collider1, Collider2D collider2);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsTouchingLayers(Collider2D collider, int layerMask);

        public static bool IsTouchingLayers(Collider2D collider)
        {
            return IsTouchingLayers(collider, AllLayers);
        }

        // Makes the active bodies under the given objects kinematic while they are dragged, after
        // giving back the bodies an earlier call made kinematic; bodies kinematic already are left
        // alone and not remembered.
        public static void SetEditorDragMovement(bool dragging, GameObject[] objs)
        {
            foreach (Rigidbody2D body in m_LastDisabledRigidbody2D)
            {
                if (body != null)
                    body.isKinematic = false;
            }
            m_LastDisabledRigidbody2D.Clear();
            if (!dragging)
                return;
            foreach (GameObject obj in objs)
            {
                Rigidbody2D[] bodies = obj.GetComponentsInChildren<Rigidbody2D>(false);
                foreach (Rigidbody2D body in bodies)
                {
                    if (body.isKinematic)
                        continue;
                    body.isKinematic = true;
                    m_LastDisabledRigidbody2D.Add(body);
                }
            }
        }
        // --- casts (results by fraction along the cast, nearest first) ---

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, out hit);
            return hit;
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return Raycast(origin, direction, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask)
        {
            return Raycast(origin, direction, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance)
        {
            return Raycast(origin, direction, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D Raycast(Vector2 origin, Vector2 direction)
        {
            return Raycast(origin, direction, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit)
        {
            INTERNAL_CALL_Internal_Raycast(ref origin, ref direction, distance, layerMask, minDepth, maxDepth, out raycastHit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Raycast(ref Vector2 origin, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit);

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_RaycastAll(ref origin, ref direction, distance, layerMask, minDepth, maxDepth);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return RaycastAll(origin, direction, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask)
        {
            return RaycastAll(origin, direction, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction, float distance)
        {
            return RaycastAll(origin, direction, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] RaycastAll(Vector2 origin, Vector2 direction)
        {
            return RaycastAll(origin, direction, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit2D[] INTERNAL_CALL_RaycastAll(ref Vector2 origin, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth);

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_RaycastNonAlloc(ref origin, ref direction, results, distance, layerMask, minDepth, maxDepth);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth)
        {
            return RaycastNonAlloc(origin, direction, results, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask)
        {
            return RaycastNonAlloc(origin, direction, results, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results, float distance)
        {
            return RaycastNonAlloc(origin, direction, results, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int RaycastNonAlloc(Vector2 origin, Vector2 direction, RaycastHit2D[] results)
        {
            return RaycastNonAlloc(origin, direction, results, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_RaycastNonAlloc(ref Vector2 origin, ref Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth);

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_Linecast(start, end, layerMask, minDepth, maxDepth, out hit);
            return hit;
        }

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth)
        {
            return Linecast(start, end, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask)
        {
            return Linecast(start, end, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D Linecast(Vector2 start, Vector2 end)
        {
            return Linecast(start, end, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        static void Internal_Linecast(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit)
        {
            INTERNAL_CALL_Internal_Linecast(ref start, ref end, layerMask, minDepth, maxDepth, out raycastHit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Linecast(ref Vector2 start, ref Vector2 end, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit);

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_LinecastAll(ref start, ref end, layerMask, minDepth, maxDepth);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask, float minDepth)
        {
            return LinecastAll(start, end, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end, int layerMask)
        {
            return LinecastAll(start, end, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] LinecastAll(Vector2 start, Vector2 end)
        {
            return LinecastAll(start, end, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit2D[] INTERNAL_CALL_LinecastAll(ref Vector2 start, ref Vector2 end, int layerMask, float minDepth, float maxDepth);

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_LinecastNonAlloc(ref start, ref end, results, layerMask, minDepth, maxDepth);
        }

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask, float minDepth)
        {
            return LinecastNonAlloc(start, end, results, layerMask, minDepth, Mathf.Infinity);
        }

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results, int layerMask)
        {
            return LinecastNonAlloc(start, end, results, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int LinecastNonAlloc(Vector2 start, Vector2 end, RaycastHit2D[] results)
        {
            return LinecastNonAlloc(start, end, results, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_LinecastNonAlloc(ref Vector2 start, ref Vector2 end, RaycastHit2D[] results, int layerMask, float minDepth, float maxDepth);

        public static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_CircleCast(origin, radius, direction, distance, layerMask, minDepth, maxDepth, out hit);
            return hit;
        }

        public static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return CircleCast(origin, radius, direction, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask)
        {
            return CircleCast(origin, radius, direction, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance)
        {
            return CircleCast(origin, radius, direction, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction)
        {
            return CircleCast(origin, radius, direction, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        static void Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit)
        {
            INTERNAL_CALL_Internal_CircleCast(ref origin, radius, ref direction, distance, layerMask, minDepth, maxDepth, out raycastHit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_CircleCast(ref Vector2 origin, float radius, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit);

        public static RaycastHit2D[] CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_CircleCastAll(ref origin, radius, ref direction, distance, layerMask, minDepth, maxDepth);
        }

        public static RaycastHit2D[] CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return CircleCastAll(origin, radius, direction, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D[] CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance, int layerMask)
        {
            return CircleCastAll(origin, radius, direction, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance)
        {
            return CircleCastAll(origin, radius, direction, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] CircleCastAll(Vector2 origin, float radius, Vector2 direction)
        {
            return CircleCastAll(origin, radius, direction, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit2D[] INTERNAL_CALL_CircleCastAll(ref Vector2 origin, float radius, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth);

        public static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_CircleCastNonAlloc(ref origin, radius, ref direction, results, distance, layerMask, minDepth, maxDepth);
        }

        public static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth)
        {
            return CircleCastNonAlloc(origin, radius, direction, results, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask)
        {
            return CircleCastNonAlloc(origin, radius, direction, results, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction, RaycastHit2D[] results, float distance)
        {
            return CircleCastNonAlloc(origin, radius, direction, results, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction, RaycastHit2D[] results)
        {
            return CircleCastNonAlloc(origin, radius, direction, results, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_CircleCastNonAlloc(ref Vector2 origin, float radius, ref Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth);

        public static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, maxDepth, out hit);
            return hit;
        }

        public static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return BoxCast(origin, size, angle, direction, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask)
        {
            return BoxCast(origin, size, angle, direction, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance)
        {
            return BoxCast(origin, size, angle, direction, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction)
        {
            return BoxCast(origin, size, angle, direction, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        static void Internal_BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit)
        {
            INTERNAL_CALL_Internal_BoxCast(ref origin, ref size, angle, ref direction, distance, layerMask, minDepth, maxDepth, out raycastHit);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_BoxCast(ref Vector2 origin, ref Vector2 size, float angle, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth, out RaycastHit2D raycastHit);

        public static RaycastHit2D[] BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_BoxCastAll(ref origin, ref size, angle, ref direction, distance, layerMask, minDepth, maxDepth);
        }

        public static RaycastHit2D[] BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask, float minDepth)
        {
            return BoxCastAll(origin, size, angle, direction, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static RaycastHit2D[] BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance, int layerMask)
        {
            return BoxCastAll(origin, size, angle, direction, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance)
        {
            return BoxCastAll(origin, size, angle, direction, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static RaycastHit2D[] BoxCastAll(Vector2 origin, Vector2 size, float angle, Vector2 direction)
        {
            return BoxCastAll(origin, size, angle, direction, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit2D[] INTERNAL_CALL_BoxCastAll(ref Vector2 origin, ref Vector2 size, float angle, ref Vector2 direction, float distance, int layerMask, float minDepth, float maxDepth);

        public static int BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_BoxCastNonAlloc(ref origin, ref size, angle, ref direction, results, distance, layerMask, minDepth, maxDepth);
        }

        public static int BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth)
        {
            return BoxCastNonAlloc(origin, size, angle, direction, results, distance, layerMask, minDepth, Mathf.Infinity);
        }

        public static int BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction, RaycastHit2D[] results, float distance, int layerMask)
        {
            return BoxCastNonAlloc(origin, size, angle, direction, results, distance, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction, RaycastHit2D[] results, float distance)
        {
            return BoxCastNonAlloc(origin, size, angle, direction, results, distance, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction, RaycastHit2D[] results)
        {
            return BoxCastNonAlloc(origin, size, angle, direction, results, Mathf.Infinity, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_BoxCastNonAlloc(ref Vector2 origin, ref Vector2 size, float angle, ref Vector2 direction, RaycastHit2D[] results, float distance, int layerMask, float minDepth, float maxDepth);

        // --- a 3D ray against the 2D colliders (nearest first along the ray) ---

        public static RaycastHit2D GetRayIntersection(Ray ray, float distance, int layerMask)
        {
            RaycastHit2D hit = new RaycastHit2D();
            Internal_GetRayIntersection(ray, distance, layerMask, out hit);
            return hit;
        }

        public static RaycastHit2D GetRayIntersection(Ray ray, float distance)
        {
            return GetRayIntersection(ray, distance, DefaultRaycastLayers);
        }

        public static RaycastHit2D GetRayIntersection(Ray ray)
        {
            return GetRayIntersection(ray, Mathf.Infinity, DefaultRaycastLayers);
        }

        static void Internal_GetRayIntersection(Ray ray, float distance, int layerMask, out RaycastHit2D hitInfo)
        {
            INTERNAL_CALL_Internal_GetRayIntersection(ref ray, distance, layerMask, out hitInfo);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetRayIntersection(ref Ray ray, float distance, int layerMask, out RaycastHit2D hitInfo);

        public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionAll(ref ray, distance, layerMask);
        }

        public static RaycastHit2D[] GetRayIntersectionAll(Ray ray, float distance)
        {
            return GetRayIntersectionAll(ray, distance, DefaultRaycastLayers);
        }

        public static RaycastHit2D[] GetRayIntersectionAll(Ray ray)
        {
            return GetRayIntersectionAll(ray, Mathf.Infinity, DefaultRaycastLayers);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RaycastHit2D[] INTERNAL_CALL_GetRayIntersectionAll(ref Ray ray, float distance, int layerMask);

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance, int layerMask)
        {
            return INTERNAL_CALL_GetRayIntersectionNonAlloc(ref ray, results, distance, layerMask);
        }

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results, float distance)
        {
            return GetRayIntersectionNonAlloc(ray, results, distance, DefaultRaycastLayers);
        }

        public static int GetRayIntersectionNonAlloc(Ray ray, RaycastHit2D[] results)
        {
            return GetRayIntersectionNonAlloc(ray, results, Mathf.Infinity, DefaultRaycastLayers);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_GetRayIntersectionNonAlloc(ref Ray ray, RaycastHit2D[] results, float distance, int layerMask);

        // --- overlaps (results by depth, smallest z first) ---

        public static Collider2D OverlapPoint(Vector2 point, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapPoint(ref point, layerMask, minDepth, maxDepth);
        }

        public static Collider2D OverlapPoint(Vector2 point, int layerMask, float minDepth)
        {
            return OverlapPoint(point, layerMask, minDepth, Mathf.Infinity);
        }

        public static Collider2D OverlapPoint(Vector2 point, int layerMask)
        {
            return OverlapPoint(point, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static Collider2D OverlapPoint(Vector2 point)
        {
            return OverlapPoint(point, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider2D INTERNAL_CALL_OverlapPoint(ref Vector2 point, int layerMask, float minDepth, float maxDepth);

        public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapPointAll(ref point, layerMask, minDepth, maxDepth);
        }

        public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask, float minDepth)
        {
            return OverlapPointAll(point, layerMask, minDepth, Mathf.Infinity);
        }

        public static Collider2D[] OverlapPointAll(Vector2 point, int layerMask)
        {
            return OverlapPointAll(point, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static Collider2D[] OverlapPointAll(Vector2 point)
        {
            return OverlapPointAll(point, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider2D[] INTERNAL_CALL_OverlapPointAll(ref Vector2 point, int layerMask, float minDepth, float maxDepth);

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapPointNonAlloc(ref point, results, layerMask, minDepth, maxDepth);
        }

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask, float minDepth)
        {
            return OverlapPointNonAlloc(point, results, layerMask, minDepth, Mathf.Infinity);
        }

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results, int layerMask)
        {
            return OverlapPointNonAlloc(point, results, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int OverlapPointNonAlloc(Vector2 point, Collider2D[] results)
        {
            return OverlapPointNonAlloc(point, results, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_OverlapPointNonAlloc(ref Vector2 point, Collider2D[] results, int layerMask, float minDepth, float maxDepth);

        public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapCircle(ref point, radius, layerMask, minDepth, maxDepth);
        }

        public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask, float minDepth)
        {
            return OverlapCircle(point, radius, layerMask, minDepth, Mathf.Infinity);
        }

        public static Collider2D OverlapCircle(Vector2 point, float radius, int layerMask)
        {
            return OverlapCircle(point, radius, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static Collider2D OverlapCircle(Vector2 point, float radius)
        {
            return OverlapCircle(point, radius, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider2D INTERNAL_CALL_OverlapCircle(ref Vector2 point, float radius, int layerMask, float minDepth, float maxDepth);

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapCircleAll(ref point, radius, layerMask, minDepth, maxDepth);
        }

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask, float minDepth)
        {
            return OverlapCircleAll(point, radius, layerMask, minDepth, Mathf.Infinity);
        }

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius, int layerMask)
        {
            return OverlapCircleAll(point, radius, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static Collider2D[] OverlapCircleAll(Vector2 point, float radius)
        {
            return OverlapCircleAll(point, radius, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider2D[] INTERNAL_CALL_OverlapCircleAll(ref Vector2 point, float radius, int layerMask, float minDepth, float maxDepth);

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapCircleNonAlloc(ref point, radius, results, layerMask, minDepth, maxDepth);
        }

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask, float minDepth)
        {
            return OverlapCircleNonAlloc(point, radius, results, layerMask, minDepth, Mathf.Infinity);
        }

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results, int layerMask)
        {
            return OverlapCircleNonAlloc(point, radius, results, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int OverlapCircleNonAlloc(Vector2 point, float radius, Collider2D[] results)
        {
            return OverlapCircleNonAlloc(point, radius, results, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_OverlapCircleNonAlloc(ref Vector2 point, float radius, Collider2D[] results, int layerMask, float minDepth, float maxDepth);

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapArea(ref pointA, ref pointB, layerMask, minDepth, maxDepth);
        }

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth)
        {
            return OverlapArea(pointA, pointB, layerMask, minDepth, Mathf.Infinity);
        }

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB, int layerMask)
        {
            return OverlapArea(pointA, pointB, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static Collider2D OverlapArea(Vector2 pointA, Vector2 pointB)
        {
            return OverlapArea(pointA, pointB, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider2D INTERNAL_CALL_OverlapArea(ref Vector2 pointA, ref Vector2 pointB, int layerMask, float minDepth, float maxDepth);

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapAreaAll(ref pointA, ref pointB, layerMask, minDepth, maxDepth);
        }

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask, float minDepth)
        {
            return OverlapAreaAll(pointA, pointB, layerMask, minDepth, Mathf.Infinity);
        }

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB, int layerMask)
        {
            return OverlapAreaAll(pointA, pointB, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static Collider2D[] OverlapAreaAll(Vector2 pointA, Vector2 pointB)
        {
            return OverlapAreaAll(pointA, pointB, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Collider2D[] INTERNAL_CALL_OverlapAreaAll(ref Vector2 pointA, ref Vector2 pointB, int layerMask, float minDepth, float maxDepth);

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask, float minDepth, float maxDepth)
        {
            return INTERNAL_CALL_OverlapAreaNonAlloc(ref pointA, ref pointB, results, layerMask, minDepth, maxDepth);
        }

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask, float minDepth)
        {
            return OverlapAreaNonAlloc(pointA, pointB, results, layerMask, minDepth, Mathf.Infinity);
        }

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results, int layerMask)
        {
            return OverlapAreaNonAlloc(pointA, pointB, results, layerMask, -Mathf.Infinity, Mathf.Infinity);
        }

        public static int OverlapAreaNonAlloc(Vector2 pointA, Vector2 pointB, Collider2D[] results)
        {
            return OverlapAreaNonAlloc(pointA, pointB, results, DefaultRaycastLayers, -Mathf.Infinity, Mathf.Infinity);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_OverlapAreaNonAlloc(ref Vector2 pointA, ref Vector2 pointB, Collider2D[] results, int layerMask, float minDepth, float maxDepth);
    }
}
