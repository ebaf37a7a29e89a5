using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Experimental.Director
{
    // A node of a playable graph. The native node lives from the constructor until Dispose or
    // the finalizer releases it; equality is the native node's identity.
    [RequiredByNativeCode]
    public class Playable : IDisposable
    {
        internal IntPtr m_Handle;
        internal int m_Version;

        public Playable()
        {
            m_Handle = IntPtr.Zero;
            m_Version = GenerateUniqueId();
            InstantiateEnginePlayable();
        }

        public Playable(bool instantiate)
        {
            m_Handle = IntPtr.Zero;
            m_Version = GenerateUniqueId();
            if (instantiate)
                InstantiateEnginePlayable();
        }

        ~Playable()
        {
            ReleaseEnginePlayable();
        }

        public void Dispose()
        {
            ReleaseEnginePlayable();
            m_Handle = IntPtr.Zero;
            GC.SuppressFinalize(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();
        [MethodImpl(MethodImplOptions.InternalCall)] extern void ReleaseEnginePlayable();
        [MethodImpl(MethodImplOptions.InternalCall)] extern int GetUniqueIDInternal();
        [MethodImpl(MethodImplOptions.InternalCall)] static extern int GenerateUniqueId();
        [MethodImpl(MethodImplOptions.InternalCall)] extern bool SetInputWeightInternal(int inputIndex, float weight);
        [MethodImpl(MethodImplOptions.InternalCall)] extern float GetInputWeightInternal(int inputIndex);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern bool ConnectInternal(Playable source, Playable target, int sourceOutputPort, int targetInputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void DisconnectInternal(Playable target, int inputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetInputsInternal(object list);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void GetOutputsInternal(object list);

        public extern double time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern PlayState state { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int inputCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int outputCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable GetInput(int inputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable GetOutput(int outputPort);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable[] GetInputs();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern Playable[] GetOutputs();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void ClearInputs();

        public void GetInputs(List<Playable> inputList)
        {
            inputList.Clear();
            GetInputsInternal(inputList);
        }

        public void GetOutputs(List<Playable> outputList)
        {
            outputList.Clear();
            GetOutputsInternal(outputList);
        }

        public float GetInputWeight(int inputIndex)
        {
            CheckInputBounds(inputIndex);
            return GetInputWeightInternal(inputIndex);
        }

        public void SetInputWeight(int inputIndex, float weight)
        {
            CheckInputBounds(inputIndex);
            SetInputWeightInternal(inputIndex, weight);
        }

        public static bool Connect(Playable source, Playable target)
        {
            return Connect(source, target, -1, -1);
        }

        public static bool Connect(Playable source, Playable target, int sourceOutputPort, int targetInputPort)
        {
            CheckValidity(source, "source");
            source.CheckInputBounds(sourceOutputPort, true);
            target.CheckInputBounds(targetInputPort, true);
            return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
        }

        public static void Disconnect(Playable target, int inputPort)
        {
            CheckValidity(target, "target");
            target.CheckInputBounds(inputPort);
            DisconnectInternal(target, inputPort);
        }

        public virtual void PrepareFrame(FrameData info) {}
        public virtual void ProcessFrame(FrameData info, object playerData) {}
        public virtual void OnSetTime(float localTime) {}
        public virtual void OnSetPlayState(PlayState newState) {}

        internal static void CheckValidity(Playable playable, string role)
        {
            if (IsNull(playable))
                throw new NullReferenceException("Playable " + role + " is null or has been released");
        }

        internal void CheckInputBounds(int inputIndex)
        {
            CheckInputBounds(inputIndex, false);
        }

        internal void CheckInputBounds(int inputIndex, bool acceptAny)
        {
            if (inputIndex == -1 && acceptAny)
                return;
            if (inputIndex < 0)
                throw new IndexOutOfRangeException("Index must be greater than 0");
            Playable[] inputs = GetInputs();
            if (inputIndex < inputs.Length)
                return;
            throw new IndexOutOfRangeException("inputIndex " + inputIndex + " is greater than the number of available inputs (" + inputs.Length + ").");
        }

        static bool IsNull(Playable playable)
        {
            return ReferenceEquals(playable, null) || playable.m_Handle == IntPtr.Zero;
        }

        static bool CompareIntern(Playable lhs, Playable rhs)
        {
            bool lhsNull = IsNull(lhs);
            bool rhsNull = IsNull(rhs);
            if (lhsNull || rhsNull)
                return lhsNull && rhsNull;
            return lhs.GetUniqueIDInternal() == rhs.GetUniqueIDInternal();
        }

        public static bool operator==(Playable x, Playable y) { return CompareIntern(x, y); }
        public static bool operator!=(Playable x, Playable y) { return !CompareIntern(x, y); }
        public static implicit operator bool(Playable exists) { return !IsNull(exists); }

        public override bool Equals(object p)
        {
            return CompareIntern(this, p as Playable);
        }

        public override int GetHashCode()
        {
            return m_Version;
        }
    }
}
