using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // Plays named flip-book animations on a sprite by changing its sprite name at a fixed tick
    // rate. A frame lasts Repeat + 1 ticks: one per repeat (firing that tick's messages), then the
    // tick that shows the next frame. A non-looping animation stops on the last frame it showed,
    // and nothing but Reset starts ticking again. Main thread only.
    public class UISpriteAnimationTolvar : DerudBehaviour
    {
        public const string DefaultAnimationName = "Default";

        public string StartAnimation = string.Empty;
        public List<string> m_NameAnimations;
        public List<OptionAnimation> m_Animations;
        public OptionAnimation m_CurrentConfigAnim;
        [SerializeField] UISprite m_Sprite;

        float timer;
        int frameIndex;
        bool playing = true;
        bool forward = true;
        int tickCount;
        SpriteInfo currentEvent;

        public List<string> NamesAnumation { get { return m_NameAnimations; } set { m_NameAnimations = value; } }
        public List<OptionAnimation> OptionsAnimation { get { return m_Animations; } set { m_Animations = value; } }
        public bool isPlaying { get { return playing; } }
        public int FrameIndex { get { return frameIndex; } }
        public SpriteInfo CurrentEvent { get { return currentEvent; } }

        public UISprite Sprite
        {
            get
            {
                if (m_Sprite == null)
                    m_Sprite = GetComponent<UISprite>();
                return m_Sprite;
            }
            set { m_Sprite = value; }
        }

        public int frames { get { return m_CurrentConfigAnim == null ? 0 : m_CurrentConfigAnim.Frames.Count; } }
        public int framesPerSecond { get { return m_CurrentConfigAnim.FramesPerSecond; } set { m_CurrentConfigAnim.FramesPerSecond = value; } }
        public bool loop { get { return m_CurrentConfigAnim.Loop; } set { m_CurrentConfigAnim.Loop = value; } }

        void Start()
        {
            m_Sprite = Sprite;
            InitSpriteAnimation();
        }

        void Update() { UpdateAnimation(); }

        void LogNoAnimation()
        {
            Debug.LogError(string.Format(AppUiTexts.NoSpriteAnimation, name), this);
        }

        public void InitSpriteAnimation()
        {
            if (m_Animations == null)
                return;
            if (!string.IsNullOrEmpty(StartAnimation) && m_NameAnimations != null && m_NameAnimations.Contains(StartAnimation))
                PlayAnimation(StartAnimation);
            else if (m_Animations.Count > 0 && m_Animations[0] != null)
                PlayAnimation(0);
            else
                LogNoAnimation();
        }

        public void PlayAnimation(string animationName)
        {
            int index = m_NameAnimations == null || string.IsNullOrEmpty(animationName) ? -1 : m_NameAnimations.IndexOf(animationName);
            if (m_Animations == null || index < 0 || index >= m_Animations.Count)
            {
                LogNoAnimation();
                return;
            }
            m_CurrentConfigAnim = m_Animations[index];
            InitBase();
        }

        public void PlayAnimation(int index)
        {
            if (m_Animations != null && m_NameAnimations != null && index >= 0 && index < m_Animations.Count && index < m_NameAnimations.Count)
                PlayAnimation(m_NameAnimations[index]);
        }

        public void InitBase()
        {
            if (m_CurrentConfigAnim == null)
                return;
            if (m_CurrentConfigAnim.PlayMode == OptionAnimation.Forward || m_CurrentConfigAnim.PlayMode == OptionAnimation.PingPong)
            {
                frameIndex = 0;
                forward = true;
            }
            else if (m_CurrentConfigAnim.PlayMode == OptionAnimation.Reverse)
            {
                frameIndex = m_CurrentConfigAnim.Frames.Count - 1;
                forward = false;
            }
            if (Sprite != null && m_CurrentConfigAnim.Frames.Count > 0)
                Sprite.spriteName = m_CurrentConfigAnim.Frames[frameIndex].SpriteName;
        }

        public void UpdateAnimation()
        {
            if (!playing || m_CurrentConfigAnim == null || m_CurrentConfigAnim.Frames.Count < 2 || !Application.isPlaying || m_CurrentConfigAnim.FramesPerSecond < 1)
                return;
            timer += Time.deltaTime;
            float interval = 1f / m_CurrentConfigAnim.FramesPerSecond;
            if (!(timer > interval))
                return;
            timer -= interval;
            if (tickCount < m_CurrentConfigAnim.Frames[frameIndex].Repeat)
            {
                CallEvent();
                tickCount++;
                return;
            }
            Step();
            tickCount = 0;
            if (playing && Sprite != null)
                Sprite.spriteName = m_CurrentConfigAnim.Frames[frameIndex].SpriteName;
        }

        void Step()
        {
            switch (m_CurrentConfigAnim.PlayMode)
            {
                case OptionAnimation.Forward: NormalPlayAnimIndex(); break;
                case OptionAnimation.PingPong: PingPongPlayAnimIndex(); break;
                case OptionAnimation.Reverse: ReversePlayAnimIndex(); break;
            }
        }

        public void NormalPlayAnimIndex()
        {
            frameIndex++;
            if (frameIndex >= frames)
            {
                frameIndex = 0;
                playing = m_CurrentConfigAnim.Loop;
            }
        }

        public void ReversePlayAnimIndex()
        {
            if (frameIndex == 0)
            {
                frameIndex = frames - 1;
                playing = m_CurrentConfigAnim.Loop;
                return;
            }
            frameIndex--;
        }

        public void PingPongPlayAnimIndex()
        {
            if (forward)
            {
                frameIndex++;
                if (frameIndex >= frames)
                {
                    frameIndex = frames - 2;
                    forward = false;
                }
                return;
            }
            if (frameIndex == 0)
            {
                frameIndex = 1;
                forward = true;
                playing = m_CurrentConfigAnim.Loop;
                return;
            }
            frameIndex--;
        }

        public void CallEvent()
        {
            currentEvent = m_CurrentConfigAnim.Frames[frameIndex].Events.Find(info => info.Tick == tickCount);
            if (currentEvent == null || currentEvent.EventList == null)
                return;
            foreach (EventInfo message in currentEvent.EventList)
            {
                if (!string.IsNullOrEmpty(message.Message) && message.Receiver != null)
                    message.Receiver.SendMessage(message.Message);
            }
        }

        public bool SetEventOnAnimation(string animationName, int eventTick, GameObject receiver, string message)
        {
            return SetEventOnAnimation(m_NameAnimations == null ? -1 : m_NameAnimations.IndexOf(animationName), eventTick, receiver, message);
        }

        // The tick counts event ticks over the whole animation, each frame contributing its
        // Repeat; a tick past the last frame's range adds nothing.
        public bool SetEventOnAnimation(int index, int eventTick, GameObject receiver, string message)
        {
            if (m_Animations == null || index < 0 || index >= m_Animations.Count || eventTick < 0)
                return false;
            int before = 0;
            foreach (FrameInfo frame in m_Animations[index].Frames)
            {
                if (eventTick < before + frame.Repeat)
                {
                    AddEvent(frame, eventTick - before, new EventInfo(receiver, message));
                    return true;
                }
                before += frame.Repeat;
            }
            return false;
        }

        static void AddEvent(FrameInfo frame, int tick, EventInfo message)
        {
            SpriteInfo existing = frame.Events.Find(info => info.Tick == tick);
            if (existing != null)
                existing.EventList.Add(message);
            else
                frame.Events.Add(new SpriteInfo(tick, new List<EventInfo> { message }));
        }

        public void Reset()
        {
            playing = true;
            m_NameAnimations = new List<string> { DefaultAnimationName };
            m_Animations = new List<OptionAnimation> { new OptionAnimation() };
            m_CurrentConfigAnim = m_Animations[0];
            InitBase();
        }
    }
}
