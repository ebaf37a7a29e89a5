using VuzerAroved;

// A tween between two stored ends of one type, moving the `value` its subclass reads and writes.
// The ends are stored as any script field: the engine's serializer walks the base classes first
// and reads this generic base's fields with their type argument (a float, an int, a Color...)
// in place, so they come right after UITweener's own fields, before the subclass's.
public abstract class UITweenerOf<T> : UITweener
{
    public T from;
    public T to;

    protected UITweenerOf() { }

    // Both ends start at the tween's usual setting.
    protected UITweenerOf(T initial)
    {
        from = initial;
        to = initial;
    }

    public abstract T value { get; set; }

    // Begins the object's tween of type TTween (as UITweener.Begin does) from the current value
    // to `to`; a duration of 0 or less ends it there at once.
    protected static TTween Begin<TTween>(GameObject go, float duration, T to) where TTween : UITweenerOf<T>
    {
        TTween comp = UITweener.Begin<TTween>(go, duration);
        comp.from = comp.value;
        comp.to = to;
        comp.FinishIfInstant();
        return comp;
    }

    public override void SetStartToCurrentValue() { from = value; }

    public override void SetEndToCurrentValue() { to = value; }

    public void SetCurrentValueToStart() { value = from; }

    public void SetCurrentValueToEnd() { value = to; }
}
