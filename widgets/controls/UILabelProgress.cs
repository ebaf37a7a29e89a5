using System.Globalization;
using VuzerAroved;

// What a label shows for the progress bar that is reporting: meant as change targets of
// progress bars, sliders and scroll bars. The number is written the same in every culture.
public partial class UILabel
{
    public void SetCurrentProgress()
    {
        if (UIProgressBar.current != null)
            text = UIProgressBar.current.value.ToString(WidgetControlsTexts.ProgressFormat, CultureInfo.InvariantCulture);
    }

    public void SetCurrentPercent()
    {
        if (UIProgressBar.current != null)
            text = Mathf.RoundToInt(UIProgressBar.current.value * 100f).ToString(CultureInfo.InvariantCulture) + WidgetControlsTexts.PercentSuffix;
    }
}
