using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;

namespace LoggingFramework
{
    public interface IObjectRenderer
    {
        void RenderObject(RendererMap rendererMap, object obj, TextWriter writer);
    }

    // Text of an object: null as the null text, arrays and collections element by element,
    // everything else by its own text conversion.
    public sealed class DefaultRenderer : IObjectRenderer
    {
        public void RenderObject(RendererMap rendererMap, object obj, TextWriter writer)
        {
            if (rendererMap == null)
                throw new ArgumentNullException("rendererMap");
            if (obj == null)
            {
                writer.Write(LoggingTexts.NullText);
                return;
            }
            if (obj is string)
            {
                writer.Write((string)obj);
                return;
            }
            Array array = obj as Array;
            if (array != null)
            {
                writer.Write("{");
                bool first = true;
                foreach (object item in array)
                {
                    if (!first)
                        writer.Write(", ");
                    rendererMap.FindAndRender(item, writer);
                    first = false;
                }
                writer.Write("}");
                return;
            }
            writer.Write(Convert.ToString(obj, CultureInfo.InvariantCulture));
        }
    }

    // Renderers by message type: the entry of the type itself, else of its nearest base class,
    // else of an interface it implements, else the default renderer. Lookups are cached.
    public class RendererMap
    {
        readonly object sync = new object();
        readonly Dictionary<Type, IObjectRenderer> map = new Dictionary<Type, IObjectRenderer>();
        readonly Dictionary<Type, IObjectRenderer> cache = new Dictionary<Type, IObjectRenderer>();
        static readonly IObjectRenderer defaultRenderer = new DefaultRenderer();

        public IObjectRenderer DefaultRenderer { get { return defaultRenderer; } }

        public string FindAndRender(object obj)
        {
            string text = obj as string;
            if (text != null)
                return text;
            StringWriter writer = new StringWriter(CultureInfo.InvariantCulture);
            FindAndRender(obj, writer);
            return writer.ToString();
        }

        // A renderer that raises is reported in the text, never to the caller.
        public void FindAndRender(object obj, TextWriter writer)
        {
            if (obj == null)
            {
                writer.Write(LoggingTexts.NullText);
                return;
            }
            try
            {
                Get(obj.GetType()).RenderObject(this, obj, writer);
            }
            catch (Exception e)
            {
                LogLog.Error(typeof(RendererMap), string.Format(LoggingTexts.RendererFailed, obj.GetType().FullName), e);
                writer.Write(string.Format(LoggingTexts.RendererFailed, obj.GetType().FullName));
            }
        }

        public IObjectRenderer Get(object obj) { return obj == null ? null : Get(obj.GetType()); }

        public IObjectRenderer Get(Type type)
        {
            if (type == null)
                throw new ArgumentNullException("type");
            lock (sync)
            {
                IObjectRenderer result;
                if (cache.TryGetValue(type, out result))
                    return result;
                for (Type current = type; current != null && result == null; current = current.BaseType)
                    map.TryGetValue(current, out result);
                if (result == null)
                {
                    foreach (Type implemented in type.GetInterfaces())
                    {
                        if (map.TryGetValue(implemented, out result))
                            break;
                    }
                }
                result = result ?? defaultRenderer;
                cache[type] = result;
                return result;
            }
        }

        public void Put(Type typeToRender, IObjectRenderer renderer)
        {
            if (typeToRender == null)
                throw new ArgumentNullException("typeToRender");
            if (renderer == null)
                throw new ArgumentNullException("renderer");
            lock (sync)
            {
                cache.Clear();
                map[typeToRender] = renderer;
            }
        }

        public void Clear()
        {
            lock (sync)
            {
                map.Clear();
                cache.Clear();
            }
        }
    }
}
