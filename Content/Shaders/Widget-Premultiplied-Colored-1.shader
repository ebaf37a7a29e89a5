// Atlases of premultiplied alpha: texture times vertex colour (the toolkit premultiplies that
// colour too), added over the scene scaled by one minus its alpha, without depth writes or
// culling, in the transparent queue (3000). The name carries the toolkit's "Premultiplied".
// This variant clips by the first 1 clip regions of the panel and its clipping ancestors.
Shader "Hidden/Widget Premultiplied Colored 1" {
    Properties {
        _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
        _ClipRange0 ("Clip region 0", Vector) = (0, 0, 1, 1)
        _ClipArgs0 ("Clip arguments 0", Vector) = (1000, 1000, 0, 1)
        _ClipRange1 ("Clip region 1", Vector) = (0, 0, 1, 1)
        _ClipArgs1 ("Clip arguments 1", Vector) = (1000, 1000, 0, 1)
        _ClipRange2 ("Clip region 2", Vector) = (0, 0, 1, 1)
        _ClipArgs2 ("Clip arguments 2", Vector) = (1000, 1000, 0, 1)
        _ClipRange3 ("Clip region 3", Vector) = (0, 0, 1, 1)
        _ClipArgs3 ("Clip arguments 3", Vector) = (1000, 1000, 0, 1)
    }
    SubShader {
        Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
        Cull Off Lighting Off ZWrite Off
        Blend One OneMinusSrcAlpha
        Pass { @PROGRAMS@ }
    }
    Fallback Off
}
