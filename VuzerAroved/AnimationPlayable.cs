using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Experimental.Director
{
    // A node that holds animation playables: its inputs write the animation in turn, each over
    // what the ones before it wrote. A mixer (AnimationMixerPlayable) blends them by their weights.
    public class AnimationPlayable : Playable
    {
        public AnimationPlayable() : base(false)
        {
            m_Handle = IntPtr.Zero;
            InstantiateEnginePlayable();
        }

        public AnimationPlayable(bool instantiate) : base(false)
        {
            m_Handle = IntPtr.Zero;
            if (instantiate)
                InstantiateEnginePlayable();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void InstantiateEnginePlayable();

        public virtual int AddInput(AnimationPlayable source)
        {
            Connect(source, this, -1, -1);
            return GetInputs().Length - 1;
        }

        public virtual bool SetInput(AnimationPlayable source, int index)
        {
            CheckInputBounds(index);
            Playable[] inputs = GetInputs();
            if (inputs[index] != null)
                Disconnect(this, index);
            return Connect(source, this, -1, index);
        }

        // Sources take the ports in order (appended past the old ones), each with weight 1; ports
        // left over keep nothing and weight 0.
        public virtual bool SetInputs(IEnumerable<AnimationPlayable> sources)
        {
            Playable[] inputs = GetInputs();
            int count = inputs.Length;
            for (int i = 0; i < count; ++i)
                Disconnect(this, i);
            if (sources == null)
                throw new NullReferenceException("Parameter sources was null. You need to pass in a valid array of sources.");
            bool connected = false;
            int port = 0;
            foreach (AnimationPlayable source in sources)
            {
                connected |= Connect(source, this, -1, port < count ? port : -1);
                SetInputWeight(port, 1.0f);
                ++port;
            }
            for (int i = port; i < count; ++i)
                SetInputWeight(i, 0.0f);
            return connected;
        }

        public virtual bool RemoveInput(int index)
        {
            CheckInputBounds(index);
            Disconnect(this, index);
            return true;
        }

        public virtual bool RemoveInput(AnimationPlayable playable)
        {
            CheckValidity(playable, "removed input");
            Playable[] inputs = GetInputs();
            for (int i = 0; i < inputs.Length; ++i)
            {
                if (inputs[i] == playable)
                {
                    Disconnect(this, i);
                    return true;
                }
            }
            return false;
        }

        public virtual bool RemoveAllInputs()
        {
            Playable[] inputs = GetInputs();
            foreach (Playable input in inputs)
                RemoveInput(input as AnimationPlayable);
            return true;
        }
    }
}
