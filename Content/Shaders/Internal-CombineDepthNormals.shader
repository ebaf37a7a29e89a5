// The camera's depth-and-normals texture made from the deferred paths' normals and depth.
Shader "Hidden/Internal-CombineDepthNormals" {
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            @PROGRAMS@
        }
    }
    Fallback Off
}
