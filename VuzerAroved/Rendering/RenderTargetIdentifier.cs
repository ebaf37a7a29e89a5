namespace VuzerAroved.Rendering
{
    // A render target named for a command buffer: one of the camera's own (type), a temporary
    // of the buffer (a property id) or a texture (its instance id). Resolved when the buffer runs.
    [UsedByNativeCode]
    public struct RenderTargetIdentifier
    {
        int m_Type;
        int m_NameID;
        int m_InstanceID;

        public RenderTargetIdentifier(BuiltinRenderTextureType type)
        {
            m_Type = (int)type;
            m_NameID = -1;
            m_InstanceID = 0;
        }

        public RenderTargetIdentifier(string name)
        {
            m_Type = 0;
            m_NameID = Shader.PropertyToID(name);
            m_InstanceID = 0;
        }

        public RenderTargetIdentifier(int nameID)
        {
            m_Type = 0;
            m_NameID = nameID;
            m_InstanceID = 0;
        }

        public RenderTargetIdentifier(Texture tex)
        {
            m_Type = 0;
            m_NameID = -1;
            m_InstanceID = tex ? tex.GetInstanceID() : 0;
        }

        public static implicit operator RenderTargetIdentifier(BuiltinRenderTextureType type)
        {
            return new RenderTargetIdentifier(type);
        }

        public static implicit operator RenderTargetIdentifier(string name)
        {
            return new RenderTargetIdentifier(name);
        }

        public static implicit operator RenderTargetIdentifier(int nameID)
        {
            return new RenderTargetIdentifier(nameID);
        }

        public static implicit operator RenderTargetIdentifier(Texture tex)
        {
            return new RenderTargetIdentifier(tex);
        }

        // The three fields: type, property id, instance id.
        public override string ToString()
        {
            return "(" + m_Type + ", " + m_NameID + ", " + m_InstanceID + ")";
        }
    }
}
