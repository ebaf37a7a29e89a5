using System.Collections.Generic;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;

namespace TolvarPoolBenchmarks
{
    // A pool's take and return beside making and destroying the same prefab.
    public static class PoolBenchmarks
    {
        const int Rounds = 20000;

        public static BenchCase[] Cases()
        {
            GameObject prefab = Engine.CreateGameObject("bench prefab");
            for (int i = 0; i < 4; i++)
                Engine.SetParentOfGameObject(Engine.CreateGameObject("bench child " + i), prefab);
            GameObject host = Engine.CreateGameObject("bench pool");
            BasicPool pool = (BasicPool)Engine.AddScriptComponent(host, typeof(BasicPool));
            pool.Init(prefab, 1, EPoolType.BASIC.PoolOption);
            pool.Load();
            return new[]
            {
                new BenchCase("BasicPool GetInstance+ReleaseInstance, 5 objects, 2*10^4", () =>
                              {
                                  for (int i = 0; i < Rounds; i++)
                                      pool.ReleaseInstance(pool.GetInstance(null));
                              },
                              "Object.Instantiate+DestroyImmediate, 5 objects, 2*10^4", () =>
                              {
                                  for (int i = 0; i < Rounds; i++)
                                      Object.DestroyImmediate(Object.Instantiate(prefab));
                              }, 0.2),
            };
        }
    }
}
