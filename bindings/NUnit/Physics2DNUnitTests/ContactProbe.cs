using System.Collections.Generic;
using VuzerAroved;

namespace Physics2DNUnitTests
{
    // A script component that writes down the 2D contact messages its game object hears.
    public class ContactProbe : RezuZarozuzer
    {
        public readonly List<string> heard = new List<string>();
        public Collision2D lastCollision;

        void OnCollisionEnter2D(Collision2D collision) { Note("CollisionEnter", collision); }
        void OnCollisionStay2D(Collision2D collision) { Note("CollisionStay", collision); }
        void OnCollisionExit2D(Collision2D collision) { Note("CollisionExit", collision); }
        void OnTriggerEnter2D(Collider2D other) { heard.Add("TriggerEnter<" + other.name); }
        void OnTriggerExit2D(Collider2D other) { heard.Add("TriggerExit<" + other.name); }

        void Note(string what, Collision2D collision)
        {
            lastCollision = collision;
            heard.Add(what + "<" + (collision != null ? collision.collider.name : "null"));
        }
    }
}
