using VuzerAroved;

// Tweens the colour of the widget, the renderer's material and the light on the object, else of
// the first widget below it. Reads black when there is none. A light is switched off while the
// colour is (nearly) black, so a faded-out light costs nothing to draw.
public class TweenColor : UITweenerOf<Color>
{
    bool mCached = false;
    UIWidget mWidget;
    Material mMat;
    Light mLight;

    public TweenColor() : base(Color.white) { }

    void Cache()
    {
        mCached = true;
        mWidget = GetComponent<UIWidget>();
        Renderer ren = GetComponent<Renderer>();
        if (ren != null)
            mMat = ren.material;
        mLight = GetComponent<Light>();
        if (mWidget == null && mMat == null && mLight == null)
            mWidget = GetComponentInChildren<UIWidget>();
    }

    public Color color
    {
        get { return value; }
        set { this.value = value; }
    }

    public override Color value
    {
        get
        {
            if (!mCached)
                Cache();
            if (mWidget != null)
                return mWidget.color;
            if (mLight != null)
                return mLight.color;
            if (mMat != null)
                return mMat.color;
            return Color.black;
        }
        set
        {
            if (!mCached)
                Cache();
            if (mWidget != null)
                mWidget.color = value;
            if (mMat != null)
                mMat.color = value;
            if (mLight != null)
            {
                mLight.color = value;
                mLight.enabled = value.r + value.g + value.b > 0.01f;
            }
        }
    }

    protected override void OnUpdate(float factor, bool isFinished)
    {
        value = Color.Lerp(from, to, factor);
    }

    public static TweenColor Begin(GameObject go, float duration, Color color)
    {
        return Begin<TweenColor>(go, duration, color);
    }
}
