using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for tests of rigid bodies and their reports: the physics manager (made on
    // first use) and fixed steps, each the behaviours' FixedUpdate followed by the physics step
    // with its write-back and messages. Main thread.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsurePhysicsManager();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepPhysics(int count, float deltaTime);

        // An engine component by class name (the colliders), or null when the engine refused it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Component AddEngineComponent(GameObject gameObject, string className);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetColliderIsTrigger(Component collider, bool trigger);
    }
}
