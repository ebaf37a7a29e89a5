using System;
using System.Runtime.CompilerServices;
using VuzerAroved.Experimental.Director;

namespace VuzerAroved
{
    // The script face of the animator component: parameters, states and layers of its controller,
    // playing and cross-fading states, updating by hand. Names are hashed with StringToHash (the
    // standard CRC-32 of their UTF-8 bytes, as a signed integer); parameters that do not exist
    // or do not match are ignored without a message, and reads then answer the type's zero.
    [RequiredByNativeCode]
    public sealed partial class Animator : DirectorPlayer
    {
        // --- parameters

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StringToHash(string name);

        public float GetFloat(string name) { return GetFloatString(name); }
        public float GetFloat(int id) { return GetFloatID(id); }
        public void SetFloat(string name, float value) { SetFloatString(name, value); }
        public void SetFloat(string name, float value, float dampTime, float deltaTime) { SetFloatStringDamp(name, value, dampTime, deltaTime); }
        public void SetFloat(int id, float value) { SetFloatID(id, value); }
        public void SetFloat(int id, float value, float dampTime, float deltaTime) { SetFloatIDDamp(id, value, dampTime, deltaTime); }
        public bool GetBool(string name) { return GetBoolString(name); }
        public bool GetBool(int id) { return GetBoolID(id); }
        public void SetBool(string name, bool value) { SetBoolString(name, value); }
        public void SetBool(int id, bool value) { SetBoolID(id, value); }
        public int GetInteger(string name) { return GetIntegerString(name); }
        public int GetInteger(int id) { return GetIntegerID(id); }
        public void SetInteger(string name, int value) { SetIntegerString(name, value); }
        public void SetInteger(int id, int value) { SetIntegerID(id, value); }
        public void SetTrigger(string name) { SetTriggerString(name); }
        public void SetTrigger(int id) { SetTriggerID(id); }
        public void ResetTrigger(string name) { ResetTriggerString(name); }
        public void ResetTrigger(int id) { ResetTriggerID(id); }
        public bool IsParameterControlledByCurve(string name) { return IsParameterControlledByCurveString(name); }
        public bool IsParameterControlledByCurve(int id) { return IsParameterControlledByCurveID(id); }

