// The camera's depth-normals texture: each opaque object's view-space normal (xy, stereographic)
// and linear depth (zw, two 8-bit parts of depth / far), drawn by the camera's replacement pass
// with the tag "RenderType". Objects of other render types are left out.
Shader "Hidden/Camera-DepthNormalTexture" {
    SubShader {
        Tags { "RenderType" = "Opaque" }
        Pass {
            ZWrite On
            ZTest LEqual
            Cull Back
            @PROGRAMS@
        }
    }
    Fallback Off
}
