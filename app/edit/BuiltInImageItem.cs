using AppMovie;
using TolvarEngine;

namespace AppEdit
{
    // One thumbnail of the picture strip, or the import item (no image): one of them is on at a
    // time, and the last one on stays on. Choosing the import item, or tapping it again, asks
    // for a photo.
    public class BuiltInImageItem : DerudBehaviour
    {
        public IThumbnailEventHandler handler;
        public UIToggle toggle;
        public UITexture thumbnailView;
        public BuiltInImage image;

        void Awake()
        {
            if (toggle != null)
                EventDelegate.Add(toggle.onChange, OnSelected);
        }

        // The import item as a scene stores it keeps an image entry whose picture names nothing:
        // it is the import item all the same.
        string ImageName
        {
            get
            {
                string name = image == null || (object)image.Image == null ? null : image.Image.ResourcesName;
                return string.IsNullOrEmpty(name) ? null : name;
            }
        }

        public void Initiate(BuiltInImage entry)
        {
            image = entry;
            string thumbnail = entry == null || (object)entry.Thumbnail == null ? null : entry.Thumbnail.ResourcesName;
            FrameManager.LoadTextureFromPackage(thumbnail, texture =>
            {
                if (thumbnailView != null)
                    thumbnailView.mainTexture = texture;
            });
        }

        public void Select(bool on)
        {
            if (toggle != null)
                toggle.value = on;
        }

        public void OnSelected()
        {
            if (toggle == null)
                return;
            if (toggle.value)
            {
                for (int i = 0; i < UIToggle.list.size; ++i)
                {
                    UIToggle other = UIToggle.list[i];
                    if (other != toggle && other.value)
                        other.value = false;
                }
                if (handler != null)
                    handler.OnSelected(ImageName);
                return;
            }
            // Off because another one is on (also the starting state of a strip whose chosen
            // picture is another): nothing to ask. Off by a tap on the one that was on: back on,
            // and the import item asks for a photo again.
            bool anyOn = false;
            for (int i = 0; i < UIToggle.list.size; ++i)
                anyOn |= UIToggle.list[i].value;
            if (anyOn)
                return;
            toggle.value = true;
            if (ImageName == null && handler != null)
                handler.OnSelected(null);
        }
    }
}
