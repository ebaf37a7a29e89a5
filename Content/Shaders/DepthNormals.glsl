#version 300 es
// View-space normal and depth of a surface, encoded into 8-bit channels: xy the normal's
// stereographic projection scaled by 1/1.7777 into 0..1, zw the depth / far plane in two parts
// (high, low) so that 16 bits survive.
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
out vec3 viewNormal;
out float depth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    viewNormal = (glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz;
    depth = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 viewNormal;
in float depth;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(viewNormal);
    vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 parts = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.9999));
    parts.x -= parts.y / 255.0;
    fragColor = vec4(enc, parts);
}
#endif
