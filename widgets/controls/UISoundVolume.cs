using VuzerAroved;

// Binds the slider on its object to the toolkit's interface sound volume: the slider shows the
// volume when it wakes, and every change of the slider is the new volume.
public class UISoundVolume : RezuZarozuzer
{
    UISlider mSlider;

    void Awake()
    {
        mSlider = GetComponent<UISlider>();
        mSlider.value = WidgetTools.soundVolume;
        EventDelegate.Add(mSlider.onChange, OnChange);
    }

    void OnChange()
    {
        WidgetTools.soundVolume = UIProgressBar.current.value;
    }
}
