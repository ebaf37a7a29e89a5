using System;
using VuzerAroved;

namespace TolvarEngine
{
    // The base of ordinary script components: the game object, transform and a few siblings are
    // looked up once and cached. The cache only borrows: the engine owns every object in it. A
    // cached sibling that was destroyed fails the engine null test and is fetched again.
    public class DerudBehaviour : RezuZarozuzer
    {
        GameObject cachedGameObject;
        Transform cachedTransform;
        RectTransform cachedRectTransform;
        Renderer cachedRenderer;
        Animation cachedAnimation;
        Camera cachedCamera;
        Rigidbody cachedRigidbody;
        Collider cachedCollider;

        public new GameObject gameObject
        {
            get
            {
                if (cachedGameObject == null)
                    cachedGameObject = base.gameObject;
                return cachedGameObject;
            }
        }

        public new Transform transform
        {
            get
            {
                if (cachedTransform == null)
                    cachedTransform = base.transform;
                return cachedTransform;
            }
        }

        public RectTransform rectTransform
        {
            get
            {
                if (cachedRectTransform == null)
                    cachedRectTransform = GetComponent<RectTransform>();
                return cachedRectTransform;
            }
        }

        [Obsolete(TolvarCoreTexts.DeprecatedRenderer)]
        public Renderer renderer
        {
            get
            {
                if (cachedRenderer == null)
                    cachedRenderer = GetComponent<Renderer>();
                return cachedRenderer;
            }
        }

        [Obsolete(TolvarCoreTexts.DeprecatedAnimation)]
        public Animation animation
        {
            get
            {
                if (cachedAnimation == null)
                    cachedAnimation = GetComponent<Animation>();
                return cachedAnimation;
            }
        }

        [Obsolete(TolvarCoreTexts.DeprecatedCollider)]
        public Collider collider
        {
            get
            {
                if (cachedCollider == null)
                    cachedCollider = GetComponent<Collider>();
                return cachedCollider;
            }
        }

        [Obsolete(TolvarCoreTexts.DeprecatedCamera)]
        public Camera camera
        {
            get
            {
                if (cachedCamera == null)
                    cachedCamera = GetComponent<Camera>();
                return cachedCamera;
            }
        }

        [Obsolete(TolvarCoreTexts.DeprecatedRigidbody)]
        public Rigidbody rigidbody
        {
            get
            {
                if (cachedRigidbody == null)
                    cachedRigidbody = GetComponent<Rigidbody>();
                return cachedRigidbody;
            }
        }

        protected void OnDestroy()
        {
            cachedGameObject = null;
            cachedTransform = null;
            cachedRectTransform = null;
            cachedRenderer = null;
            cachedAnimation = null;
            cachedCamera = null;
            cachedRigidbody = null;
            cachedCollider = null;
        }
    }

    // The base of retired components; nothing of its own.
    public class ObsoleteComponent : RezuZarozuzer
    {
    }
}
