namespace VuzerAroved.Internal
{
    // How a compiler infers the result type of a method from its arguments.
    public enum TypeInferenceRules
    {
        // The result is of the type that the first argument (a System.Type) names.
        TypeReferencedByFirstArgument,
        // The result is of the type that the second argument names.
        TypeReferencedBySecondArgument,
        // The result is an array of the type that the first argument names.
        ArrayOfTypeReferencedByFirstArgument,
        // The result is of the first argument's own type.
        TypeOfFirstArgument
    }
}
