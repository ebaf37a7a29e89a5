using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A compute shader asset: kernels found by name, values, textures and buffers set by property
    // name, dispatched over a grid of thread groups. Main thread.
    public sealed class ComputeShader : Object
    {
        ComputeShader()
        {
        }

        // The kernel's index, -1 when no kernel has the name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int FindKernel(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(string name, float val);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetInt(string name, int val);

        public void SetVector(string name, Vector4 val)
        {
            INTERNAL_CALL_SetVector(this, name, ref val);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetVector(ComputeShader self, string name, ref Vector4 val);

        public void SetFloats(string name, params float[] values)
        {
            Internal_SetFloats(name, values);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetFloats(string name, float[] values);

        public void SetInts(string name, params int[] values)
        {
            Internal_SetInts(name, values);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_SetInts(string name, int[] values);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int kernelIndex, string name, Texture texture);

        // A null buffer raises NullReferenceException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBuffer(int kernelIndex, string name, ComputeBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispatch(int kernelIndex, int threadGroupsX, int threadGroupsY, int threadGroupsZ);
    }
}
