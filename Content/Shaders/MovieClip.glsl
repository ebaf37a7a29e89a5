#version 300 es
// COLOR_TRANSFORM: colour = texel x multiplier + offset, per vertex. PREMULTIPLY: for the
// blend modes whose source factor is One.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
#ifdef COLOR_TRANSFORM
in vec4 _glesMultiTexCoord3;
in vec4 _glesTANGENT;
out vec4 multiplier;
out vec4 offset;
#endif
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    uv = _glesMultiTexCoord0.xy;
#ifdef COLOR_TRANSFORM
    multiplier = _glesMultiTexCoord3;
    offset = _glesTANGENT;
#endif
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
#ifdef COLOR_TRANSFORM
in vec4 multiplier;
in vec4 offset;
#endif
out vec4 fragColor;
void main()
{
    vec4 c = texture(_MainTex, uv);
#ifdef COLOR_TRANSFORM
    c = clamp(c * multiplier + offset, 0.0, 1.0);
#endif
#ifdef PREMULTIPLY
    c.rgb *= c.a;
#endif
    fragColor = c;
}
#endif
