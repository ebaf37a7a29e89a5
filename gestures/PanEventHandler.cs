using VuzerAroved;

namespace GestureKitScripts
{
    // One pan step of a panning camera: the world move it took.
    public delegate void PanEventHandler(TBPan source, Vector3 move);
}
