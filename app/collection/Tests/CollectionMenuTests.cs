using System;
using System.Collections.Generic;
using System.Collections;
using System.IO;
using AppAudioTestSupport;
using AppCollection;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppCollectionTests
{
    // An audio manager that only notes the names it is asked to play.
    public class NotingAudioManager : StandInAudioManager
    {
        public readonly List<string> played = new List<string>();

        public override IAudioObject PlaySound(string name, float volume, float delay, float startTime) { played.Add(name); return null; }
    }

    // The started screen over the managers: its sounds and how it is left.
    [TestFixture]
    public class CollectionMenuTests : CollectionFixture
    {
        GameObject screen;
        CollectionMenu menu;
        NotingAudioManager audio;
        NavigationManager navigation;
        PopupManager popups;

        [SetUp]
        public void OpenScreen()
        {
            audio = (NotingAudioManager)Engine.AddScriptComponent(host, typeof(NotingAudioManager));
            navigation = (NavigationManager)Engine.AddScriptComponent(host, typeof(NavigationManager));
            popups = (PopupManager)Engine.AddScriptComponent(host, typeof(PopupManager));
            WriteOverride(Config(Entry("SERIES", 1, "Castle", "castle", ""), Entry("MINIFIG", 1, "Knight", "castle", ""), Entry("MINIFIG", 2, "Witch", "woods", "")));
            Launch();
            screen = Engine.CreateGameObject("collection");
            menu = (CollectionMenu)Engine.AddScriptComponent(screen, typeof(CollectionMenu));
            menu.filterDefs = new List<FilterDef>
            {
                new FilterDef { labelKey = "COLLECTION_ALL", kind = 0, isSelected = true }, new FilterDef { labelKey = "COLLECTION_OWNED", kind = 1 },
                new FilterDef { labelKey = "COLLECTION_WISHLIST", kind = 2 },
            };
            Engine.RunScriptFrames(1, 0.1f);
            audio.played.Clear();
            savedBroadcasts = 0;
        }

        [TearDown]
        public void CloseScreen()
        {
            Engine.DestroyImmediate(screen.GetInstanceID());
            VuzerAroved.Object.DestroyImmediate(popups);
            VuzerAroved.Object.DestroyImmediate(navigation);
            VuzerAroved.Object.DestroyImmediate(audio);
        }

        FilterScrollListContent.ItemData Filter(int index) { return (FilterScrollListContent.ItemData)menu.filterModels[index].Data; }

        [Test]
        public void TheScreenListsTheFixedFiltersThenTheCatalogueSeriesAndEveryFigure()
        {
            Assert.AreSame(menu, FilterScrollListContent.menu);
            Assert.AreEqual(4, menu.filterModels.Count);
            Assert.AreEqual("castle", Filter(3).seriesId);
            Assert.AreEqual(2, menu.miniFigModels.Count);
            Assert.IsTrue(Filter(0).isSelected);
        }

        [Test]
        public void TheFirstFilterSelectionIsSilentAndLaterOnesPlayTheSelectSound()
        {
            menu.OnTabSelected(Filter(0));
            CollectionAssert.IsEmpty(audio.played);
            menu.OnTabSelected(Filter(1));
            menu.OnTabSelected(Filter(2));
            CollectionAssert.AreEqual(new[] { AppScreens.ScreensTexts.SelectSound, AppScreens.ScreensTexts.SelectSound }, audio.played);
        }

        [Test]
        public void AFigureRowsPlusMinusAndWishPlayTheSelectSound()
        {
            GameObject rowObject = Engine.CreateGameObject("figure row");
            try
            {
                MiniFigScrollListContent row = (MiniFigScrollListContent)Engine.AddScriptComponent(rowObject, typeof(MiniFigScrollListContent));
                row.OnUnPool(new MiniFigScrollListContent.ItemData { miniFig = collection.MiniFigList[1] });
                row.OnPlusClicked();
                row.OnMinusClicked();
                row.OnWishClicked();
                CollectionAssert.AreEqual(new[] { AppScreens.ScreensTexts.SelectSound, AppScreens.ScreensTexts.SelectSound, AppScreens.ScreensTexts.SelectSound },
                                          audio.played);
            }
            finally
            {
                Engine.DestroyImmediate(rowObject.GetInstanceID());
            }
        }

        // (button, free space, saved)
        public static readonly object[] Leaving =
        {
            new object[] { "done", true, true }, new object[] { "done", false, false },
            new object[] { "back", true, true }, new object[] { "back", false, false },
        };

        [TestCaseSource("Leaving")]
        public void LeavingSavesTheCollectionOnlyWhenThereIsRoom(string button, bool room, bool saved)
        {
            collection.SetMiniFigQuantity(1, 4);
            byte[] before = File.ReadAllBytes(CollectionFile);
            if (!room)
                Engine.SetFreeDiskSpace(1024);
            if (button == "done")
                menu.OnDoneClicked();
            else
                menu.OnBackClicked();
            Assert.AreEqual(saved ? 1 : 0, savedBroadcasts);
            Assert.AreEqual(!saved, ((IStructuralEquatable)before).Equals(File.ReadAllBytes(CollectionFile), StructuralComparisons.StructuralEqualityComparer));
            Assert.AreEqual(button == "done" ? AppUiTexts.DoneSound : AppUiTexts.BackSound, audio.played[0]);
        }
    }
}
