#version 300 es
// The cube filters of the realtime reflection probes: one face of one mip level drawn as a
// full-screen quad whose texture coordinate is the cube direction of each corner. CUBE_BLEND
// mixes two cubes, CUBE_COPY copies one (at a fractional level when its source filters
// trilinearly), CUBE_BLUR blurs one level into the next smaller one.
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out highp vec3 direction;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    direction = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 direction;
out vec4 fragColor;
uniform float _Level;
#if defined(CUBE_BLEND)
uniform samplerCube _TexA;
uniform samplerCube _TexB;
uniform float _value;
void main()
{
    fragColor = mix(textureLod(_TexA, direction, _Level), textureLod(_TexB, direction, _Level), _value);
}
#elif defined(CUBE_COPY)
uniform samplerCube _MainTex;
void main()
{
    fragColor = textureLod(_MainTex, direction, _Level);
}
#else
uniform samplerCube _MainTex;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
// A Gaussian over (2 _Radius + 1)^2 texels of the source level, laid out on the plane of the
// face the direction points at: one step is one source texel (_Texel is the face coordinate
// span of a texel of the level written, twice a source texel's over the [-1, 1] face).
void main()
{
    vec3 a = abs(direction);
    float major = max(a.x, max(a.y, a.z));
    vec3 onFace = direction / major;
    vec3 u, v;
    if (a.x >= a.y && a.x >= a.z) { u = vec3(0.0, 0.0, 1.0); v = vec3(0.0, 1.0, 0.0); }
    else if (a.y >= a.z) { u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 0.0, 1.0); }
    else { u = vec3(1.0, 0.0, 0.0); v = vec3(0.0, 1.0, 0.0); }
    float step = _Texel * _Scale;
    int radius = int(_Radius + 0.5);
    float sigma = max(_Radius * 0.5, 0.5);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int j = -radius; j <= radius; ++j)
    {
        for (int i = -radius; i <= radius; ++i)
        {
            float w = exp(-float(i * i + j * j) / (2.0 * sigma * sigma));
            vec3 d = onFace + (float(i) * u + float(j) * v) * step;
            sum += w * textureLod(_MainTex, d, _Level);
            weights += w;
        }
    }
    fragColor = sum / weights;
}
#endif
#endif
