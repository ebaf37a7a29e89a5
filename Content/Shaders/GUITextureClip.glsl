#version 300 es
// GUI texture or text times vertex colour; the clip texture (white inside the clip rectangle),
// read where _GUIClipTextureMatrix puts the object-space position, cuts it.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _GUIClipTextureMatrix;
out vec4 color;
out vec2 uv;
out vec2 clipUV;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor;
    uv = _glesMultiTexCoord0.xy;
    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
in vec4 color;
in vec2 uv;
in vec2 clipUV;
out vec4 fragColor;
void main()
{
#ifdef GUI_TEXT
    vec4 c = vec4(color.rgb, color.a * texture(_MainTex, uv).a);
#else
    vec4 c = texture(_MainTex, uv) * color;
#endif
    c.a *= texture(_GUIClipTexture, clipUV).a;
    fragColor = c;
}
#endif