        [Obsolete("GetVector is deprecated.")]
        public Vector3 GetVector(string name) { return Vector3.zero; }
        [Obsolete("GetVector is deprecated.")]
        public Vector3 GetVector(int id) { return Vector3.zero; }
        [Obsolete("SetVector is deprecated.")]
        public void SetVector(string name, Vector3 value) {}
        [Obsolete("SetVector is deprecated.")]
        public void SetVector(int id, Vector3 value) {}
        [Obsolete("GetQuaternion is deprecated.")]
        public Quaternion GetQuaternion(string name) { return Quaternion.identity; }
        [Obsolete("GetQuaternion is deprecated.")]
        public Quaternion GetQuaternion(int id) { return Quaternion.identity; }
        [Obsolete("SetQuaternion is deprecated.")]
        public void SetQuaternion(string name, Quaternion value) {}
        [Obsolete("SetQuaternion is deprecated.")]
        public void SetQuaternion(int id, Quaternion value) {}

        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetFloatString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetFloatID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetFloatString(string name, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetFloatID(int id, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool GetBoolString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool GetBoolID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetBoolString(string name, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetBoolID(int id, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetIntegerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetIntegerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetIntegerString(string name, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetIntegerID(int id, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ResetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsParameterControlledByCurveString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsParameterControlledByCurveID(int id);

        public extern int parameterCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new array on every read, made natively in the controller's order.
        public extern AnimatorControllerParameter[] parameters { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public AnimatorControllerParameter GetParameter(int index)
        {
            return AnimatorControllerParameter.At(parameters, index);
        }

        // --- layers and states

        public extern int layerCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetLayerName(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetLayerIndex(string layerName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetLayerWeight(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetLayerWeight(int layerIndex, float weight);

        // The records come back zeroed when the layer or the state does not exist.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorClipInfo[] GetCurrentAnimatorClipInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorClipInfo[] GetNextAnimatorClipInfo(int layerIndex);

        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsInTransition(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool HasState(int layerIndex, int stateID);

        // --- playing: layer -1 is the first layer holding the state; a normalized time of
        // negative infinity plays from the start unless the state is already playing.

        // The same overloads as on AnimatorControllerPlayable: each class binds its own native calls,
        // and the API gives an animator and a playable no common base.
        public void Play(string stateName) { Play(StringToHash(stateName), -1, float.NegativeInfinity); }
        public void Play(string stateName, int layer) { Play(StringToHash(stateName), layer, float.NegativeInfinity); }
        public void Play(string stateName, int layer, float normalizedTime) { Play(StringToHash(stateName), layer, normalizedTime); }
        public void Play(int stateNameHash) { Play(stateNameHash, -1, float.NegativeInfinity); }
        public void Play(int stateNameHash, int layer) { Play(stateNameHash, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Play(int stateNameHash, int layer, float normalizedTime);

        public void PlayInFixedTime(string stateName) { PlayInFixedTime(StringToHash(stateName), -1, float.NegativeInfinity); }
        public void PlayInFixedTime(string stateName, int layer) { PlayInFixedTime(StringToHash(stateName), layer, float.NegativeInfinity); }
        public void PlayInFixedTime(string stateName, int layer, float fixedTime) { PlayInFixedTime(StringToHash(stateName), layer, fixedTime); }
        public void PlayInFixedTime(int stateNameHash) { PlayInFixedTime(stateNameHash, -1, float.NegativeInfinity); }
        public void PlayInFixedTime(int stateNameHash, int layer) { PlayInFixedTime(stateNameHash, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void PlayInFixedTime(int stateNameHash, int layer, float fixedTime);

        public void CrossFade(string stateName, float transitionDuration) { CrossFade(StringToHash(stateName), transitionDuration, -1, float.NegativeInfinity); }
        public void CrossFade(string stateName, float transitionDuration, int layer) { CrossFade(StringToHash(stateName), transitionDuration, layer, float.NegativeInfinity); }
        public void CrossFade(string stateName, float transitionDuration, int layer, float normalizedTime) { CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime); }
        public void CrossFade(int stateNameHash, float transitionDuration) { CrossFade(stateNameHash, transitionDuration, -1, float.NegativeInfinity); }
        public void CrossFade(int stateNameHash, float transitionDuration, int layer) { CrossFade(stateNameHash, transitionDuration, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime);

        public void CrossFadeInFixedTime(string stateName, float transitionDuration) { CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, -1, 0.0f); }
        public void CrossFadeInFixedTime(string stateName, float transitionDuration, int layer) { CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, layer, 0.0f); }
        public void CrossFadeInFixedTime(string stateName, float transitionDuration, int layer, float fixedTime) { CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, layer, fixedTime); }
        public void CrossFadeInFixedTime(int stateNameHash, float transitionDuration) { CrossFadeInFixedTime(stateNameHash, transitionDuration, -1, 0.0f); }
        public void CrossFadeInFixedTime(int stateNameHash, float transitionDuration, int layer) { CrossFadeInFixedTime(stateNameHash, transitionDuration, layer, 0.0f); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CrossFadeInFixedTime(int stateNameHash, float transitionDuration, int layer, float fixedTime);

        [Obsolete("ForceStateNormalizedTime is deprecated. Please use Play or CrossFade instead.")]
        public void ForceStateNormalizedTime(float normalizedTime) { Play(0, 0, normalizedTime); }

        public extern float speed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Evaluates the animator now, advanced by deltaTime, whether or not it is enabled.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Update(float deltaTime);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Rebind();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string ResolveHash(int hash);

        // The first state machine behaviour of that class (or a derived one) over the controller
        // playables of the animator, in their order; null when none.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern StateMachineBehaviour GetBehaviour(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern StateMachineBehaviour[] GetBehaviours(Type type);

        public T GetBehaviour<T>() where T : StateMachineBehaviour { return GetBehaviour(typeof(T)) as T; }
        public T[] GetBehaviours<T>() where T : StateMachineBehaviour { return ConvertStateMachineBehaviour<T>(GetBehaviours(typeof(T))); }

        internal static T[] ConvertStateMachineBehaviour<T>(StateMachineBehaviour[] rawObjects) where T : StateMachineBehaviour
        {
            if (rawObjects == null)
                return null;
            T[] typed = new T[rawObjects.Length];
            for (int i = 0; i < typed.Length; ++i)
                typed[i] = (T)rawObjects[i];
            return typed;
        }

        public extern RuntimeAnimatorController runtimeAnimatorController { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        // --- settings

        public extern AnimatorUpdateMode updateMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [Obsolete("Use Animator.updateMode instead")]
        public bool animatePhysics
        {
            get { return updateMode == AnimatorUpdateMode.AnimatePhysics; }
            set
            {
                if (this == null)
                    throw new NullReferenceException();
                updateMode = value ? AnimatorUpdateMode.AnimatePhysics : AnimatorUpdateMode.Normal;
            }
        }
        public extern AnimatorCullingMode cullingMode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool applyRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool linearVelocityBlending { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool allowConstantClipSamplingOptimization { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool fireEvents { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool logWarnings { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool isInitialized { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasTransformHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern AnimatorRecorderMode recorderMode { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool isOptimizable { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasRootMotion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float humanScale { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern Avatar avatar { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // The built-in root motion, from inside OnAnimatorMove; nothing anywhere else.
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ApplyBuiltinRootMotion();

        public Vector3 deltaPosition { get { Vector3 value = Vector3.zero; INTERNAL_get_deltaPosition(out value); return value; } }
        public Quaternion deltaRotation { get { Quaternion value = Quaternion.identity; INTERNAL_get_deltaRotation(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_deltaPosition(out Vector3 value);
        public Vector3 velocity { get { Vector3 value = Vector3.zero; INTERNAL_get_velocity(out value); return value; } }
        public Vector3 angularVelocity { get { Vector3 value = Vector3.zero; INTERNAL_get_angularVelocity(out value); return value; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_angularVelocity(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_deltaRotation(out Quaternion value);
    }
}
