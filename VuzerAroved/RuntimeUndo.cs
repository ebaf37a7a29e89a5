using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Undo records of edits made by script code. A player keeps no undo history: each call is
    // accepted and changes nothing (SetTransformParent does not re-parent either), so code
    // written for the editing environment runs unchanged.
    public static class RuntimeUndo
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetTransformParent(Transform transform, Transform newParent, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RecordObject(Object objectToUndo, string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RecordObjects(Object[] objectsToUndo, string name);
    }
}
