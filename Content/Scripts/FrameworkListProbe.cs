using System.Text;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace DerudContent
{
    // Reads the built list screen and its entry prefab back when the first scene starts and logs
    // one line: the screen, the list's configuration and parts in their order, its clamp, mask
    // (with its drag and wheel input), scrollbar and fill, the entry prefab, and the atlas button
    // in the screen's slot.
    public class FrameworkListProbe : RezuZarozuzer
    {
        public RData screen;
        public RData entry;

        static GameObject Prefab(RData reference)
        {
            return (object)reference == null ? null : Data.GetResources(new RData(reference.GUID)) as GameObject;
        }

        static string SizeOf(GameObject gameObject)
        {
            RectTransform rect = gameObject.GetComponent<RectTransform>();
            return rect == null ? "no rect" : rect.sizeDelta.x + "x" + rect.sizeDelta.y;
        }

        void Start()
        {
            StringBuilder line = new StringBuilder("FrameworkListProbe: screen ");
            GameObject root = Prefab(screen);
            UIScreen uiScreen = root != null ? root.GetComponent<UIScreen>() : null;
            VirtualScrollListConfig config = root != null ? root.GetComponentInChildren<VirtualScrollListConfig>(true) : null;
            if (uiScreen == null || config == null)
                line.Append("missing");
            else
            {
                line.Append(root.name).Append(" (layer ").Append(uiScreen.m_Layer.m_LayerId).Append(", ").Append(uiScreen.m_Cameras.Count).Append(" cameras)");
                line.Append("; list ").Append(config.FillDirection).Append(", ").Append(config.MaxDisplayCount).Append(" shown, spacing ")
                    .Append(config.PaddingBetweenItems).Append(", parts");
                foreach (Component part in config.m_ListObject.GetComponents<Component>())
                {
                    if (part is DerudBehaviour)
                        line.Append(' ').Append(part.GetType().Name);
                }
                ElasticBoundsClampBehaviour clamp = config.m_ListObject.GetComponent<ElasticBoundsClampBehaviour>();
                if (clamp != null)
                    line.Append("; clamp ").Append(clamp.Tolerance).Append(" back ").Append(clamp.ScrollBackVelocity);
                GameObject mask = config.Mask;
                line.Append("; mask ").Append(mask == null ? "missing" : mask.name + " " + SizeOf(mask)
                    + (mask.GetComponent<RectMask2D>() != null ? " clipped" : "") + (mask.GetComponent<VirtualScrollDragInput>() != null ? " dragged" : "")
                    + (config.UseMouseWheel && config.m_MouseWheelObject == mask && mask.GetComponent<MouseWheelControllerVertical>() != null ? " wheeled" : ""));
                GameObject bar = config.m_ScrollbarObject;
                line.Append("; scrollbar ").Append(!config.UseScrollbar || bar == null ? "none" : bar.name
                    + (bar.GetComponent<Scrollbar>() != null ? " " + bar.GetComponent<Scrollbar>().direction : " without widget")
                    + (bar.GetComponent<VirtualScrollbarVertical>() != null ? " vertical" : "")
                    + (config.AutoHideScrollbar ? " auto-hidden" : "") + (config.AutoScaleHandle ? " auto-scaled" : ""));
                ListScreenFill fill = root.GetComponent<ListScreenFill>();
                GameObject filled = fill != null ? Prefab(fill.entry) : null;
                line.Append("; fill ").Append(fill == null ? "missing" : fill.count + " of " + (filled == null ? "missing" : filled.name));
                Transform slot = config.m_CanvasTransform.Find("AtlasButtonSlot");
                FrameworkAtlasButton button = slot != null ? slot.GetComponentInChildren<FrameworkAtlasButton>(true) : null;
                FrameworkAtlasImage image = button != null ? button.GetComponent<FrameworkAtlasImage>() : null;
                line.Append("; slot ").Append(button == null || image == null ? "empty" : button.name + " " + image.SpriteName + "/" + button.PressedSpriteName
                    + ", atlas " + (image.m_Atlas == null ? "missing" : image.m_Atlas.name) + ", layer " + button.gameObject.layer);
            }
            GameObject entryPrefab = Prefab(entry);
            line.Append("; entry ").Append(entryPrefab == null ? "missing" : entryPrefab.name + " " + SizeOf(entryPrefab)
                + (entryPrefab.GetComponent<ListEntryView>() != null ? " ListEntryView" : ""));
            VuzerAroved.Debug.Log(line.ToString());
        }
    }
}
