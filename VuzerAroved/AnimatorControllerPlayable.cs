using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Experimental.Director
{
    // Runs an animator controller as a node of a graph, with the animator's parameter, layer and
    // state members. Unlike the animator, refused parameter calls log a warning. It has no inputs.
    [UsedByNativeCode]
    public class AnimatorControllerPlayable : AnimationPlayable
    {
        // Made like AnimationClipPlayable: each binds its own native constructor for its own source.
        public AnimatorControllerPlayable(RuntimeAnimatorController controller) : base(false)
        {
            m_Handle = IntPtr.Zero;
            InstantiateEnginePlayable(controller);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable(RuntimeAnimatorController controller);

        public extern RuntimeAnimatorController animatorController { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        const string kCannotAdd = "AnimatorControllerPlayable doesn't support adding inputs";
        const string kCannotSet = "AnimatorControllerPlayable doesn't support setting inputs";
        const string kNothingToRemove = "AnimatorControllerPlayable doesn't support removing inputs";

        public override int AddInput(AnimationPlayable source) { Debug.LogError(kCannotAdd); return -1; }
        public override bool SetInput(AnimationPlayable source, int index) { Debug.LogError(kCannotSet); return false; }
        public override bool SetInputs(IEnumerable<AnimationPlayable> sources) { Debug.LogError(kCannotSet); return false; }
        public override bool RemoveInput(int index) { Debug.LogError(kNothingToRemove); return false; }
        public override bool RemoveInput(AnimationPlayable playable) { Debug.LogError(kNothingToRemove); return false; }
        public override bool RemoveAllInputs() { Debug.LogError(kNothingToRemove); return false; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int StringToHash(string name);

        public float GetFloat(string name) { return GetFloatString(name); }
        public float GetFloat(int id) { return GetFloatID(id); }
        public void SetFloat(string name, float value) { SetFloatString(name, value); }
        public void SetFloat(int id, float value) { SetFloatID(id, value); }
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

        [MethodImpl(MethodImplOptions.InternalCall)] extern float GetFloatString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern float GetFloatID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFloatString(string name, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetFloatID(int id, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool GetBoolString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool GetBoolID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBoolString(string name, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetBoolID(int id, bool value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int GetIntegerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern int GetIntegerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetIntegerString(string name, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetIntegerID(int id, int value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void SetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void ResetTriggerString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void ResetTriggerID(int id);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool IsParameterControlledByCurveString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool IsParameterControlledByCurveID(int id);

        public extern int layerCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string GetLayerName(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetLayerIndex(string layerName);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern float GetLayerWeight(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetLayerWeight(int layerIndex, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern string ResolveHash(int hash);

        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorTransitionInfo GetAnimatorTransitionInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorClipInfo[] GetCurrentAnimatorClipInfo(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern AnimatorClipInfo[] GetNextAnimatorClipInfo(int layerIndex);

        public extern int parameterCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new array on every read, made natively in the controller's order.
        public extern AnimatorControllerParameter[] parameters { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public AnimatorControllerParameter GetParameter(int index)
        {
            return AnimatorControllerParameter.At(parameters, index);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsInTransition(int layerIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool HasState(int layerIndex, int stateID);

        // The same overloads as on Animator: each class binds its own native calls, and the API
        // gives a playable and an animator no common base.
        public void Play(string stateName) { Play(StringToHash(stateName), -1, float.NegativeInfinity); }
        public void Play(string stateName, int layer) { Play(StringToHash(stateName), layer, float.NegativeInfinity); }
        public void Play(string stateName, int layer, float normalizedTime) { Play(StringToHash(stateName), layer, normalizedTime); }
        public void Play(int stateNameHash) { Play(stateNameHash, -1, float.NegativeInfinity); }
        public void Play(int stateNameHash, int layer) { Play(stateNameHash, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Play(int stateNameHash, int layer, float normalizedTime);

        public void CrossFade(string stateName, float transitionDuration) { CrossFade(StringToHash(stateName), transitionDuration, -1, float.NegativeInfinity); }
        public void CrossFade(string stateName, float transitionDuration, int layer) { CrossFade(StringToHash(stateName), transitionDuration, layer, float.NegativeInfinity); }
        public void CrossFade(string stateName, float transitionDuration, int layer, float normalizedTime) { CrossFade(StringToHash(stateName), transitionDuration, layer, normalizedTime); }
        public void CrossFade(int stateNameHash, float transitionDuration) { CrossFade(stateNameHash, transitionDuration, -1, float.NegativeInfinity); }
        public void CrossFade(int stateNameHash, float transitionDuration, int layer) { CrossFade(stateNameHash, transitionDuration, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime);

        public void PlayInFixedTime(string stateName) { PlayInFixedTime(StringToHash(stateName), -1, float.NegativeInfinity); }
        public void PlayInFixedTime(string stateName, int layer) { PlayInFixedTime(StringToHash(stateName), layer, float.NegativeInfinity); }
        public void PlayInFixedTime(string stateName, int layer, float fixedTime) { PlayInFixedTime(StringToHash(stateName), layer, fixedTime); }
        public void PlayInFixedTime(int stateNameHash) { PlayInFixedTime(stateNameHash, -1, float.NegativeInfinity); }
        public void PlayInFixedTime(int stateNameHash, int layer) { PlayInFixedTime(stateNameHash, layer, float.NegativeInfinity); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void PlayInFixedTime(int stateNameHash, int layer, float fixedTime);

        public void CrossFadeInFixedTime(string stateName, float transitionDuration) { CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, -1, 0f); }
        public void CrossFadeInFixedTime(string stateName, float transitionDuration, int layer) { CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, layer, 0f); }
        public void CrossFadeInFixedTime(string stateName, float transitionDuration, int layer, float fixedTime) { CrossFadeInFixedTime(StringToHash(stateName), transitionDuration, layer, fixedTime); }
        public void CrossFadeInFixedTime(int stateNameHash, float transitionDuration) { CrossFadeInFixedTime(stateNameHash, transitionDuration, -1, 0f); }
        public void CrossFadeInFixedTime(int stateNameHash, float transitionDuration, int layer) { CrossFadeInFixedTime(stateNameHash, transitionDuration, layer, 0f); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void CrossFadeInFixedTime(int stateNameHash, float transitionDuration, int layer, float fixedTime);
    }
}
