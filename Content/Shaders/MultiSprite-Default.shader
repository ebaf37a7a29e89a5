// Multi-sprite figures: texture times vertex colour plus the part's colour offset (carried in
// the tangent), blended by alpha over the scene.
Shader "MultiSprite/Default" {
    Properties {
        _MainTex ("Atlas Texture", 2D) = "white" {}
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend SrcAlpha OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
