using VuzerAroved;

namespace AppSound
{
    // Sits on an arrow of the franchise sounds' tab strip and holds how many tabs it steps (−1
    // the tab before, +1 the tab after): the prefab binds ChangeCategory's argument to `value`.
    public class CategoryStepData : RezuZarozuzer
    {
        public int value;
    }
}
