using System;

namespace TolvarEngine.MultiSprites
{
    // The playback surface a figure offers, itself or along an attach point path.
    public interface IAnimationPlayable
    {
        void UpdateAnim();
        bool Play(PlayMode mode);
        bool Play(string animName, PlayMode mode);
        bool Play(RData anim, PlayMode mode);
        bool Play(AnimInfo info, PlayMode mode);
        bool Play(string path, string animName, PlayMode mode);
        bool Play(string path, RData anim, PlayMode mode);
        bool Play(string path, AnimInfo info, PlayMode mode);
        void Pause();
        bool Pause(string path);
        void Resume();
        bool Resume(string path);
        void Stop();
        bool Stop(string path);
        void AddFirstFrameTriggeredEvent(Action handler);
        bool AddFirstFrameTriggeredEvent(string path, Action handler);
        void RemoveFirstFrameTriggeredEvent(Action handler);
        bool RemoveFirstFrameTriggeredEvent(string path, Action handler);
        void AddLastFrameTriggeredEvent(Action handler);
        bool AddLastFrameTriggeredEvent(string path, Action handler);
        void RemoveLastFrameTriggeredEvent(Action handler);
        bool RemoveLastFrameTriggeredEvent(string path, Action handler);
        void SetAnimTimeScale(float scale);
        bool SetAnimTimeScale(string path, float scale);
        bool SetAnimPosition(ushort frame);
        bool SetAnimPosition(string path, ushort frame);
        ushort GetCurrentFrame();
        ushort GetCurrentFrame(string path);
        int GetFrameCount();
        int GetFrameCount(string path);
    }
}
