#version 300 es
// The deferred paths' world normals and depth buffer, encoded as the depth-normals texture
// encodes (DepthNormals.glsl): xy the normal's stereographic projection, zw the depth in two
// 8-bit parts.
#include "PositionOnlyVertex.glsl"
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _CameraDepthTexture;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraNormalsTexture, 0));
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 parts = fract(vec2(1.0, 255.0) * clamp(texture(_CameraDepthTexture, uv).r, 0.0, 0.9999));
    parts.x -= parts.y / 255.0;
    fragColor = vec4(enc, parts);
}
#endif
