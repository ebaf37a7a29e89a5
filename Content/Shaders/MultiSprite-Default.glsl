#version 300 es
// The offset is added after the multiplication, so a part can be lit up to white; its alpha
// is 0, so the offset never changes coverage.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
out vec4 color;
out vec4 offset;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    color = _glesColor;
    offset = _glesTANGENT;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 color;
in vec4 offset;
in vec2 uv;
out vec4 fragColor;
void main()
{
    fragColor = clamp(texture(_MainTex, uv) * color + vec4(offset.rgb, 0.0), 0.0, 1.0);
}
#endif
