using System.Collections.Generic;
using System.IO;
using App;
using AppMovie;
using AppNative;
using TolvarEngine;
using TolvarEngine.Serialization;

namespace AppCollection
{
    // The child's checklist of toy figures: how many of each catalogue figure are owned and which
    // are wished for, in one global save file. The catalogue's figures are merged in at start-up
    // (the catalogue manager must have started first); figures that leave the catalogue stay.
    // The operations change memory only: the collection screen saves when it is left. Main thread.
    public class CollectionManager : MonoSingleton<CollectionManager>
    {
        // Names the file on users' devices: a change loses every collection already kept.
        public const string CollectionFileId = "Collection";

        public CollectionSave collection = new CollectionSave();

        static SaveMethodQuick Saves { get { return ProfileManager.InstanceQuick; } }

        protected override void Init()
        {
            Saves.Register(CollectionFileId, LoadCollection, SaveCollection, ResetCollection, 0, false, false);
            ELoadResult result = Saves.LoadDataFromFile(CollectionFileId, false);
            if (result != ELoadResult.Ok)
            {
                CollectionLog.Log.InfoFormat(CollectionTexts.CollectionNotLoaded, result);
                ResetCollection();
            }
            PopulateCollection();
        }

        // The file's callbacks are this manager's: they go with it.
        new void OnDestroy()
        {
            Saves.Unregister(CollectionFileId, false);
            base.OnDestroy();
        }

        public void LoadCollection(BinaryReader reader, int version)
        {
            CollectionSave read;
            VadaSerializerClass<CollectionSave>.Read(reader, out read);
            collection = read;
        }

        public void SaveCollection(BinaryWriter writer) { VadaSerializerClass<CollectionSave>.Write(writer, collection); }

        public void ResetCollection() { collection = new CollectionSave(); }

        // New catalogue figures join with nothing owned; every figure takes the catalogue's
        // current name, image and series. Without room to save, the stored file stays as it is.
        void PopulateCollection()
        {
            if (!DeviceManager.CheckFreeSpace())
                return;
            List<CatalogEntry> figures = CatalogManager.IsInstantiated ? CatalogManager.Instance.GetCatalogEntries(EEntryType.MINIFIG) : null;
            if (figures == null)
                return;
            foreach (CatalogEntry entry in figures)
            {
                MiniFigData figure;
                if (!collection.MiniFigByUid.TryGetValue(entry.Id, out figure))
                {
                    figure = new MiniFigData { Uid = entry.Id };
                    collection.MiniFigByUid.Add(entry.Id, figure);
                }
                figure.ImagePath = entry.ImageFullPath ?? string.Empty;
                figure.Name = entry.Name ?? string.Empty;
                figure.Series = entry.Details ?? string.Empty;
            }
            Save();
        }

        // Tells the app whether the file was written: collection saved (1) or save failed (8).
        public static ESaveResult Save()
        {
            SaveManager.ShowSaveAnimation();
            ESaveResult result = Saves.SaveDataToFile(CollectionFileId, false);
            SaveManager.HideSaveAnimation();
            Messenger.Broadcast((result == ESaveResult.Ok ? EBroadcastMessage.CollectionSaved : EBroadcastMessage.SaveFailed).ToString());
            return result;
        }

        public Dictionary<int, MiniFigData> MiniFigList { get { return collection.MiniFigByUid; } }
        public IEnumerable<MiniFigData> MiniFigCollection { get { return collection.MiniFigByUid.Values; } }

        MiniFigData Find(int uid)
        {
            MiniFigData figure;
            return collection.MiniFigByUid.TryGetValue(uid, out figure) ? figure : null;
        }

        public void IncrementMiniFigQuantity(int uid, int amount)
        {
            MiniFigData figure = Find(uid);
            if (figure != null)
                figure.Quantity = Clamp((long)figure.Quantity + amount);
        }

        public void DecrementMiniFigQuantity(int uid, int amount)
        {
            MiniFigData figure = Find(uid);
            if (figure != null)
                figure.Quantity = Clamp((long)figure.Quantity - amount);
        }

        // Whatever the amount's sign or size, the stored quantity stays within 0..99.
        static int Clamp(long quantity) { return (int)System.Math.Max(0, System.Math.Min(quantity, MiniFigData.MaxQuantity)); }

        public void SetMiniFigQuantity(int uid, int quantity)
        {
            MiniFigData figure = Find(uid);
            if (figure != null && quantity >= 0 && quantity <= MiniFigData.MaxQuantity)
                figure.Quantity = quantity;
        }

        public int GetMiniFigQuantity(int uid)
        {
            MiniFigData figure = Find(uid);
            return figure != null ? figure.Quantity : 0;
        }

        public void WishMiniFig(int uid, bool flag)
        {
            MiniFigData figure = Find(uid);
            if (figure != null)
                figure.IsInWishlist = flag;
        }

        public bool IsMiniFigInWishlist(int uid)
        {
            MiniFigData figure = Find(uid);
            return figure != null && figure.IsInWishlist;
        }
    }
}
