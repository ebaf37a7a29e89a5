#version 300 es
// The shadow-caster pass of opaque shaders. Without a shadow keyword it writes depth only: the
// camera's depth texture. SHADOWS_DEPTH draws into a light's depth map, pushed away from the
// light by derud_LightShadowBias (x: depth bias in clip units, z: normal bias in world units);
// SHADOWS_CUBE writes a point light's distance (in units of its range, _LightPositionRange.w)
// encoded into the four channels of its colour cube.
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 derud_LightShadowBias;
#ifdef SHADOWS_CUBE
out vec3 lightVector;
uniform vec4 _LightPositionRange;
#endif
void main()
{
#if defined(SHADOWS_CUBE)
    lightVector = (_Object2World * _glesVertex).xyz - _LightPositionRange.xyz;
    gl_Position = glstate_matrix_mvp * _glesVertex;
#elif defined(SHADOWS_DEPTH)
    // The normal bias moves the vertex inwards by a world distance (uniform scale assumed).
    vec3 worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    float scale = max(length(worldNormal), 1e-6);
    vec4 position = _glesVertex - vec4(_glesNormal * (derud_LightShadowBias.z / scale), 0.0);
    vec4 clip = glstate_matrix_mvp * position;
    // Directional lights (y 1) take the bias as it is; a spot light's falls off with the distance
    // (its depth is perspective: a constant would throw far casters beyond the far plane).
    clip.z += derud_LightShadowBias.y > 0.5 ? derud_LightShadowBias.x * clip.w : clamp(derud_LightShadowBias.x / clip.w, 0.0, 1.0);
    clip.z = max(clip.z, -clip.w);
    gl_Position = clip;
#else
    gl_Position = glstate_matrix_mvp * _glesVertex;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
out vec4 fragColor;
#ifdef SHADOWS_CUBE
in vec3 lightVector;
uniform vec4 _LightPositionRange;
uniform vec4 derud_LightShadowBias;
#endif
void main()
{
#ifdef SHADOWS_CUBE
    float d = min((length(lightVector) + derud_LightShadowBias.x) * _LightPositionRange.w, 0.999);
    vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
    encoded -= encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    fragColor = encoded;
#else
    fragColor = vec4(0.0);
#endif
}
#endif
