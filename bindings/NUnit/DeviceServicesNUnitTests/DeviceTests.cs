using System;
using System.IO;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.iOS;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.DeviceServices
{
    [TestFixture]
    public class DeviceTests
    {
        string m_Folder;

        [SetUp]
        public void OwnFolder()
        {
            m_Folder = Path.Combine(Path.GetTempPath(), "device-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(m_Folder);
        }

        [TearDown]
        public void Clean()
        {
            Engine.UseNoPlatform();
            SetAdvertisingCallback(null);
            Directory.Delete(m_Folder, true);
        }

        // The shell's table, first matching rule wins; minor is the number after the comma.
        [Test]
        public void GenerationIsTheShellsRuleForTheModel()
        {
            var rows = new[]
            {
                new { model = "iPad5,2", generation = DeviceGeneration.OtherIPad },
                new { model = "iPhone7,2", generation = DeviceGeneration.IPhone7_2 },
                new { model = "iPhone7,1", generation = DeviceGeneration.IPhone7_1 },
                new { model = "iPhone5,3", generation = DeviceGeneration.IPhone5_3up },
                new { model = "iPad4,7", generation = DeviceGeneration.IPad4_7up },
                new { model = "iPad6,5", generation = DeviceGeneration.OtherIPad },
                new { model = "iPod7,1", generation = DeviceGeneration.OtherIPod },
                new { model = "iPhone9,3", generation = DeviceGeneration.OtherIPhone },
                new { model = "x86_64", generation = DeviceGeneration.Unknown },
                new { model = "", generation = DeviceGeneration.Unknown },
            };
            foreach (var row in rows)
            {
                Engine.UseHandheldPlatform(row.model, "", false);
                NAssert.AreEqual(row.generation, Device.generation, row.model);
            }
        }

        // The screen's density is the shell's figure for the model's generation; 0 when unknown.
        [TestCase("iPad3,4", 264f)]
        [TestCase("iPhone7,1", 401f)]
        [TestCase("iPad2,1", 132f)]
        [TestCase("x86_64", 0f)]
        public void ScreenDensityIsTheShellsFigureForTheModel(string model, float dpi)
        {
            Engine.UseHandheldPlatform(model, "", false);
            NAssert.AreEqual(dpi, Screen.dpi, model);
        }

        [Test]
        public void WithoutAShellTheFactsAreEmpty()
        {
            Engine.UseNoPlatform();
            NAssert.AreEqual(DeviceGeneration.Unknown, Device.generation);
            NAssert.AreEqual("", Device.systemVersion);
            NAssert.AreEqual("", Device.vendorIdentifier);
            NAssert.IsFalse(Device.advertisingTrackingEnabled);
        }

        static void SetAdvertisingCallback(Application.AdvertisingIdentifierCallback callback)
        {
            FieldInfo stored = typeof(Application).GetField("s_AdvertisingIdentifierCallback", BindingFlags.Static | BindingFlags.NonPublic);
            stored.SetValue(null, callback);
        }

        [Test]
        public void TheAdvertisingIdentifierIsAlsoHandedToTheRegisteredCallback()
        {
            Engine.UseHandheldPlatform("iPhone7,2", "6d1f0c7e-3f27-4f1a-9d38-2b4c0e5a7c11", true);
            string heard = null;
            bool tracking = false;
            string error = null;
            int calls = 0;
            SetAdvertisingCallback((id, enabled, message) => { heard = id; tracking = enabled; error = message; ++calls; });
            NAssert.AreEqual("6d1f0c7e-3f27-4f1a-9d38-2b4c0e5a7c11", Device.advertisingIdentifier);
            NAssert.AreEqual(1, calls);
            NAssert.AreEqual("6d1f0c7e-3f27-4f1a-9d38-2b4c0e5a7c11", heard);
            NAssert.IsTrue(tracking);
            NAssert.AreEqual("", error);
            // Without a callback the identifier is still answered.
            SetAdvertisingCallback(null);
            NAssert.AreEqual("6d1f0c7e-3f27-4f1a-9d38-2b4c0e5a7c11", Device.advertisingIdentifier);
        }

        [Test]
        public void TheBackupMarkIsOneByteOneAndIsRemoved()
        {
            if (!Engine.KeepsUserAttributes(m_Folder))
                NAssert.Ignore("the file system of " + m_Folder + " keeps no user attributes");
            string file = Path.Combine(m_Folder, "take 1.mov");
            File.WriteAllText(file, "frames");
            string folder = Path.Combine(m_Folder, "Project é");
            Directory.CreateDirectory(folder);
            foreach (string path in new[] { file, folder })
            {
                NAssert.IsNull(Engine.BackupMarkOf(path), path);
                Device.SetNoBackupFlag(path);
                Device.SetNoBackupFlag(path);
                NAssert.AreEqual("1", Engine.BackupMarkOf(path), path);
                Device.ResetNoBackupFlag(path);
                NAssert.IsNull(Engine.BackupMarkOf(path), path);
                Device.ResetNoBackupFlag(path);
                NAssert.IsNull(Engine.BackupMarkOf(path), path);
            }
            NAssert.AreEqual("frames", File.ReadAllText(file), "the file's content is untouched");
        }

        [Test]
        public void ANullOrMissingPathChangesNothingAndRaisesNothing()
        {
            string missing = Path.Combine(m_Folder, "no such file");
            Device.SetNoBackupFlag(null);
            Device.ResetNoBackupFlag(null);
            Device.SetNoBackupFlag(missing);
            Device.ResetNoBackupFlag(missing);
            Device.SetNoBackupFlag("");
            NAssert.IsFalse(File.Exists(missing));
            NAssert.IsEmpty(Directory.GetFileSystemEntries(m_Folder));
        }
    }

    [TestFixture]
    public class IPhoneSettingsTests
    {
        [Test]
        public void EveryMemberIsObsoleteWithItsReplacement()
        {
            var rows = new[]
            {
                new { member = "verticalOrientation", message = "verticalOrientation property is deprecated. Please use Screen.orientation == ScreenOrientation.Portrait instead." },
                new { member = "screenCanDarken", message = "screenCanDarken property is deprecated. Please use (Screen.sleepTimeout != SleepTimeout.NeverSleep) instead." },
                new { member = "locationServiceEnabledByUser", message = "locationServiceEnabledByUser property is deprecated. Please use Input.location.isEnabledByUser instead." },
                new { member = "StartLocationServiceUpdates", message = "StartLocationServiceUpdates method is deprecated. Please use Input.location.Start instead." },
                new { member = "StopLocationServiceUpdates", message = "StopLocationServiceUpdates method is deprecated. Please use Input.location.Stop instead." },
            };
            int marked = 0;
            foreach (var row in rows)
            {
                MemberInfo[] members = typeof(iPhoneSettings).GetMember(row.member, BindingFlags.Public | BindingFlags.Static);
                NAssert.IsNotEmpty(members, row.member);
                foreach (MemberInfo member in members)
                {
                    var obsolete = (ObsoleteAttribute)Attribute.GetCustomAttribute(member, typeof(ObsoleteAttribute));
                    NAssert.IsNotNull(obsolete, row.member);
                    NAssert.AreEqual(row.message, obsolete.Message, row.member);
                    NAssert.IsFalse(obsolete.IsError, row.member);
                    ++marked;
                }
            }
            NAssert.AreEqual(7, marked, "three properties and four methods");
            NAssert.AreEqual(marked, typeof(iPhoneSettings).GetMembers(BindingFlags.Public | BindingFlags.Static | BindingFlags.DeclaredOnly)
                .Length - 3, "the three getters are the only other public members");
        }

#pragma warning disable 618
        [Test]
        public void TheFixedAnswersAreFalse()
        {
            NAssert.IsFalse(iPhoneSettings.verticalOrientation);
            NAssert.IsFalse(iPhoneSettings.screenCanDarken);
            NAssert.AreEqual(Input.location.isEnabledByUser, iPhoneSettings.locationServiceEnabledByUser);
        }

        [Test]
        public void LocationUpdatesGoToTheLocationService()
        {
            Engine.ClearTouches();  // the scripted platform input records the location start
            iPhoneSettings.StartLocationServiceUpdates(25f, 3f);
            NAssert.AreEqual(new[] { 25f, 3f }, new[] { Engine.LocationStartAccuracy(), Engine.LocationStartDistance() });
            iPhoneSettings.StartLocationServiceUpdates(7f);
            NAssert.AreEqual(new[] { 7f, 10f }, new[] { Engine.LocationStartAccuracy(), Engine.LocationStartDistance() });
            iPhoneSettings.StartLocationServiceUpdates();
            NAssert.AreEqual(new[] { 10f, 10f }, new[] { Engine.LocationStartAccuracy(), Engine.LocationStartDistance() });
            iPhoneSettings.StopLocationServiceUpdates();
            NAssert.AreEqual(LocationServiceStatus.Stopped, Input.location.status);
        }
#pragma warning restore 618

        [Test]
        public void HandheldsDisplayBufferFlagNamesPlayerSettings()
        {
            PropertyInfo flag = typeof(Handheld).GetProperty("use32BitDisplayBuffer");
            var obsolete = (ObsoleteAttribute)Attribute.GetCustomAttribute(flag, typeof(ObsoleteAttribute));
            NAssert.AreEqual("Property Handheld.use32BitDisplayBuffer has been deprecated. Modifying it has no effect, use PlayerSettings instead.",
                             obsolete.Message);
        }
    }
}
