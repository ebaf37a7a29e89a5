using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Cameras for the live camera texture suites: the shell's camera functions over the file
    // camera (its folder's images, or with "" its generated scene) or over no camera, a display
    // refresh's worth of camera work, and a texture drawn over the back buffer. Main thread.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseFileCamera(string folder);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoCamera();

        // The file camera makes a frame, the shell takes it from the main queue, and the player
        // loop's video step takes it into the camera textures.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NextCameraFrame();

        // The player loop's video step without a new frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateVideoTextures();

        // The texture over the whole back buffer; flipRows draws its rows top to bottom.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BlitToBackBuffer(Texture texture, bool flipRows);
    }
}
