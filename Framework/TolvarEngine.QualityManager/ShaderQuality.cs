using VuzerAroved;

namespace TolvarEngine
{
    // Sets the largest shader level of detail of its renderer's shader to the current quality
    // level's shaderLOD, at start and at every level change. It works on the renderer's own
    // material (the instance the renderer makes on first use), whose shader is shared: every
    // material of that shader draws at the new level of detail. Main thread.
    public class ShaderQuality : DerudBehaviour
    {
        protected virtual void Start()
        {
            QualityManager manager = QualityManager.Instance;
            if (manager != null)
                QualityManager_OnQualityChange(0, manager.CurrentLevel);
            else
                VuzerAroved.Debug.LogWarning(QualityTexts.ShaderQualityWithoutManager, gameObject);
            // Subscribed either way, so a manager that starts later still drives the shader.
            QualityManager.OnQualityChange += QualityManager_OnQualityChange;
        }

        // Nothing without a level, or on an object without a renderer, material or shader.
        public void QualityManager_OnQualityChange(int index, QualitySettings level)
        {
            if (level == null)
                return;
            Renderer drawn = GetComponent<Renderer>();
            Material material = drawn != null ? drawn.material : null;
            Shader shader = material != null ? material.shader : null;
            if (shader != null)
                shader.maximumLOD = level.shaderLOD;
        }

        protected new virtual void OnDestroy()
        {
            base.OnDestroy();
            QualityManager.OnQualityChange -= QualityManager_OnQualityChange;
        }
    }
}
