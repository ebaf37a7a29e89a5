// Skeleton quads (the skeletal animation system): one text for a whole shader set, named
// "MovieClip/<set>/Z<z-test>T<type>B<blend>"; shaders.json gives each variant its values.
// Type 1 applies the quad's colour transform (multiplier in TEXCOORD3, offset in the tangent).
Shader "MovieClip/@SET@/Z@Z@T@T@B@B@" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        ZTest @ZTEST@
        Blend @BLEND@
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
