using System;
using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // The former kind of effect, kept so old scripts name what replaced it.
    [Obsolete("Use BaseMeshEffect instead", true)]
    public abstract class BaseVertexEffect
    {
        [Obsolete("Use BaseMeshEffect.ModifyMeshes instead")]
        public abstract void ModifyVertices(List<UIVertex> vertices);
    }
}
