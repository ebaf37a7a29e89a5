#version 300 es
// The passes of "Legacy Shaders/Diffuse", one per define: FORWARD_BASE (unlit colour), DEFERRED
// (albedo and coverage, specular, world normal, emission: exp2(-0) in low dynamic range where the
// lights multiply, 0 in high dynamic range where they add), PREPASS_BASE (world normal), and
// PREPASS_FINAL (albedo times the light buffer, decoded as the lights encoded it).
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
in vec3 worldNormal;
#if defined(DEFERRED)
layout(location = 0) out vec4 gbuffer0;
layout(location = 1) out vec4 gbuffer1;
layout(location = 2) out vec4 gbuffer2;
layout(location = 3) out vec4 gbuffer3;
void main()
{
    gbuffer0 = vec4(_Color.rgb, 1.0);
    gbuffer1 = vec4(0.0);
    gbuffer2 = vec4(normalize(worldNormal) * 0.5 + 0.5, 1.0);
#ifdef DERUD_HDR_ON
    gbuffer3 = vec4(0.0, 0.0, 0.0, 1.0);
#else
    gbuffer3 = vec4(1.0);
#endif
}
#elif defined(PREPASS_BASE)
out vec4 fragColor;
void main() { fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0); }
#elif defined(PREPASS_FINAL)
uniform sampler2D _LightBuffer;
out vec4 fragColor;
void main()
{
    vec3 light = texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb;
#ifndef DERUD_HDR_ON
    light = -log2(max(light, vec3(1.0 / 1024.0)));
#endif
    fragColor = vec4(_Color.rgb * light, 1.0);
}
#else
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
#endif
