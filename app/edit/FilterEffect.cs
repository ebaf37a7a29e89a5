namespace AppEdit
{
    // The lookup of a filter by its type; it never fails.
    public static class FilterEffect
    {
        static readonly FilterEffectDefinition defaultDefinition = new FilterEffectDefinition { Type = EFilterType.Neutral };

        public static FilterEffectDefinition Default { get { return defaultDefinition; } }

        // The first definition of the controller's table with this type; the default definition
        // (neutral, no shader, no textures) without a controller, a table or a match.
        public static FilterEffectDefinition Definition(this EFilterType type)
        {
            if (!FilterEffectController.IsInstantiated || FilterEffectController.Instance.Filters == null)
                return defaultDefinition;
            FilterEffectDefinition found = FilterEffectController.Instance.Filters.Find(definition => definition != null && definition.Type == type);
            return found ?? defaultDefinition;
        }
    }
}
