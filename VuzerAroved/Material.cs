using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A shader with its property values, keywords, tags and render queue. Vectors share the
    // colour storage; integers are stored as floats. Main thread.
    public class Material : Object
    {
        const string MainColorProperty = "_Color";
        const string MainTextureProperty = "_MainTex";

        [Obsolete("Creating materials from shader source string will be removed in the future. Use Shader assets instead.")]
        public Material(string contents)
        {
            Internal_CreateWithString(this, contents);
        }

        // For classes whose engine objects come only from loading (ProceduralMaterial).
        internal Material()
        {
        }

        public Material(Shader shader)
        {
            Internal_CreateWithShader(this, shader);
        }

        public Material(Material source)
        {
            Internal_CreateWithMaterial(this, source);
        }

        [Obsolete("Creating materials from shader source string will be removed in the future. Use Shader assets instead.")]
        public static Material Create(string scriptContents)
        {
            return new Material(scriptContents);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithString([Writable] Material mono, string contents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithShader([Writable] Material mono, Shader shader);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateWithMaterial([Writable] Material mono, Material source);

        // The getter hands a loaded, wrapped shader out without the runtime's GC-safe switch
        // (the widget toolkit asks at every refill of a widget); see its native body.
        public extern Shader shader
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Color color
        {
            get { return GetColor(MainColorProperty); }
            set { SetColor(MainColorProperty, value); }
        }

        // The name's id is the same for the whole process: looked up once instead of handing the
        // name to the engine at every read (widgets ask for their material's texture each fill).
        public Texture mainTexture
        {
            get { return GetTexture(MainTextureID()); }
            set { SetTexture(MainTextureID(), value); }
        }

        static int s_MainTextureID;
        static bool s_MainTextureIDKnown;

        static int MainTextureID()
        {
            if (!s_MainTextureIDKnown)
            {
                s_MainTextureID = Shader.PropertyToID(MainTextureProperty);
                s_MainTextureIDKnown = true;
            }
            return s_MainTextureID;
        }

        public Vector2 mainTextureOffset
        {
            get { return GetTextureOffset(MainTextureProperty); }
            set { SetTextureOffset(MainTextureProperty, value); }
        }

        public Vector2 mainTextureScale
        {
            get { return GetTextureScale(MainTextureProperty); }
            set { SetTextureScale(MainTextureProperty, value); }
        }

        public extern int passCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int renderQueue
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern string[] shaderKeywords
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern MaterialGlobalIlluminationFlags globalIlluminationFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public void SetColor(string propertyName, Color color)
        {
            SetColor(Shader.PropertyToID(propertyName), color);
        }

        public void SetColor(int nameID, Color color)
        {
            INTERNAL_CALL_SetColor(this, nameID, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColor(Material self, int nameID, ref Color color);

        public Color GetColor(string propertyName)
        {
            return GetColor(Shader.PropertyToID(propertyName));
        }

        public Color GetColor(int nameID)
        {
            Color value;
            INTERNAL_CALL_GetColor(this, nameID, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetColor(Material self, int nameID, out Color value);

        public void SetVector(string propertyName, Vector4 vector)
        {
            SetColor(propertyName, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public void SetVector(int nameID, Vector4 vector)
        {
            SetColor(nameID, new Color(vector.x, vector.y, vector.z, vector.w));
        }

        public Vector4 GetVector(string propertyName)
        {
            Color color = GetColor(propertyName);
            return new Vector4(color.r, color.g, color.b, color.a);
        }

        public Vector4 GetVector(int nameID)
        {
            Color color = GetColor(nameID);
            return new Vector4(color.r, color.g, color.b, color.a);
        }

        public void SetFloat(string propertyName, float value)
        {
            SetFloat(Shader.PropertyToID(propertyName), value);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetFloat(int nameID, float value);

        public float GetFloat(string propertyName)
        {
            return GetFloat(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetFloat(int nameID);

        public void SetInt(string propertyName, int value)
        {
            SetFloat(propertyName, (float)value);
        }

        public void SetInt(int nameID, int value)
        {
            SetFloat(nameID, (float)value);
        }

        // Truncated toward zero: 2.9 reads 2, -2.9 reads -2.
        public int GetInt(string propertyName)
        {
            return (int)GetFloat(propertyName);
        }

        public int GetInt(int nameID)
        {
            return (int)GetFloat(nameID);
        }

        public void SetMatrix(string propertyName, Matrix4x4 matrix)
        {
            SetMatrix(Shader.PropertyToID(propertyName), matrix);
        }

        public void SetMatrix(int nameID, Matrix4x4 matrix)
        {
            INTERNAL_CALL_SetMatrix(this, nameID, ref matrix);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(Material self, int nameID, ref Matrix4x4 matrix);

        public Matrix4x4 GetMatrix(string propertyName)
        {
            return GetMatrix(Shader.PropertyToID(propertyName));
        }

        public Matrix4x4 GetMatrix(int nameID)
        {
            Matrix4x4 value;
            INTERNAL_CALL_GetMatrix(this, nameID, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetMatrix(Material self, int nameID, out Matrix4x4 value);

        public void SetTexture(string propertyName, Texture texture)
        {
            SetTexture(Shader.PropertyToID(propertyName), texture);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetTexture(int nameID, Texture texture);

        public Texture GetTexture(string propertyName)
        {
            return GetTexture(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Texture GetTexture(int nameID);

        public void SetTextureOffset(string propertyName, Vector2 offset)
        {
            INTERNAL_CALL_SetTextureOffset(this, propertyName, ref offset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTextureOffset(Material self, string propertyName, ref Vector2 offset);

        public void SetTextureScale(string propertyName, Vector2 scale)
        {
            INTERNAL_CALL_SetTextureScale(this, propertyName, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetTextureScale(Material self, string propertyName, ref Vector2 scale);

        // (scale x, scale y, offset x, offset y) of the texture property.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetTextureScaleAndOffset(Material self, string propertyName, out Vector4 output);

        public Vector2 GetTextureOffset(string propertyName)
        {
            Vector4 scaleAndOffset;
            Internal_GetTextureScaleAndOffset(this, propertyName, out scaleAndOffset);
            return new Vector2(scaleAndOffset.z, scaleAndOffset.w);
        }

        public Vector2 GetTextureScale(string propertyName)
        {
            Vector4 scaleAndOffset;
            Internal_GetTextureScaleAndOffset(this, propertyName, out scaleAndOffset);
            return new Vector2(scaleAndOffset.x, scaleAndOffset.y);
        }

        public bool HasProperty(string propertyName)
        {
            return HasProperty(Shader.PropertyToID(propertyName));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasProperty(int nameID);

        public string GetTag(string tag, bool searchFallbacks)
        {
            return GetTag(tag, searchFallbacks, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetTag(string tag, bool searchFallbacks, string defaultValue);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetOverrideTag(string tag, string val);

        // The compute buffer the material's programs read under that name, in place of the
        // global one; null (or a released buffer) gives the global one back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetBuffer(string propertyName, ComputeBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void EnableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DisableKeyword(string keyword);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool IsKeywordEnabled(string keyword);

        // Activates one pass for immediate drawing (GL, Graphics.DrawMeshNow); a pass outside
        // 0 ... passCount - 1 is logged and refused.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetPass(int pass);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void CopyPropertiesFromMaterial(Material mat);

        // t is clamped to 0 ... 1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Lerp(Material start, Material end, float t);
    }
}
