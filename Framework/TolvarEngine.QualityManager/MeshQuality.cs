using System.Collections;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // Shows the mesh prefab its reference names under this object, loading it again at every
    // quality change; a prefab of the name already shown is left as it is. The instance is this
    // component's own and goes with its game object. Main thread only.
    public class MeshQuality : DerudBehaviour
    {
        public RData meshRData;
        Transform meshInstance;

        public Transform MeshInstance { get { return meshInstance; } }

        protected virtual void Start()
        {
            QualityManager.OnQualityChange += QualityManager_OnQualityChange;
            this.StartCoroutineAdvanced(UpdateMesh());
        }

        public void SetMesh(RData reference)
        {
            if ((object)meshRData != null)
                meshRData.Dispose();
            meshRData = reference;
            this.StartCoroutineAdvanced(UpdateMesh());
        }

        // No reference loads nothing: the warning, and nothing shown.
        public IEnumerator UpdateMesh()
        {
            if ((object)meshRData == null)
            {
                Data_OnMeshLoaded(null);
                yield break;
            }
            yield return meshRData.Load();
            Data_OnMeshLoaded(meshRData.target);
        }

        public void Data_OnMeshLoaded(object loaded)
        {
            GameObject prefab = loaded as GameObject;
            if (prefab == null)
            {
                VuzerAroved.Debug.LogWarning(QualityTexts.MeshMissingPrefix + meshRData, gameObject);
                return;
            }
            if (meshInstance != null && string.Equals(meshInstance.name, prefab.name, System.StringComparison.CurrentCulture))
                return;
            if (meshInstance != null)
                Destroy(meshInstance.gameObject);
            GameObject instance = (GameObject)Instantiate(prefab);
            meshInstance = instance.transform;
            Vector3 position = meshInstance.position;
            Vector3 scale = meshInstance.lossyScale;
            Quaternion rotation = meshInstance.rotation;
            instance.name = prefab.name;
            meshInstance.ChangeParentExt(transform, true);
            meshInstance.localPosition = position;
            meshInstance.localScale = scale;
            meshInstance.localRotation = rotation;
        }

        public void QualityManager_OnQualityChange(int index, QualitySettings level)
        {
            if ((object)meshRData != null)
                meshRData.Dispose();
            this.StartCoroutineAdvanced(UpdateMesh());
        }

        protected new virtual void OnDestroy()
        {
            base.OnDestroy();
            if ((object)meshRData != null)
                meshRData.Dispose();
            QualityManager.OnQualityChange -= QualityManager_OnQualityChange;
        }
    }
}
