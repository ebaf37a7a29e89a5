using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;

namespace ScriptGraphicsBenchmarks
{
    // A touch burst: 1,000 Physics.Raycast calls from script code at a panel of 400 trigger boxes
    // (20 x 20, above a floor), beside Bullet's rayTest with a closest-hit callback on an identical
    // world in the same run. Run by the engine host's bench mode (make bench).
    public static class PhysicsRaycastBenchmarks
    {
        const int Side = 20;
        const int Rays = 1000;
        const float Distance = 20.0f;
        static readonly Vector3 Half = new Vector3(0.45f, 0.45f, 0.05f);
        static readonly Vector3 Down = new Vector3(0.0f, 0.0f, -1.0f);

        public static BenchCase[] Cases()
        {
            if (!Engine.ResetPhysics())
                return new BenchCase[0];
            Engine.ClearBulletAnchorWorld();
            for (int i = 0; i < Side * Side; i++)
            {
                Vector3 center = new Vector3(i % Side, i / Side, 0.0f);
                GameObject widget = new GameObject("Widget" + i);
                widget.transform.position = center;
                BoxCollider box = widget.AddComponent<BoxCollider>();
                box.size = 2.0f * Half;
                box.isTrigger = true;
                Engine.AddBulletAnchorBox(center, Half, true);
            }
            GameObject floor = new GameObject("Floor");
            floor.transform.position = new Vector3(10.0f, 10.0f, -1.0f);
            floor.AddComponent<BoxCollider>().size = new Vector3(30.0f, 30.0f, 1.0f);
            Engine.AddBulletAnchorBox(new Vector3(10.0f, 10.0f, -1.0f), new Vector3(15.0f, 15.0f, 0.5f), false);

            System.Random random = new System.Random(7);
            Vector3[] origins = new Vector3[Rays];
            for (int i = 0; i < Rays; i++)
                origins[i] = new Vector3(Across(random), Across(random), 10.0f);

            List<BenchCase> cases = new List<BenchCase>();
            cases.Add(new BenchCase("Physics.Raycast x1000, 400 trigger boxes", () => Burst(origins),
                                    "Bullet rayTest closest hit x1000", () => Engine.BulletAnchorRayBurst(origins, Down, Distance), 1.5));
            return cases.ToArray();
        }

        static float Across(System.Random random)
        {
            return -0.5f + (float)random.NextDouble() * Side;
        }

        static void Burst(Vector3[] origins)
        {
            RaycastHit hit;
            for (int i = 0; i < origins.Length; i++)
                Physics.Raycast(origins[i], Down, out hit, Distance, Physics.DefaultRaycastLayers, QueryTriggerInteraction.UseGlobal);
        }
    }
}
