using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace VuzerAroved.Serialization
{
    // Lets the runtime's binary serializer write and read generic lists and dictionaries
    // through this assembly's surrogates; every other type is left to the serializer.
    public class DerudSurrogateSelector : ISurrogateSelector
    {
        public ISerializationSurrogate GetSurrogate(Type type, StreamingContext context, out ISurrogateSelector selector)
        {
            if (type.IsGenericType)
            {
                Type definition = type.GetGenericTypeDefinition();
                if (definition == typeof(List<>))
                {
                    selector = this;
                    return ListSerializationSurrogate.Default;
                }
                if (definition == typeof(Dictionary<,>))
                {
                    selector = this;
                    Type surrogateType = typeof(DictionarySerializationSurrogate<,>).MakeGenericType(type.GetGenericArguments());
                    return (ISerializationSurrogate)Activator.CreateInstance(surrogateType);
                }
            }
            selector = null;
            return null;
        }

        public void ChainSelector(ISurrogateSelector selector)
        {
            throw new NotImplementedException();
        }

        public ISurrogateSelector GetNextSelector()
        {
            throw new NotImplementedException();
        }
    }
}
