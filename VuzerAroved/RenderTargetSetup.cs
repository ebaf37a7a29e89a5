using VuzerAroved.Rendering;

namespace VuzerAroved
{
    // A whole render-target binding for Graphics.SetRenderTarget: several colour buffers, a depth
    // buffer, the mip level, the cube face (-1 for none) and the load and store action of every
    // buffer. 56 bytes on this machine (the three arrays are pointer-sized references). Never
    // crosses as a whole: SetRenderTarget passes its fields one by one.
    public struct RenderTargetSetup
    {
        public RenderBuffer[] colorBuffers;
        public RenderBuffer depthBuffer;
        public int mipLevel;
        public CubemapFace cubemapFace;
        public RenderBufferLoadAction[] colorLoadActions;
        public RenderBufferStoreAction[] colorStoreActions;
        public RenderBufferLoadAction depthLoadAction;
        public RenderBufferStoreAction depthStoreAction;

        public RenderTargetSetup(RenderBuffer[] color, RenderBuffer depth, int mip, CubemapFace face, RenderBufferLoadAction[] colorLoad,
                                 RenderBufferStoreAction[] colorStore, RenderBufferLoadAction depthLoad, RenderBufferStoreAction depthStore)
        {
            colorBuffers = color;
            depthBuffer = depth;
            mipLevel = mip;
            cubemapFace = face;
            colorLoadActions = colorLoad;
            colorStoreActions = colorStore;
            depthLoadAction = depthLoad;
            depthStoreAction = depthStore;
        }

        // The actions live on the surfaces: the colour ones are moved into the setup (each colour
        // surface reads Load and Store afterwards), the depth surface keeps its own. A null colour
        // array raises NullReferenceException.
        public RenderTargetSetup(RenderBuffer[] color, RenderBuffer depth, int mip, CubemapFace face)
        {
            colorLoadActions = new RenderBufferLoadAction[color.Length];
            for (int i = 0; i < color.Length; ++i)
            {
                colorLoadActions[i] = color[i].loadAction;
                color[i].SetLoadAction(0);
            }
            colorStoreActions = new RenderBufferStoreAction[color.Length];
            for (int i = 0; i < color.Length; ++i)
            {
                colorStoreActions[i] = color[i].storeAction;
                color[i].SetStoreAction(0);
            }
            depthLoadAction = depth.loadAction;
            depthStoreAction = depth.storeAction;
            colorBuffers = color;
            depthBuffer = depth;
            mipLevel = mip;
            cubemapFace = face;
        }

        public RenderTargetSetup(RenderBuffer[] color, RenderBuffer depth)
            : this(color, depth, 0, CubemapFace.Unknown)
        {
        }

        public RenderTargetSetup(RenderBuffer[] color, RenderBuffer depth, int mipLevel)
            : this(color, depth, mipLevel, CubemapFace.Unknown)
        {
        }

        public RenderTargetSetup(RenderBuffer color, RenderBuffer depth)
            : this(new RenderBuffer[] { color }, depth, 0, CubemapFace.Unknown)
        {
        }

        public RenderTargetSetup(RenderBuffer color, RenderBuffer depth, int mipLevel)
            : this(new RenderBuffer[] { color }, depth, mipLevel, CubemapFace.Unknown)
        {
        }

        public RenderTargetSetup(RenderBuffer color, RenderBuffer depth, int mipLevel, CubemapFace face)
            : this(new RenderBuffer[] { color }, depth, mipLevel, face)
        {
        }
    }
}
