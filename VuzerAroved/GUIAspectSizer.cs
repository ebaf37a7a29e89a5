namespace VuzerAroved
{
    // The layout entry of GetAspectRect: its height follows the width it was placed at (width
    // divided by height = aspect). Its widths are 0 unless options set them.
    internal sealed class GUIAspectSizer : GUILayoutEntry
    {
        readonly float aspect;

        public GUIAspectSizer(float aspect, GUILayoutOption[] options) : base(0, 0, 0, 0, GUIStyle.none)
        {
            this.aspect = aspect;
            ApplyOptions(options);
        }

        public override void CalcHeight()
        {
            minHeight = maxHeight = rect.width / aspect;
        }
    }
}
