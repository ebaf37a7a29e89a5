using VuzerAroved;

// Keeps an orthographic camera's size at half its viewport's height in pixels (times its world
// scale), so one world unit is one pixel.
public class UIOrthoCamera : RezuZarozuzer
{
    Camera mCam;
    Transform mTrans;

    void Start()
    {
        mCam = GetComponent<Camera>();
        mTrans = transform;
        mCam.orthographic = true;
    }

    void Update()
    {
        float y0 = mCam.rect.yMin * Screen.height;
        float y1 = mCam.rect.yMax * Screen.height;
        float size = (y1 - y0) * 0.5f * mTrans.lossyScale.y;
        if (!Mathf.Approximately(mCam.orthographicSize, size))
            mCam.orthographicSize = size;
    }
}
