#version 300 es
// Terrain details (grass and small meshes, Runtime/Terrain's detail renderer). The patch meshes
// hold terrain-local positions (the draw's matrix places them), the atlas uv, a tint colour and,
// for grass, a bend that grows with the vertex's height in the blade. Alpha below _Cutoff is
// cut; details fade out towards the view distance (_CameraPosition.w = 1 / distance^2).
// BILLBOARD: every vertex sits at its instance's root and the tangent's xy carry the corner
// offset, spread along _CameraRight and _CameraUp so the quad faces the camera.
// WAVING: the blade tops sway with _WaveAndDistance (time, speed, amount) and take
// _WavingTint. VERTEXLIT: a lit mesh, no waving.
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
#ifdef BILLBOARD
in vec4 _glesTANGENT;
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;
#endif
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _CameraPosition;
uniform vec4 _WaveAndDistance;
uniform vec4 _WavingTint;
out vec2 uv;
out vec4 tint;
out vec3 worldNormal;
void main()
{
    vec4 position = _glesVertex;
    float sway = 0.0;
#ifdef BILLBOARD
    position.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;
    sway = _glesTANGENT.y;
#else
    sway = _glesColor.a;
#endif
    vec4 color = _glesColor;
#if defined(WAVING)
    float phase = (position.x + position.z) * 0.1 + _WaveAndDistance.x * _WaveAndDistance.y * 6.2831853;
    float wave = sin(phase) * 0.5 + 0.5;
    position.xz += vec2(1.0, 0.6) * (wave - 0.5) * _WaveAndDistance.z * 0.1 * clamp(sway, 0.0, 1.0);
    color.rgb = mix(color.rgb, color.rgb * _WavingTint.rgb * 2.0, wave * _WavingTint.a);
#endif
    vec3 offset = position.xyz - _CameraPosition.xyz;
    color.a = clamp(2.0 * (1.0 - dot(offset, offset) * _CameraPosition.w), 0.0, 1.0);
    gl_Position = glstate_matrix_mvp * position;
    uv = _glesMultiTexCoord0.xy;
    tint = color;
    worldNormal = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform float _Cutoff;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
in vec2 uv;
in vec4 tint;
in vec3 worldNormal;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(_MainTex, uv);
    float alpha = texel.a * tint.a;
    if (alpha < _Cutoff)
        discard;
    float diffuse = max(0.0, dot(normalize(worldNormal), normalize(_WorldSpaceLightPos0.xyz + vec3(0.0, 0.0, 1e-6))));
    vec3 light = _LightColor0.rgb * diffuse + glstate_lightmodel_ambient.rgb;
    fragColor = vec4(texel.rgb * tint.rgb * light, 1.0);
}
#endif
