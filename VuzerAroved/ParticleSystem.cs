using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A particle system component: its main settings, playback over the hierarchy of systems
    // below it, emission and bulk access to the live particles. Every engine call first waits for
    // the particle jobs, so a running update never sees a half-changed system. Main thread.
    public sealed class ParticleSystem : Component
    {
        // One live particle as the engine keeps it (112 bytes, copied in place).
        [StructLayout(LayoutKind.Sequential)]
        [UsedByNativeCode]
        public struct Particle
        {
            private Vector3 m_Position;
            private Vector3 m_Velocity;
            private Vector3 m_AnimatedVelocity;
            private Vector3 m_InitialVelocity;
            private Vector3 m_AxisOfRotation;
            private Vector3 m_Rotation;
            private Vector3 m_AngularVelocity;
            private float m_StartSize;
            private Color32 m_StartColor;
            private uint m_RandomSeed;
            private float m_Lifetime;
            private float m_StartLifetime;
            private float m_EmitAccumulator0;
            private float m_EmitAccumulator1;

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
            public float startSize { get { return m_StartSize; } set { m_StartSize = value; } }
            public Vector3 axisOfRotation { get { return m_AxisOfRotation; } set { m_AxisOfRotation = value; } }
            // Degrees in, radians kept.
            public float rotation { get { return m_Rotation.z * Mathf.Rad2Deg; } set { m_Rotation = new Vector3(0, 0, value * Mathf.Deg2Rad); } }
            public Vector3 rotation3D { get { return m_Rotation * Mathf.Rad2Deg; } set { m_Rotation = value * Mathf.Deg2Rad; } }
            public float angularVelocity { get { return m_AngularVelocity.z * Mathf.Rad2Deg; } set { m_AngularVelocity.z = value * Mathf.Deg2Rad; } }
            public Vector3 angularVelocity3D { get { return m_AngularVelocity * Mathf.Rad2Deg; } set { m_AngularVelocity = value * Mathf.Deg2Rad; } }
            public Color32 startColor { get { return m_StartColor; } set { m_StartColor = value; } }
            public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }
        }

        // A particle description and which of its values override the system's own (124 bytes).
        [StructLayout(LayoutKind.Sequential)]
        [UsedByNativeCode]
        public struct EmitParams
        {
            internal Particle m_Particle;
            internal bool m_PositionSet;
            internal bool m_VelocitySet;
            internal bool m_AxisOfRotationSet;
            internal bool m_RotationSet;
            internal bool m_AngularVelocitySet;
            internal bool m_StartSizeSet;
            internal bool m_StartColorSet;
            internal bool m_RandomSeedSet;
            internal bool m_StartLifetimeSet;

            public Vector3 position { get { return m_Particle.position; } set { m_Particle.position = value; m_PositionSet = true; } }
            public Vector3 velocity { get { return m_Particle.velocity; } set { m_Particle.velocity = value; m_VelocitySet = true; } }
            public Vector3 axisOfRotation { get { return m_Particle.axisOfRotation; } set { m_Particle.axisOfRotation = value; m_AxisOfRotationSet = true; } }
            public float rotation { get { return m_Particle.rotation; } set { m_Particle.rotation = value; m_RotationSet = true; } }
            public Vector3 rotation3D { get { return m_Particle.rotation3D; } set { m_Particle.rotation3D = value; m_RotationSet = true; } }
            public float angularVelocity { get { return m_Particle.angularVelocity; } set { m_Particle.angularVelocity = value; m_AngularVelocitySet = true; } }
            public Vector3 angularVelocity3D { get { return m_Particle.angularVelocity3D; } set { m_Particle.angularVelocity3D = value; m_AngularVelocitySet = true; } }
            public float startSize { get { return m_Particle.startSize; } set { m_Particle.startSize = value; m_StartSizeSet = true; } }
            public Color32 startColor { get { return m_Particle.startColor; } set { m_Particle.startColor = value; m_StartColorSet = true; } }
            public uint randomSeed { get { return m_Particle.randomSeed; } set { m_Particle.randomSeed = value; m_RandomSeedSet = true; } }
            public float startLifetime { get { return m_Particle.startLifetime; } set { m_Particle.startLifetime = value; m_StartLifetimeSet = true; } }

            public Particle particle { get { return m_Particle; } set { m_Particle = value; } }
            public bool positionSet { get { return m_PositionSet; } set { m_PositionSet = value; } }
            public bool velocitySet { get { return m_VelocitySet; } set { m_VelocitySet = value; } }
            public bool axisOfRotationSet { get { return m_AxisOfRotationSet; } set { m_AxisOfRotationSet = value; } }
            public bool rotationSet { get { return m_RotationSet; } set { m_RotationSet = value; } }
            public bool angularVelocitySet { get { return m_AngularVelocitySet; } set { m_AngularVelocitySet = value; } }
            public bool startSizeSet { get { return m_StartSizeSet; } set { m_StartSizeSet = value; } }
            public bool startColorSet { get { return m_StartColorSet; } set { m_StartColorSet = value; } }
            public bool randomSeedSet { get { return m_RandomSeedSet; } set { m_RandomSeedSet = value; } }
            public bool startLifetimeSet { get { return m_StartLifetimeSet; } set { m_StartLifetimeSet = value; } }
        }

        internal delegate bool IteratorDelegate(ParticleSystem ps);

        // Made on first use and kept: the hierarchy methods allocate nothing after that.
        static IteratorDelegate s_Play;
        static IteratorDelegate s_Stop;
        static IteratorDelegate s_Pause;
        static IteratorDelegate s_Clear;
        static IteratorDelegate s_IsAlive;

        public extern float startDelay { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Set: on the root system of this chain and on every system reached from it through systems.
        public extern bool playOnAwake { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float playbackSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [Obsolete("enableEmission property is deprecated. Use emission.enable instead.")]
        public extern bool enableEmission { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [Obsolete("emissionRate property is deprecated. Use emission.rate instead.")]
        public extern float emissionRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern float startSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // Kept as 8-bit channels: what reads back is the nearest step below.
        public Color startColor
        {
            get { Color value; INTERNAL_get_startColor(out value); return value; }
            set { INTERNAL_set_startColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        public extern float startRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector3 startRotation3D
        {
            get { Vector3 value; INTERNAL_get_startRotation3D(out value); return value; }
            set { INTERNAL_set_startRotation3D(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startRotation3D(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startRotation3D(ref Vector3 value);

        public extern float startLifetime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float gravityModifier { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int maxParticles { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Any value but Local is taken as World.
        public extern ParticleSystemSimulationSpace simulationSpace { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern ParticleSystemScalingMode scalingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern uint randomSeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public EmissionModule emission { get { return new EmissionModule(this); } }
        public ShapeModule shape { get { return new ShapeModule(this); } }
        public VelocityOverLifetimeModule velocityOverLifetime { get { return new VelocityOverLifetimeModule(this); } }
        public LimitVelocityOverLifetimeModule limitVelocityOverLifetime { get { return new LimitVelocityOverLifetimeModule(this); } }
        public InheritVelocityModule inheritVelocity { get { return new InheritVelocityModule(this); } }
        public ForceOverLifetimeModule forceOverLifetime { get { return new ForceOverLifetimeModule(this); } }
        public ColorOverLifetimeModule colorOverLifetime { get { return new ColorOverLifetimeModule(this); } }
        public ColorBySpeedModule colorBySpeed { get { return new ColorBySpeedModule(this); } }
        public SizeOverLifetimeModule sizeOverLifetime { get { return new SizeOverLifetimeModule(this); } }
        public SizeBySpeedModule sizeBySpeed { get { return new SizeBySpeedModule(this); } }
        public RotationOverLifetimeModule rotationOverLifetime { get { return new RotationOverLifetimeModule(this); } }
        public RotationBySpeedModule rotationBySpeed { get { return new RotationBySpeedModule(this); } }
        public ExternalForcesModule externalForces { get { return new ExternalForcesModule(this); } }
        public CollisionModule collision { get { return new CollisionModule(this); } }
        public SubEmittersModule subEmitters { get { return new SubEmittersModule(this); } }
        public TextureSheetAnimationModule textureSheetAnimation { get { return new TextureSheetAnimationModule(this); } }

        // The first n elements replace the live particles: n is size, or the whole array when size
        // is negative or past its end.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        // Fills the array from its start with as many live particles as fit; how many it wrote.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);

        public void Simulate(float t)
        {
            Simulate(t, true, true);
        }

        public void Simulate(float t, bool withChildren)
        {
            Simulate(t, withChildren, true);
        }

        public void Simulate(float t, bool withChildren, bool restart)
        {
            IterateParticleSystems(withChildren, ps => Internal_Simulate(ps, t, restart));
        }

        public void Play()
        {
            Play(true);
        }

        public void Play(bool withChildren)
        {
            if (s_Play == null)
                s_Play = Internal_Play;
            IterateParticleSystems(withChildren, s_Play);
        }

        public void Stop()
        {
            Stop(true);
        }

        public void Stop(bool withChildren)
        {
            if (s_Stop == null)
                s_Stop = Internal_Stop;
            IterateParticleSystems(withChildren, s_Stop);
        }

        public void Pause()
        {
            Pause(true);
        }

        public void Pause(bool withChildren)
        {
            if (s_Pause == null)
                s_Pause = Internal_Pause;
            IterateParticleSystems(withChildren, s_Pause);
        }

        public void Clear()
        {
            Clear(true);
        }

        public void Clear(bool withChildren)
        {
            if (s_Clear == null)
                s_Clear = Internal_Clear;
            IterateParticleSystems(withChildren, s_Clear);
        }

        public bool IsAlive()
        {
            return IsAlive(true);
        }

        public bool IsAlive(bool withChildren)
        {
            if (s_IsAlive == null)
                s_IsAlive = Internal_IsAlive;
            return IterateParticleSystems(withChildren, s_IsAlive);
        }

        public void Emit(int count)
        {
            INTERNAL_CALL_Emit(this, count);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);

        [Obsolete("Emit with specific parameters is deprecated. Pass a ParticleSystem.EmitParams parameter instead, which allows you to override some/all of the emission properties")]
        public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
        {
            Particle particle = new Particle();
            particle.position = position;
            particle.velocity = velocity;
            particle.lifetime = lifetime;
            particle.startLifetime = lifetime;
            particle.startSize = size;
            particle.rotation3D = Vector3.zero;
            particle.angularVelocity3D = Vector3.zero;
            particle.startColor = color;
            particle.randomSeed = 5;
            Internal_EmitOld(ref particle);
        }

        [Obsolete("Emit with a single particle structure is deprecated. Pass a ParticleSystem.EmitParams parameter instead, which allows you to override some/all of the emission properties")]
        public void Emit(Particle particle)
        {
            Internal_EmitOld(ref particle);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_EmitOld(ref Particle particle);

        public void Emit(EmitParams emitParams, int count)
        {
            Internal_Emit(ref emitParams, count);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Emit(ref EmitParams emitParams, int count);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Play(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Stop(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Pause(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Clear(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_IsAlive(ParticleSystem self);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_Simulate(ParticleSystem self, float t, bool restart);

        // This system, then (with children) every system reached through an unbroken chain of
        // systems below it; the walk below stops at the first true answer.
        internal bool IterateParticleSystems(bool withChildren, IteratorDelegate iterator)
        {
            bool result = iterator(this);
            if (withChildren)
                result |= IterateParticleSystemsRecursive(transform, iterator);
            return result;
        }

        static bool IterateParticleSystemsRecursive(Transform transform, IteratorDelegate iterator)
        {
            int count = transform.childCount;
            for (int i = 0; i < count; ++i)
            {
                Transform child = transform.GetChild(i);
                ParticleSystem system = child.gameObject.GetComponent<ParticleSystem>();
                if (system == null)
                    continue;
                if (iterator(system))
                    return true;
                if (IterateParticleSystemsRecursive(child, iterator))
                    return true;
            }
            return false;
        }
    }
}
