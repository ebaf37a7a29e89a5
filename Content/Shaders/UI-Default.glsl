#version 300 es
// (texture + _TextureSampleAdd) times colour; with _UseClipRect set, the object-space position
// outside _ClipRect (x min, y min, x max, y max) gives alpha 0; with DERUD_UI_ALPHACLIP a
// transparent result is discarded (no colour, no stencil).
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 color;
out vec2 uv;
out vec2 objectPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor * _Color;
    uv = _glesMultiTexCoord0.xy;
    objectPosition = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _TextureSampleAdd;
uniform vec4 _ClipRect;
uniform float _UseClipRect;
in vec4 color;
in vec2 uv;
in vec2 objectPosition;
out vec4 fragColor;
void main()
{
    vec4 c = (texture(_MainTex, uv) + _TextureSampleAdd) * color;
    if (_UseClipRect != 0.0)
    {
        vec2 inside = step(_ClipRect.xy, objectPosition) * step(objectPosition, _ClipRect.zw);
        c.a *= inside.x * inside.y;
    }
#ifdef DERUD_UI_ALPHACLIP
    if (c.a < 0.001)
        discard;
#endif
    fragColor = c;
}
#endif
