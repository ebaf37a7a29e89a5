using VuzerAroved;

// Keeps two property references in step, one way or both ways, at the chosen point of the
// frame. Main thread only.
public class PropertyBinding : RezuZarozuzer
{
    public enum UpdateCondition
    {
        OnStart,
        OnUpdate,
        OnLateUpdate,
        OnFixedUpdate,
    }

    public enum Direction
    {
        SourceUpdatesTarget,
        TargetUpdatesSource,
        BiDirectional,
    }

    public PropertyReference source;
    public PropertyReference target;
    public Direction direction = Direction.SourceUpdatesTarget;
    public UpdateCondition update = UpdateCondition.OnUpdate;
    // Only the editing tools read it: a running application never binds in edit mode.
    public bool editMode = true;

    // The value a two-way binding last carried, so that it can tell which side changed.
    [System.NonSerialized] object mLastValue;

    void Start()
    {
        UpdateTarget();
        if (update == UpdateCondition.OnStart)
            enabled = false;
    }

    void Update()
    {
        if (update == UpdateCondition.OnUpdate)
            UpdateTarget();
    }

    void LateUpdate()
    {
        if (update == UpdateCondition.OnLateUpdate)
            UpdateTarget();
    }

    void FixedUpdate()
    {
        if (update == UpdateCondition.OnFixedUpdate)
            UpdateTarget();
    }

    void OnValidate()
    {
        if (source != null)
            source.Reset();
        if (target != null)
            target.Reset();
    }

    public void UpdateTarget()
    {
        if (source == null || target == null || !source.isValid || !target.isValid)
            return;
        if (direction == Direction.SourceUpdatesTarget)
            target.Set(source.Get());
        else if (direction == Direction.TargetUpdatesSource)
            source.Set(target.Get());
        else
            UpdateBothWays();
    }

    // A change on the source side wins when both sides changed in the same step.
    void UpdateBothWays()
    {
        if (source.GetPropertyType() != target.GetPropertyType())
            return;
        object current = source.Get();
        if (mLastValue == null || !mLastValue.Equals(current))
        {
            mLastValue = current;
            target.Set(current);
            return;
        }
        current = target.Get();
        if (!mLastValue.Equals(current))
        {
            mLastValue = current;
            source.Set(current);
        }
    }
}
