#version 300 es
// With PIXELSNAP_ON the vertex lands on the centre of a pixel of the target.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _ScreenParams;
uniform vec4 _Color;
out vec4 color;
out vec2 uv;
void main()
{
    vec4 position = glstate_matrix_mvp * _glesVertex;
#ifdef PIXELSNAP_ON
    vec2 halfSize = _ScreenParams.xy * 0.5;
    position.xy = (floor(position.xy / position.w * halfSize + 0.5) / halfSize) * position.w;
#endif
    gl_Position = position;
    color = _glesColor * _Color;
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main()
{
    vec4 c = texture(_MainTex, uv) * color;
    fragColor = vec4(c.rgb * c.a, c.a);
}
#endif
