#version 300 es
// Terrain mesh trees and, with RENDERTEX, their imposter (see TreeSoftOcclusion.shader).
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
#ifndef RENDERTEX
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _TreeInstanceScale;
uniform vec4 _TreeInstanceColor;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightColors0;
#endif
out vec4 tint;
void main()
{
    vec3 position = _glesVertex.xyz;
    vec3 normal = _glesNormal;
#ifdef RENDERTEX
    vec3 toLight = normalize(vec3(0.3, 0.8, -0.5));
    vec3 lightColor = vec3(0.8);
    vec4 instanceColor = vec4(1.0);
#else
    position = (_TerrainEngineBendTree * vec4(position * _TreeInstanceScale.xyz, 0.0)).xyz;
    normal = (_TerrainEngineBendTree * vec4(normal, 0.0)).xyz;
    // Fading into the billboard: flattened towards the plane facing the camera.
    vec3 planeNormal = _SquashPlaneNormal.xyz;
    float distanceToPlane = dot(planeNormal, position) + _SquashPlaneNormal.w;
    position -= planeNormal * distanceToPlane * (1.0 - _SquashAmount);
    vec3 toLight = _TerrainTreeLightDirections0.xyz;
    vec3 lightColor = _TerrainTreeLightColors0.rgb;
    vec4 instanceColor = _TreeInstanceColor;
#endif
    float lit = max(0.0, dot(normalize(normal), toLight));
    tint = vec4(_Color.rgb * instanceColor.rgb * (vec3(0.35) + lightColor * lit), 1.0);
    gl_Position = glstate_matrix_mvp * vec4(position, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 tint;
out vec4 fragColor;
void main() { fragColor = tint; }
#endif
