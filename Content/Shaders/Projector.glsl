#version 300 es
// A projector's tint: _Color where the projector's texture space covers the surface, in front of
// the projector; nothing elsewhere.
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Projector;
out vec4 projected;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; projected = _Projector * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
in vec4 projected;
out vec4 fragColor;
void main()
{
    if (projected.w <= 0.0)
        discard;
    vec2 uv = projected.xy / projected.w;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        discard;
    fragColor = _Color;
}
#endif
