using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // What a compute buffer is used as. Append and Counter buffers carry a hidden counter.
    [Flags]
    public enum ComputeBufferType
    {
        Default = 0,
        Raw = 1,
        Append = 2,
        Counter = 4,
        DrawIndirect = 256,
        GPUMemory = 512,
    }

    // A block of GPU memory of count elements of stride bytes. m_Ptr, the first field, holds the
    // engine's buffer: made by the constructor, deleted by Release (or by the finaliser, on the
    // main thread). Main thread, except the finaliser.
    public sealed class ComputeBuffer : IDisposable
    {
        internal IntPtr m_Ptr;

        public ComputeBuffer(int count, int stride) : this(count, stride, ComputeBufferType.Default)
        {
        }

        public ComputeBuffer(int count, int stride, ComputeBufferType type)
        {
            m_Ptr = IntPtr.Zero;
            InitBuffer(this, count, stride, type);
        }

        ~ComputeBuffer()
        {
            Dispose(false);
        }

        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }

        void Dispose(bool disposing)
        {
            DestroyBuffer(this);
            m_Ptr = IntPtr.Zero;
        }

        public void Release()
        {
            Dispose();
        }

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int stride
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Whole elements from the start of the array, at most the buffer's size.
        public void SetData(Array data)
        {
            InternalSetData(data, Marshal.SizeOf(data.GetType().GetElementType()));
        }

        public void GetData(Array data)
        {
            InternalGetData(data, Marshal.SizeOf(data.GetType().GetElementType()));
        }

        // Copies the hidden counter of an Append or Counter buffer into dst at the byte offset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DestroyBuffer(ComputeBuffer buf);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetData(Array data, int elemSize);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalGetData(Array data, int elemSize);
    }
}
