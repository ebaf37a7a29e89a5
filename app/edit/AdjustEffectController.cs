using AppMovie;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // The four picture adjustments of the frame being edited, as slider values (0 .. 1, 0.5
    // neutral), and how they reach a picture's material as stored values: brightness, contrast
    // and saturation are the slider plus 0.5 (neutral 1), hue the slider minus 0.5 (neutral 0).
    // Main thread.
    public class AdjustEffectController : MonoSingleton<AdjustEffectController>
    {
        public const int Brightness = 0;
        public const int Contrast = 1;
        public const int Hue = 2;
        public const int Saturation = 3;

        public int CurrentType;
        public float BrightnessValue = 0.5f;
        public float ContrastValue = 0.5f;
        public float HueValue = 0.5f;
        public float SaturationValue = 0.5f;

        protected override void Init() { }

        public static float ToStored(int type, float slider) { return type == Hue ? slider - 0.5f : slider + 0.5f; }
        public static float ToSlider(int type, float stored) { return type == Hue ? stored + 0.5f : stored - 0.5f; }

        // Stored values, written unchanged.
        public static void SetAdjustments(Material material, float brightness, float contrast, float hue, float saturation)
        {
            if (material == null)
                return;
            material.SetFloat(EditTexts.BrightnessProperty, brightness);
            material.SetFloat(EditTexts.ContrastProperty, contrast);
            material.SetFloat(EditTexts.HueProperty, hue);
            material.SetFloat(EditTexts.SaturationProperty, saturation);
        }

        public static Material NewMaterial() { return new Material(Shader.Find(EditTexts.AdjustShader)); }

        public void InitAdjustementValues(int frameId)
        {
            FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
            if (frame == null)
                return;
            BrightnessValue = ToSlider(Brightness, frame.Brightness);
            ContrastValue = ToSlider(Contrast, frame.Contrast);
            HueValue = ToSlider(Hue, frame.Hue);
            SaturationValue = ToSlider(Saturation, frame.Saturation);
        }

        // A type outside 0 .. 3 still becomes the current one and reads 1.
        public float InitAdjustment(int type)
        {
            CurrentType = type;
            return SliderValue(type);
        }

        float SliderValue(int type)
        {
            switch (type)
            {
                case Brightness: return BrightnessValue;
                case Contrast: return ContrastValue;
                case Hue: return HueValue;
                case Saturation: return SaturationValue;
                default: return 1f;
            }
        }

        void Record(int type, float slider)
        {
            switch (type)
            {
                case Brightness: BrightnessValue = slider; break;
                case Contrast: ContrastValue = slider; break;
                case Hue: HueValue = slider; break;
                case Saturation: SaturationValue = slider; break;
            }
        }

        // Each change builds a new material: the view's previous one is released with its screen.
        public void UpdateTypeInfo(UIWidget widget, int type, float sliderValue)
        {
            bool known = type >= Brightness && type <= Saturation;
            if (known)
                Record(type, sliderValue);
            if (widget == null)
                return;
            Material material = NewMaterial();
            if (known)
                material.SetFloat(EditTexts.AdjustmentProperties[type], ToStored(type, sliderValue));
            widget.material = material;
            InitShader(widget);
        }

        public void InitShader(UIWidget widget)
        {
            if (widget == null)
                return;
            SetAdjustments(widget.material, ToStored(Brightness, BrightnessValue), ToStored(Contrast, ContrastValue), ToStored(Hue, HueValue), ToStored(Saturation, SaturationValue));
            UIPanel panel = UIPanel.Find(widget.transform, false);
            if (panel != null)
                panel.RebuildAllDrawCalls();
        }

        public void Apply(int frameId, UIWidget widget)
        {
            FrameManager.Instance.SaveFrameAdjustement(frameId, ToStored(Brightness, BrightnessValue), ToStored(Contrast, ContrastValue), ToStored(Hue, HueValue), ToStored(Saturation, SaturationValue));
            for (int type = Brightness; type <= Saturation; ++type)
                UpdateTypeInfo(widget, type, SliderValue(type));
        }
    }
}
