using AppSound;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppSoundTests
{
    [TestFixture]
    public class SoundBankMapTests
    {
        [Test]
        public void TheMapKeepsEachBanksReferenceAndCategoryThroughACopy()
        {
            ESoundBankMap map = ScriptableObject.CreateInstance<ESoundBankMap>();
            RData bank = new RData("Sound/Banks", "Interface", typeof(GameObject));
            bank.RDataGUID = "interface-bank";
            map.Set(ESound.Interface, new RDataAndSoundCategory { first = bank, second = ESoundCategory.Interface });
            Assert.AreEqual(ESoundCategory.Interface, map[ESound.Interface].second);
            ESoundBankMap copy = (ESoundBankMap)Object.Instantiate(map);
            try
            {
                Assert.AreEqual("interface-bank", copy[ESound.Interface].first.RDataGUID);
                Assert.AreEqual(ESoundCategory.Interface, copy[ESound.Interface].second);
            }
            finally
            {
                Object.DestroyImmediate(copy);
                Object.DestroyImmediate(map);
            }
        }

        [Test]
        public void TheMapsGuidIsTheMd5OfItsPath()
        {
            // md5sum of "Sound/ESoundBankMap", the address the content builder gives the asset.
            Assert.AreEqual("a1932f4cee01e5a9ab318feb7d65c1f1", ESoundBankMap.AssetGuid);
        }
    }
}
