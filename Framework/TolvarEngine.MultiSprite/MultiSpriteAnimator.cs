using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    [Serializable]
    public class MultiSpriteAnimation
    {
        public RData animRData;
        public PlayMode playMode = PlayMode.Loop;
    }

    // Plays one of a list of animations chosen by a float, so that the engine's animation
    // system can switch a figure's animation by keying m_AnimationIndex. An index outside the
    // list is ignored (and retried every frame).
    [RequireComponent(typeof(MultiSpriteBehavior))]
    public class MultiSpriteAnimator : DerudBehaviour
    {
        public List<MultiSpriteAnimation> m_Animations = new List<MultiSpriteAnimation>();
        public float m_AnimationIndex = -1f;
        [SerializeField] int m_CurrentIndex = -1;
        MultiSpriteBehavior m_Behavior;

        public int CurrentIndex { get { return m_CurrentIndex; } }

        void Start()
        {
            m_Behavior = GetComponent<MultiSpriteBehavior>();
        }

        void Update()
        {
            int index = (int)m_AnimationIndex;
            if (index != m_CurrentIndex)
                PlayAnimation(index);
        }

        public bool HasChanged()
        {
            return m_CurrentIndex != (int)m_AnimationIndex;
        }

        public void PlayAnimation(int index)
        {
            if (index < 0 || index >= m_Animations.Count || m_Behavior == null)
                return;
            m_CurrentIndex = index;
            m_Behavior.Play(m_Animations[index].animRData, m_Animations[index].playMode);
        }
    }
}
