using System;
using App;
using TolvarEngine;

namespace AppSound
{
    // The bus's "a preview stopped" message. Its argument is a recording's id (int) or a bank
    // sound's name (text); both go out boxed under one delegate type, since the bus fixes a key's
    // type with its first listener and a screen may list recordings and bank sounds at once.
    // Each view kind takes only its own kind of argument. Main thread.
    public static class PreviewStoppedMessage
    {
        static string Key { get { return EBroadcastMessage.PreviewStopped.ToString(); } }

        public static void Listen(Action<object> listener) { Messenger.AddListener<object>(Key, listener); }
        public static void Forget(Action<object> listener) { Messenger.RemoveListener<object>(Key, listener); }
        public static void Recording(int id) { Messenger.Broadcast<object>(Key, id); }
        public static void BankSound(string name) { Messenger.Broadcast<object>(Key, name); }
    }
}
