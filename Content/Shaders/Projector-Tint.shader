// What a projector draws over the renderers in its frustum: a colour blended over the surface
// where the projector's texture space covers it.
Shader "Projector/Tint" {
    Properties {
        _Color ("Color", Color) = (1, 0.5, 0, 0.5)
    }
    SubShader {
        Tags { "Queue" = "Geometry" }
        Pass {
            ZWrite Off
            ZTest LEqual
            Cull Back
            Blend SrcAlpha OneMinusSrcAlpha
            @PROGRAMS@
        }
    }
    Fallback Off
}
