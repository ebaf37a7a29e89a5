using System.Collections;
using AppUI;
using VuzerAroved;

namespace AppCollection
{
    // One figure row of the collection screen: image, name, owned quantity with plus and minus,
    // and the wish-list button. The row's image is loaded once per path. Main thread.
    public class MiniFigScrollListContent : ZELScrollableRenderer
    {
        public class ItemData
        {
            // The collection's own record, shared: the buttons change it in place.
            public MiniFigData miniFig;
        }

        public static readonly Color EmptyQuantityColor = new Color(0.3984375f, 0.3984375f, 0.3984375f, 1f);

        public UILabel nameLabel;
        public UITexture image;
        public UILabel quantityLabel;
        public UIButton plusButton;
        public UIButton minusButton;
        public GameObject notWishedIcon;
        public GameObject wishedIcon;
        public ItemData data;
        public string loadedImagePath = string.Empty;

        int Uid { get { return data.miniFig.Uid; } }
        static CollectionManager Collection { get { return CollectionManager.Instance; } }

        public override void OnUnPool(object model)
        {
            base.OnUnPool(model);
            data = model as ItemData;
            Refresh();
        }

        // The image this row showed goes back to the engine with the row: a long list scrolled
        // through would otherwise keep every figure's picture in memory.
        public override void OnPool()
        {
            base.OnPool();
            Resources.UnloadUnusedAssets();
            if (image != null)
                image.mainTexture = null;
            data = null;
            loadedImagePath = string.Empty;
        }

        public void Refresh()
        {
            if (data == null || data.miniFig == null)
                return;
            MiniFigData figure = data.miniFig;
            if (nameLabel != null)
                nameLabel.text = figure.Name;
            if (isActiveAndEnabled)
                StartCoroutine(ApplyImageOnTexture(figure.ImagePath));
            if (quantityLabel != null)
            {
                quantityLabel.text = figure.Quantity.ToString(System.Globalization.CultureInfo.InvariantCulture);
                quantityLabel.color = figure.Quantity != 0 ? Color.white : EmptyQuantityColor;
            }
            if (plusButton != null)
                plusButton.isEnabled = figure.Quantity < MiniFigData.MaxQuantity;
            if (minusButton != null)
                minusButton.isEnabled = figure.Quantity > 0;
            bool wished = CollectionManager.IsInstantiated && Collection.IsMiniFigInWishlist(figure.Uid);
            if (wishedIcon != null)
                wishedIcon.SetActive(wished);
            if (notWishedIcon != null)
                notWishedIcon.SetActive(!wished);
        }

        public void OnPlusClicked()
        {
            SoundCues.Play(AppScreens.ScreensTexts.SelectSound);
            if (data != null && CollectionManager.IsInstantiated)
                Collection.IncrementMiniFigQuantity(Uid, 1);
            Refresh();
        }

        public void OnMinusClicked()
        {
            SoundCues.Play(AppScreens.ScreensTexts.SelectSound);
            if (data != null && CollectionManager.IsInstantiated)
                Collection.DecrementMiniFigQuantity(Uid, 1);
            Refresh();
        }

        public void OnWishClicked()
        {
            SoundCues.Play(AppScreens.ScreensTexts.SelectSound);
            if (data != null && CollectionManager.IsInstantiated)
                Collection.WishMiniFig(Uid, !Collection.IsMiniFigInWishlist(Uid));
            Refresh();
        }

        // A built-in image is taken from the resources; any other path is a file of the image
        // cache. A file that cannot be loaded leaves the image empty and logs the path.
        public IEnumerator ApplyImageOnTexture(string path)
        {
            if (image == null || string.IsNullOrEmpty(path) || path == loadedImagePath)
                yield break;
            loadedImagePath = path;
            Texture2D builtIn = Resources.Load(path, typeof(Texture2D)) as Texture2D;
            if (builtIn != null)
            {
                image.mainTexture = builtIn;
                yield return null;
                yield break;
            }
            yield return CatalogImages.LoadFile(path, loaded => image.mainTexture = loaded);
        }
    }
}
