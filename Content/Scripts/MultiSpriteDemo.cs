using TolvarEngine.MultiSprites;
using VuzerAroved;

namespace DerudContent
{
    // The 2D animation scene's probe beside the bear's MultiSpriteBehavior: once the figure is
    // drawn, logs the animation it plays, its frame count and the shader its quads draw with,
    // and whether that is the shader the kit's configuration names.
    public class MultiSpriteDemo : RezuZarozuzer
    {
        bool reported;

        void LateUpdate()
        {
            if (reported)
                return;
            MultiSpriteBehavior behavior = GetComponent<MultiSpriteBehavior>();
            Material material = GetComponent<MeshRenderer>().sharedMaterial;
            if (behavior == null || behavior.MultiSprite == null || material == null)
                return;
            reported = true;
            MultiSpriteConfig config = MultiSprite.GetConfig();
            bool configured = config != null && config.defaultShader != null && config.defaultShader == material.shader;
            Debug.Log(string.Format("MultiSpriteDemo: {0} plays \"{1}\" (frame count {2}) with \"{3}\", {4}", gameObject.name,
                                    behavior.AnimRData.name, behavior.GetFrameCount(), material.shader.name,
                                    configured ? "the configuration's shader" : "not the configuration's shader"));
        }
    }
}
