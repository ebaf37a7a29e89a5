using System;
using System.Collections.Generic;
using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerAroved.EventSystems
{
    // Sends an event to the components of an object that handle it, or to the first object up
    // the hierarchy that does. Handler throws are logged and the dispatch goes on.
    public static partial class ExecuteEvents
    {
        public delegate void EventFunction<T1>(T1 handler, BaseEventData eventData);

        static readonly ObjectPool<List<IEventSystemHandler>> s_HandlerListPool =
            new ObjectPool<List<IEventSystemHandler>>(null, l => l.Clear());

        public static T ValidateEventData<T>(BaseEventData data) where T : class
        {
            T valid = data as T;
            if (valid == null)
                throw new ArgumentException(string.Format("Invalid type: {0} passed to event expecting {1}", data == null ? "null" : data.GetType().ToString(), typeof(T)));
            return valid;
        }

        public static bool Execute<T>(GameObject target, BaseEventData eventData, EventFunction<T> functor) where T : IEventSystemHandler
        {
            List<IEventSystemHandler> internalHandlers = s_HandlerListPool.Get();
            GetEventList<T>(target, internalHandlers);
            for (int i = 0; i < internalHandlers.Count; i++)
            {
                T arg;
                try
                {
                    arg = (T)internalHandlers[i];
                }
                catch (Exception e)
                {
                    Debug.LogException(new Exception(string.Format("Type {0} expected {1} received.", typeof(T).Name, internalHandlers[i].GetType().Name), e));
                    continue;
                }
                try
                {
                    functor(arg, eventData);
                }
                catch (Exception e)
                {
                    Debug.LogException(e);
                }
            }
            int handlerCount = internalHandlers.Count;
            s_HandlerListPool.Release(internalHandlers);
            return handlerCount > 0;
        }

        // Each call walks its own chain (a pooled list), so a handler that dispatches again
        // cannot swap the chain under the outer walk.
        public static GameObject ExecuteHierarchy<T>(GameObject root, BaseEventData eventData, EventFunction<T> callbackFunction) where T : IEventSystemHandler
        {
            List<Transform> chain = ListPool<Transform>.Get();
            GetEventChain(root, chain);
            GameObject handled = null;
            for (int i = 0; i < chain.Count; i++)
            {
                GameObject target = chain[i].gameObject;
                if (Execute(target, eventData, callbackFunction))
                {
                    handled = target;
                    break;
                }
            }
            ListPool<Transform>.Release(chain);
            return handled;
        }

        static void GetEventChain(GameObject root, IList<Transform> eventChain)
        {
            eventChain.Clear();
            if (root == null)
                return;
            Transform t = root.transform;
            while (t != null)
            {
                eventChain.Add(t);
                t = t.parent;
            }
        }

        static bool ShouldSendToComponent<T>(Component component) where T : IEventSystemHandler
        {
            if (!(component is T))
                return false;
            Behaviour behaviour = component as Behaviour;
            if (behaviour != null)
                return behaviour.isActiveAndEnabled;
            return true;
        }

        static void GetEventList<T>(GameObject go, IList<IEventSystemHandler> results) where T : IEventSystemHandler
        {
            if (results == null)
                throw new ArgumentException("Results array is null", "results");
            if (go == null || !go.activeInHierarchy)
                return;
            List<Component> components = ListPool<Component>.Get();
            go.GetComponents(components);
            for (int i = 0; i < components.Count; i++)
            {
                if (!ShouldSendToComponent<T>(components[i]))
                    continue;
                results.Add(components[i] as IEventSystemHandler);
            }
            ListPool<Component>.Release(components);
        }

        public static bool CanHandleEvent<T>(GameObject go) where T : IEventSystemHandler
        {
            List<IEventSystemHandler> internalHandlers = s_HandlerListPool.Get();
            GetEventList<T>(go, internalHandlers);
            int handlerCount = internalHandlers.Count;
            s_HandlerListPool.Release(internalHandlers);
            return handlerCount != 0;
        }

        public static GameObject GetEventHandler<T>(GameObject root) where T : IEventSystemHandler
        {
            if (root == null)
                return null;
            Transform t = root.transform;
            while (t != null)
            {
                if (CanHandleEvent<T>(t.gameObject))
                    return t.gameObject;
                t = t.parent;
            }
            return null;
        }
    }
}
