using System;
using System.Collections;
using System.Collections.Generic;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // Owns a list's data: the ordered records of all entries, each entry prefab's measured size
    // and the pools of idle display items. A record made visible gets an item from its prefab's
    // pool (the longest idle first) or a new instance; a hidden record's item goes back to the
    // pool under an inactive root. Items are never destroyed here. Main thread only; loads
    // are coroutines, so a record's state is checked again after each.
    public abstract class AbstractVirtualScrollListController<T> : DerudBehaviour, IVirtualScrollListController
        where T : class, IVirtualScrollItemMetaData, new()
    {
        protected IVirtualScrollListConfig m_Config;
        protected IPositioningBehaviour m_Positioning;
        protected IVirtualScrollListItemContainer m_ItemContainer;
        protected List<T> m_Records;
        protected Dictionary<RData, Vector2> m_KnownSizes;
        protected Dictionary<RData, List<T>> m_PendingSizes;
        protected Dictionary<RData, List<IVirtualScrollItem>> m_Pools;
        protected Dictionary<T, bool> m_Unpooling;
        protected GameObject m_PoolRoot;

        public event Action<IVirtualScrollItemMetaData> ItemAdded;
        public event Action<IVirtualScrollItemMetaData> ItemRemoved;
        public event Action<IVirtualScrollItemMetaData> ItemUnpooled;
        public event Action<IVirtualScrollItemMetaData> ItemPooled;
        public event Action<GameObject> RendererInstanciated;

        public virtual void Init(IVirtualScrollListConfig config)
        {
            m_Config = config;
            m_Positioning = config.GetBehaviour<IPositioningBehaviour>();
            m_ItemContainer = config.ItemContainer<IVirtualScrollListItemContainer>();
            m_Records = new List<T>();
            m_KnownSizes = new Dictionary<RData, Vector2>();
            m_PendingSizes = new Dictionary<RData, List<T>>();
            m_Pools = new Dictionary<RData, List<IVirtualScrollItem>>();
            m_Unpooling = new Dictionary<T, bool>();
            m_PoolRoot = new GameObject(VirtualScrollListTexts.PoolRootName);
            m_PoolRoot.transform.SetParent(config.MaskTransform, true);
            m_PoolRoot.SetActive(false);
        }

        public IVirtualScrollItemMetaData this[int index] { get { return m_Records[index]; } }
        public int Count { get { return m_Records.Count; } }
        public IVirtualScrollItemMetaData GetItemAt(int index) { return m_Records[index]; }

        // Read by tests and the list's own parts: the idle items of one prefab, front first.
        internal IList<IVirtualScrollItem> PoolOf(RData rdata)
        {
            List<IVirtualScrollItem> pool;
            return m_Pools.TryGetValue(rdata, out pool) ? pool : null;
        }

        internal bool IsMeasuring(RData rdata) { return m_PendingSizes.ContainsKey(rdata); }
        internal GameObject PoolRoot { get { return m_PoolRoot; } }

        public void AddItem(IVirtualScrollEntry entry) { AddItemAt(entry, Count); }

        public void AddItemAt(IVirtualScrollEntry entry, int index)
        {
            int i = Math.Max(0, Math.Min(index, Count));
            T record = new T();
            if (entry == null)
                throw new NullReferenceException();
            Vector2 size;
            if (m_KnownSizes.TryGetValue(entry.RData, out size))
            {
                record.Init(size.x, size.y, entry, i);
            }
            else
            {
                record.Init(entry, i);
                LoadEntryRData(record);
            }
            record.StateChanged += MetaStateChanged;
            m_Records.Insert(i, record);
            ItemAdded.SafeInvokeExt(record);
        }

        public void RemoveItem(IVirtualScrollEntry entry)
        {
            for (int i = m_Records.Count - 1; i >= 0; i--)
            {
                T record = m_Records[i];
                if (!ReferenceEquals(record.Entry, entry))
                    continue;
                m_Records.RemoveAt(i);
                ItemRemoved.SafeInvokeExt(record);
            }
        }

        public void RemoveItemAt(int index)
        {
            for (int i = m_Records.Count - 1; i >= 0; i--)
            {
                T record = m_Records[i];
                if (record.Index != index)
                    continue;
                m_Records.RemoveAt(i);
                ItemRemoved.SafeInvokeExt(record);
                record.StateChanged -= MetaStateChanged;
            }
        }

        public void PreloadRData(List<RData> list)
        {
            this.StartCoroutineAdvanced(LoadEntryRData(list));
        }

        // The replaceable operations below keep their declaration order: it is their slot
        // order, which derived controllers are compiled against.
        // One measurement per prefab runs at a time, whatever the number of records waiting.
        protected virtual void LoadEntryRData(T record)
        {
            RData key = record.Entry.RData;
            List<T> waiting;
            if (!m_PendingSizes.TryGetValue(key, out waiting))
            {
                m_PendingSizes[key] = new List<T> { record };
                this.StartCoroutineAdvanced(LoadEntryRData(key));
            }
            else
            {
                waiting.Add(record);
            }
        }

        protected virtual void MetaStateChanged(IVirtualScrollItemMetaData record)
        {
            T typed = (T)record;
            if (record.State == 1)
                ShowItem(typed);
            else if (record.State == 0)
                HideItem(typed);
        }

        protected virtual IEnumerator Unpool(T record)
        {
            if (m_Unpooling.ContainsKey(record))
                yield break;
            RData key = record.Entry.RData;
            List<IVirtualScrollItem> pool = PoolFor(key);
            IVirtualScrollItem item;
            if (pool.Count > 0)
            {
                item = pool[0];
                pool.RemoveAt(0);
            }
            else
            {
                m_Unpooling[record] = true;
                yield return key.Load();
                m_Unpooling.Remove(record);
                if (record.State != 1)
                {
                    // Hidden while its prefab loaded: the load is released as every other
                    // end of this routine releases it, or the prefab would stay loaded.
                    key.Dispose();
                    HideItem(record);
                    yield break;
                }
                // A reference that gives nothing, or no GameObject, is never instantiated: the
                // engine would raise before the load is released and the record hidden.
                GameObject prefab = key.target as GameObject;
                GameObject instance = prefab != null ? Instantiate(prefab) as GameObject : null;
                if (instance == null)
                {
                    key.Dispose();
                    HideItem(record);
                    throw new NullReferenceException(string.Format(VirtualScrollListTexts.PrefabNotGameObject, key));
                }
                item = instance.GetComponent(typeof(IVirtualScrollItem)) as IVirtualScrollItem;
                if (item == null)
                {
                    key.Dispose();
                    HideItem(record);
                    throw new MissingComponentException(string.Format(VirtualScrollListTexts.InstanceWithoutItem, instance.name, typeof(IVirtualScrollItem).Name));
                }
                RendererInstanciated.SafeInvokeExt(instance);
                key.Dispose();
            }
            if (record.State != 0)
            {
                ItemUnpooled.SafeInvokeExt(record);
                record.SetTarget(item);
            }
            else
            {
                HideItem(record);
                // The item was taken for this record and belongs to no other: back to its pool,
                // or it would hang under the content (or the pool root) unused for good.
                ReturnToPool(key, item);
            }
        }

        protected virtual void ShowItem(T record)
        {
            m_ItemContainer.AddChild(record);
            StartCoroutine(Unpool(record));
        }

        protected virtual void HideItem(T record)
        {
            m_ItemContainer.RemoveChild(record);
            PoolObject(record);
        }

        protected virtual void PoolObject(T record)
        {
            RData key = record.Entry.RData;
            PoolFor(key);
            IVirtualScrollItem item = record.Target;
            if (item != null)
                ReturnToPool(key, item);
            ItemPooled.SafeInvokeExt(record);
            record.SetTarget(null);
        }

        protected virtual IEnumerator LoadEntryRData(RData rdata)
        {
            yield return rdata.Load();
            GameObject prefab = rdata.target as GameObject;
            // A failed measurement ends here: the records waiting keep no size, and the next
            // entry of this prefab starts another one instead of joining a list nobody serves.
            if (prefab == null)
            {
                rdata.Dispose();
                m_PendingSizes.Remove(rdata);
                throw new NullReferenceException(string.Format(VirtualScrollListTexts.PrefabNotGameObject, rdata));
            }
            IVirtualScrollItem item = prefab.GetComponent(typeof(IVirtualScrollItem)) as IVirtualScrollItem;
            if (item == null)
            {
                rdata.Dispose();
                m_PendingSizes.Remove(rdata);
                throw new MissingComponentException(string.Format(VirtualScrollListTexts.PrefabWithoutItem, typeof(IVirtualScrollItem).Name, rdata));
            }
            Vector2 size = item.Size;
            if (!m_KnownSizes.ContainsKey(rdata))
                m_KnownSizes.Add(rdata, size);
            rdata.Dispose();
            List<T> waiting;
            if (m_PendingSizes.TryGetValue(rdata, out waiting))
            {
                foreach (T record in waiting)
                    record.UpdateSize(size.x, size.y);
                waiting.Clear();
                m_PendingSizes.Remove(rdata);
            }
        }

        protected virtual IEnumerator LoadEntryRData(List<RData> list)
        {
            foreach (RData rdata in list)
                yield return this.StartCoroutineAdvanced(LoadEntryRData(rdata));
        }

        void ReturnToPool(RData key, IVirtualScrollItem item)
        {
            item.Pool();
            PoolFor(key).Add(item);
            item.SetParent(m_PoolRoot.transform);
        }

        List<IVirtualScrollItem> PoolFor(RData key)
        {
            List<IVirtualScrollItem> pool;
            if (!m_Pools.TryGetValue(key, out pool))
            {
                pool = new List<IVirtualScrollItem>();
                m_Pools.Add(key, pool);
            }
            return pool;
        }
    }

    // The list controller of ordinary lists: records of the plain layout record type.
    public class DefaultVirtualScrollListController : AbstractVirtualScrollListController<VirtualScrollItemMetaData>
    {
    }

    [Obsolete(VirtualScrollListTexts.DeprecatedAbstractList)]
    public abstract class AbstractVirtualScrollList<T> : DerudBehaviour
    {
        public event Action<IVirtualScrollItemMetaData> ItemAdded { add { } remove { } }
        public event Action<IVirtualScrollItemMetaData> ItemRemoved { add { } remove { } }
        public event Action<IVirtualScrollItemMetaData> ItemUnpooled { add { } remove { } }
        public event Action<IVirtualScrollItemMetaData> ItemPooled { add { } remove { } }
        public event Action<GameObject> RendererInstanciated { add { } remove { } }

        public void Init(IVirtualScrollListConfig config) { throw new NotImplementedException(); }
        public IVirtualScrollItemMetaData this[int index] { get { throw new NotImplementedException(); } }
        public int Count { get { throw new NotImplementedException(); } }
        public IVirtualScrollItemMetaData GetItemAt(int index) { throw new NotImplementedException(); }
        public void AddItem(IVirtualScrollEntry entry) { throw new NotImplementedException(); }
        public void AddItemAt(IVirtualScrollEntry entry, int index) { throw new NotImplementedException(); }
        public void RemoveItem(IVirtualScrollEntry entry) { throw new NotImplementedException(); }
        public void RemoveItemAt(int index) { throw new NotImplementedException(); }
        public void PreloadRData(List<RData> list) { throw new NotImplementedException(); }
    }
}
