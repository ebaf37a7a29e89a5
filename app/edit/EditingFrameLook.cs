using AppExport;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEdit
{
    // The export's frame dressed as the frame view shows it: the frame's text cards through the
    // text-field manager, the filter layer drawing the adjusted picture under the filter's tint
    // with the filter's overlay over it, and the picture under the frame's adjustments. The
    // managers are optional: without the text-field manager a frame has no cards, without the
    // filter table every filter is the neutral one. Main thread only.
    public class EditingFrameLook : IFrameLook
    {
        readonly UITexture picture;
        Material filterMaterial;

        // `picture` is the widget the export loads each frame's picture into.
        public EditingFrameLook(UITexture picture) { this.picture = picture; }

        // Editing's look once one of its managers runs; the plain picture otherwise.
        public static IFrameLook For(UITexture picture)
        {
            bool editing = TextFieldManager.IsInstantiated || FilterEffectController.IsInstantiated;
            return editing ? new EditingFrameLook(picture) : (IFrameLook)new PlainFrameLook();
        }

        static TextFieldManager Texts { get { return TextFieldManager.IsInstantiated ? TextFieldManager.Instance : null; } }

        public void ClearAllTextFields()
        {
            if (Texts != null)
                Texts.ClearAllTextFields();
        }

        public void LoadFrameTextFields(int frameId, GameObject parent)
        {
            if (Texts != null)
                Texts.LoadFrameTextFields(frameId, parent == null ? null : parent.transform);
        }

        public void RefreshAll()
        {
            if (Texts != null)
                Texts.RefreshAll();
        }

        // A filter id outside the table draws the neutral look, as a definition without a shader does.
        public void ApplyFilter(int filterId, UITexture filterTexture, UITexture filterOverlayTexture)
        {
            FilterEffectDefinition definition = ((EFilterType)filterId).Definition();
            if (picture != null && !IsAdjusting(picture.material))
            {
                Material replaced = picture.material;
                picture.material = AdjustEffectController.NewMaterial();
                if (replaced != null)
                    Object.Destroy(replaced);
            }
            if (filterTexture != null)
            {
                Material old = filterTexture.material;
                filterMaterial = new Material(definition.Shader != null ? definition.Shader : Shader.Find(EditTexts.AdjustShader));
                filterTexture.material = filterMaterial;
                filterTexture.mainTexture = picture == null ? null : picture.mainTexture;
                if (old != null)
                    Object.Destroy(old);
            }
            FilterEffectController.ApplyTextureOnMaterial(definition.Texture, filterOverlayTexture);
        }

        static bool IsAdjusting(Material material) { return material != null && material.shader != null && material.shader.name == EditTexts.AdjustShader; }

        // The export hands the picture's material; the filter layer draws the same adjusted picture.
        public void SetAdjustments(Material material, float brightness, float contrast, float hue, float saturation)
        {
            AdjustEffectController.SetAdjustments(material, brightness, contrast, hue, saturation);
            if (picture != null && picture.material != material)
                AdjustEffectController.SetAdjustments(picture.material, brightness, contrast, hue, saturation);
            if (filterMaterial != material)
                AdjustEffectController.SetAdjustments(filterMaterial, brightness, contrast, hue, saturation);
        }

        // The filter material belongs to the export's filter widget, which releases it.
        public void Reset()
        {
            filterMaterial = null;
            if (Texts != null)
            {
                Texts.ClearAllTextFields();
                Texts.Reset();
            }
        }
    }
}
