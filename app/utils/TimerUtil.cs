using VuzerAroved;

namespace App
{
    // A stopwatch of displayed frames: while running it adds each frame's game time and shows the
    // running total in its label. Stopping keeps the total until the next start. Main thread only.
    public class TimerUtil : RezuZarozuzer
    {
        public UILabel label;
        public float elapsedTime;
        public bool isRunning;

        public float ElapsedTime { get { return elapsedTime; } }

        public void StartTimer()
        {
            elapsedTime = 0f;
            isRunning = true;
        }

        public void StopTimer() { isRunning = false; }

        void Update()
        {
            if (!isRunning)
                return;
            elapsedTime += Time.deltaTime;
            // A timer placed without its label still counts.
            if (label != null)
                label.text = elapsedTime.ToString();
        }
    }
}
