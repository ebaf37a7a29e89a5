using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;

namespace NavigationNUnitTests
{
    // The older members carry their messages (warnings, none an error).
    [TestFixture]
    public class NavigationObsoleteTests
    {
        public static readonly object[][] kObsolete = {
            new object[] { typeof(NavMesh), "SetLayerCost", "Use SetAreaCost instead." },
            new object[] { typeof(NavMesh), "GetLayerCost", "Use GetAreaCost instead." },
            new object[] { typeof(NavMesh), "GetNavMeshLayerFromName", "Use GetAreaFromName instead." },
            new object[] { typeof(NavMesh), "Triangulate", "use NavMesh.CalculateTriangulation() instead." },
            new object[] { typeof(NavMesh), "AddOffMeshLinks", "AddOffMeshLinks has no effect and is deprecated." },
            new object[] { typeof(NavMesh), "RestoreNavMesh", "RestoreNavMesh has no effect and is deprecated." },
            new object[] { typeof(NavMeshAgent), "SetLayerCost", "Use SetAreaCost instead." },
            new object[] { typeof(NavMeshAgent), "GetLayerCost", "Use GetAreaCost instead." },
            new object[] { typeof(NavMeshAgent), "walkableMask", "Use areaMask instead." },
            new object[] { typeof(OffMeshLink), "navMeshLayer", "Use area instead." },
            new object[] { typeof(NavMeshTriangulation), "layers", "Use areas instead." },
        };

        [Test, TestCaseSource("kObsolete")]
        public void CarriesItsMessage(Type type, string member, string message)
        {
            MemberInfo[] found = type.GetMember(member, BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance);
            Assert.AreEqual(1, found.Length, member);
            ObsoleteAttribute obsolete = (ObsoleteAttribute)Attribute.GetCustomAttribute(found[0], typeof(ObsoleteAttribute));
            Assert.IsNotNull(obsolete, member);
            Assert.AreEqual(message, obsolete.Message);
            Assert.IsFalse(obsolete.IsError);
        }

        [Test]
        public void OnlyTheArgumentStopIsObsolete()
        {
            MethodInfo plain = typeof(NavMeshAgent).GetMethod("Stop", Type.EmptyTypes);
            MethodInfo withArgument = typeof(NavMeshAgent).GetMethod("Stop", new[] { typeof(bool) });
            Assert.IsNull(Attribute.GetCustomAttribute(plain, typeof(ObsoleteAttribute)));
            Assert.AreEqual("Use Stop() instead", ((ObsoleteAttribute)Attribute.GetCustomAttribute(withArgument, typeof(ObsoleteAttribute))).Message);
        }

        [Test]
        public void EnumerationsTakeTheRuntimesValues()
        {
            Assert.AreEqual(new[] { 0, 1, 2 }, new[] { (int)NavMeshPathStatus.PathComplete, (int)NavMeshPathStatus.PathPartial, (int)NavMeshPathStatus.PathInvalid });
            Assert.AreEqual(new[] { 0, 1 }, new[] { (int)NavMeshObstacleShape.Capsule, (int)NavMeshObstacleShape.Box });
            Assert.AreEqual(new[] { 0, 4 }, new[] { (int)ObstacleAvoidanceType.NoObstacleAvoidance, (int)ObstacleAvoidanceType.HighQualityObstacleAvoidance });
            Assert.AreEqual(0, (int)OffMeshLinkType.LinkTypeManual);
        }
    }
}
