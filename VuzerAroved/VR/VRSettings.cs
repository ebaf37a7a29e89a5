using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.VR
{
    public enum VRDeviceType
    {
        None = 0,
        Stereo = 1,
        Split = 2,
        Oculus = 3,
        [Obsolete("Enum member VRDeviceType.Morpheus has been deprecated. Use VRDeviceType.PlayStationVR instead (DerudUpgradable) -> PlayStationVR")]
        Morpheus = 4,
        PlayStationVR = 4,
        HoloLens = 5
    }

    public enum VRNode
    {
        LeftEye = 0,
        RightEye = 1,
        CenterEye = 2,
        Head = 3
    }

    // The VR device in use: enabled, device view, render scale, which device is loaded.
    public static class VRSettings
    {
        public static extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool showDeviceView { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern float renderScale { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern VRDeviceType loadedDevice { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // What the device says of itself.
    public static class VRDevice
    {
        public static extern bool isPresent { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string family { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string model { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern System.IntPtr GetNativePtr();
    }

    // Poses of the tracked nodes.
    public static class InputTracking
    {
        public static Vector3 GetLocalPosition(VRNode node)
        {
            Vector3 value;
            INTERNAL_CALL_GetLocalPosition(node, out value);
            return value;
        }

        public static Quaternion GetLocalRotation(VRNode node)
        {
            Quaternion value;
            INTERNAL_CALL_GetLocalRotation(node, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetLocalPosition(VRNode node, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetLocalRotation(VRNode node, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Recenter();
    }
}
