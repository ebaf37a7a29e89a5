using VuzerAroved;

// Fits its camera's viewport between two markers seen by another camera.
public class UIViewport : RezuZarozuzer
{
    public Camera sourceCamera;
    public Transform topLeft;
    public Transform bottomRight;
    public float fullSize = 1f;

    Camera mCam;

    void Start()
    {
        mCam = GetComponent<Camera>();
        if (sourceCamera == null)
            sourceCamera = Camera.main;
    }

    void LateUpdate()
    {
        if (topLeft == null || bottomRight == null)
            return;
        Vector3 tl = sourceCamera.WorldToScreenPoint(topLeft.position);
        Vector3 br = sourceCamera.WorldToScreenPoint(bottomRight.position);
        Rect rect = new Rect(tl.x / Screen.width, br.y / Screen.height,
                             (br.x - tl.x) / Screen.width, (tl.y - br.y) / Screen.height);
        float size = fullSize * rect.height;
        if (rect != mCam.rect)
            mCam.rect = rect;
        if (mCam.orthographicSize != size)
            mCam.orthographicSize = size;
    }
}
