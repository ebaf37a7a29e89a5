using System;
using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // The playback half of a figure: its controller, and the same calls forwarded along attach
    // point paths to playable attachments.
    public partial class MultiSprite
    {
        public void UpdateAnim()
        {
            if (m_AnimationController == null)
                return;
            if (m_Attachables != null)
            {
                foreach (AbstractMultiSpriteAttachable child in m_Attachables)
                {
                    IAnimationPlayable playable = child as IAnimationPlayable;
                    if (playable != null)
                        playable.UpdateAnim();
                }
            }
            m_AnimationController.Update();
        }

        public bool Play(PlayMode mode)
        {
            if (m_AnimationController == null)
                return false;
            m_AnimationController.Play(mode);
            m_IsDirty = true;
            return true;
        }

        public bool Play(string animName, PlayMode mode)
        {
            RData anim = GetAnimRData(animName);
            return anim != null && Play(anim, mode);
        }

        // The animation played before is not released.
        public bool Play(RData anim, PlayMode mode)
        {
            if (anim == null)
                return false;
            RData loaded;
            AnimInfo info = AnimInfoManager.Instance.GetAnimInfo(anim, out loaded);
            m_CurrentAnimRData = loaded;
            LoadAnim(info);
            return Play(mode);
        }

        public bool Play(AnimInfo info, PlayMode mode)
        {
            LoadAnim(info);
            return Play(mode);
        }

        IAnimationPlayable Playable(string path)
        {
            return GetChildren(path) as IAnimationPlayable;
        }

        public bool Play(string path, string animName, PlayMode mode)
        {
            RData anim = GetAnimRData(animName);
            return anim != null && Play(path, anim, mode);
        }

        public bool Play(string path, RData anim, PlayMode mode)
        {
            IAnimationPlayable child = Playable(path);
            return child != null && child.Play(anim, mode);
        }

        public bool Play(string path, AnimInfo info, PlayMode mode)
        {
            IAnimationPlayable child = Playable(path);
            return child != null && child.Play(info, mode);
        }

        public void Pause()
        {
            if (m_AnimationController != null)
                m_AnimationController.Pause();
        }

        public bool Pause(string path)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.Pause();
            return true;
        }

        public void Resume()
        {
            if (m_AnimationController != null)
                m_AnimationController.Resume();
        }

        public bool Resume(string path)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.Resume();
            return true;
        }

        public void Stop()
        {
            if (m_AnimationController != null)
                m_AnimationController.Stop();
            m_IsDirty = true;
        }

        public bool Stop(string path)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.Stop();
            return true;
        }

        public void AddFirstFrameTriggeredEvent(Action handler)
        {
            if (m_AnimationController != null)
                m_AnimationController.FirstFrameTriggered += handler;
        }

        public bool AddFirstFrameTriggeredEvent(string path, Action handler)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.AddFirstFrameTriggeredEvent(handler);
            return true;
        }

        public void RemoveFirstFrameTriggeredEvent(Action handler)
        {
            if (m_AnimationController != null)
                m_AnimationController.FirstFrameTriggered -= handler;
        }

        public bool RemoveFirstFrameTriggeredEvent(string path, Action handler)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.RemoveFirstFrameTriggeredEvent(handler);
            return true;
        }

        public void AddLastFrameTriggeredEvent(Action handler)
        {
            if (m_AnimationController != null)
                m_AnimationController.LastFrameTriggered += handler;
        }

        public bool AddLastFrameTriggeredEvent(string path, Action handler)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.AddLastFrameTriggeredEvent(handler);
            return true;
        }

        public void RemoveLastFrameTriggeredEvent(Action handler)
        {
            if (m_AnimationController != null)
                m_AnimationController.LastFrameTriggered -= handler;
        }

        public bool RemoveLastFrameTriggeredEvent(string path, Action handler)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.RemoveLastFrameTriggeredEvent(handler);
            return true;
        }

        // Kept for the next controller as well.
        public void SetAnimTimeScale(float scale)
        {
            m_TimeScale = scale;
            if (m_AnimationController != null)
                m_AnimationController.AnimTimeScale = scale;
        }

        public bool SetAnimTimeScale(string path, float scale)
        {
            IAnimationPlayable child = Playable(path);
            if (child == null)
                return false;
            child.SetAnimTimeScale(scale);
            return true;
        }

        public bool SetAnimPosition(ushort frame)
        {
            if (m_AnimationController == null)
                return false;
            m_AnimationController.SetAnimPosition(frame);
            m_IsDirty = true;
            return true;
        }

        public bool SetAnimPosition(string path, ushort frame)
        {
            IAnimationPlayable child = Playable(path);
            return child != null && child.SetAnimPosition(frame);
        }

        // Shows a frame without the controller.
        public void SetFrame(ushort frame)
        {
            m_CurrentFrame = frame;
            m_IsDirty = true;
        }

        public ushort GetCurrentFrame()
        {
            return m_CurrentFrame;
        }

        public ushort GetCurrentFrame(string path)
        {
            IAnimationPlayable child = Playable(path);
            if (child != null)
                return child.GetCurrentFrame();
            s_Logger.ErrorFormat(MultiSpriteTexts.NoPlayableChild, path);
            return 0;
        }

        public int GetFrameCount()
        {
            return m_AnimInfo == null || m_AnimInfo.frames == null ? 0 : m_AnimInfo.frames.Count;
        }

        public int GetFrameCount(string path)
        {
            IAnimationPlayable child = Playable(path);
            if (child != null)
                return child.GetFrameCount();
            s_Logger.ErrorFormat(MultiSpriteTexts.NoPlayableChild, path);
            return 0;
        }
    }
}
