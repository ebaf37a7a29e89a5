using System;
using System.Runtime.InteropServices;
using VuzerAroved.Rendering;

namespace VuzerAroved
{
    // Names one colour or depth surface of a render texture or of the screen. The load and store
    // actions are bytes on the engine's surface, not fields of the value: every copy sees the same
    // ones. 16 bytes on this machine (the surface address is pointer-sized, at offset 8); the
    // native mirror is checked against the runtime's field offsets.
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct RenderBuffer
    {
    #pragma warning disable 649
        // The render texture owning the surface; 0 for a screen surface or an empty buffer.
        internal int m_RenderTextureInstanceID;
        // The engine's render surface; zero for an empty buffer.
        internal IntPtr m_BufferPtr;
    #pragma warning restore 649

        public RenderBufferLoadAction loadAction
        {
            get { return (RenderBufferLoadAction)RenderBufferHelper.GetLoadAction(ref this); }
            set { SetLoadAction((int)value); }
        }

        public RenderBufferStoreAction storeAction
        {
            get { return (RenderBufferStoreAction)RenderBufferHelper.GetStoreAction(ref this); }
            set { SetStoreAction((int)value); }
        }

        public void SetLoadAction(int action)
        {
            RenderBufferHelper.SetLoadAction(ref this, action);
        }

        public void SetStoreAction(int action)
        {
            RenderBufferHelper.SetStoreAction(ref this, action);
        }

        public IntPtr GetNativeRenderBufferPtr()
        {
            return m_BufferPtr;
        }
    }
}
