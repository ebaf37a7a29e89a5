using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;
using Text = VuzerAroved.UI.Text;
using Object = VuzerAroved.Object;

namespace VuzerArovedUITests
{
    [TestFixture]
    public class DefaultControlsTests : ControlsFixture
    {
        static IEnumerable<Func<DefaultControls.Resources, GameObject>> Builders()
        {
            yield return DefaultControls.CreatePanel;
            yield return DefaultControls.CreateButton;
            yield return DefaultControls.CreateText;
            yield return DefaultControls.CreateImage;
            yield return DefaultControls.CreateRawImage;
            yield return DefaultControls.CreateSlider;
            yield return DefaultControls.CreateScrollbar;
            yield return DefaultControls.CreateToggle;
            yield return DefaultControls.CreateInputField;
            yield return DefaultControls.CreateDropdown;
            yield return DefaultControls.CreateScrollView;
        }

        static void Walk(Transform t, Action<Transform> visit)
        {
            visit(t);
            for (int i = 0; i < t.childCount; i++)
                Walk(t.GetChild(i), visit);
        }

        [Test]
        public void EveryRootIsUnparentedWithItsDescendantsOnItsLayer()
        {
            foreach (Func<DefaultControls.Resources, GameObject> build in Builders())
            {
                GameObject root = Keep(build(m_Resources));
                NAssert.IsNull(root.transform.parent, root.name);
                NAssert.IsInstanceOf<RectTransform>(root.transform, root.name);
                Walk(root.transform, t =>
                {
                    NAssert.AreEqual(root.layer, t.gameObject.layer, t.name);
                    NAssert.IsInstanceOf<RectTransform>(t, t.name);
                });
            }
        }

        // Names the builders share are the same names.
        [Test]
        public void SharedPartsHaveOneName()
        {
            GameObject button = Keep(DefaultControls.CreateButton(m_Resources));
            GameObject text = Keep(DefaultControls.CreateText(m_Resources));
            GameObject input = Keep(DefaultControls.CreateInputField(m_Resources));
            NAssert.AreEqual(text.name, button.transform.GetChild(0).name);
            NAssert.AreEqual(button.name, button.GetComponentInChildren<Text>().text, "a button says its own name");
            NAssert.IsNotNull(input.transform.Find(text.name));
            GameObject slider = Keep(DefaultControls.CreateSlider(m_Resources));
            GameObject toggle = Keep(DefaultControls.CreateToggle(m_Resources));
            NAssert.AreEqual(slider.transform.GetChild(0).name, toggle.transform.GetChild(0).name, "backgrounds");
            GameObject dropdown = Keep(DefaultControls.CreateDropdown(m_Resources));
            GameObject view = Keep(DefaultControls.CreateScrollView(m_Resources));
            NAssert.AreEqual(toggle.transform.GetChild(1).name, dropdown.transform.GetChild(0).name, "labels");
            Transform viewport = view.transform.GetChild(0);
            NAssert.IsNotNull(dropdown.GetComponent<Dropdown>().template.Find(viewport.name + "/" + viewport.GetChild(0).name));
            GameObject scrollbar = Keep(DefaultControls.CreateScrollbar(m_Resources));
            NAssert.IsNotNull(dropdown.GetComponent<Dropdown>().template.Find(scrollbar.name));
        }

        [Test]
        public void ABuiltDropdownShowsTheFirstOfThreeOptions()
        {
            Dropdown dropdown = Keep(DefaultControls.CreateDropdown(m_Resources)).GetComponent<Dropdown>();
            NAssert.IsFalse(dropdown.template.gameObject.activeSelf);
            NAssert.AreEqual(3, dropdown.options.Count);
            NAssert.AreEqual(dropdown.options[0].text, dropdown.captionText.text);
            NAssert.AreEqual(dropdown.options[0].text, dropdown.itemText.text);
            Toggle item = dropdown.template.GetComponentInChildren<Toggle>(true);
            NAssert.IsTrue(item.isOn, "the item toggle is on");
            NAssert.AreSame(m_Resources.checkmark, ((Image)item.graphic).sprite);
            NAssert.AreEqual(ColorBlock.defaultColorBlock, dropdown.colors);
        }

        [Test]
        public void ABuiltToggleIsOn()
        {
            Toggle toggle = Keep(DefaultControls.CreateToggle(m_Resources)).GetComponent<Toggle>();
            NAssert.IsTrue(toggle.isOn);
            NAssert.AreSame(m_Resources.checkmark, ((Image)toggle.graphic).sprite);
            NAssert.AreSame(m_Resources.standard, ((Image)toggle.targetGraphic).sprite);
        }

        // A default scroll view under an overlay canvas.
        ScrollRect MakeScrollViewOnACanvas()
        {
            Canvas canvas = MakeObject("canvas").AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            GameObject view = Keep(DefaultControls.CreateScrollView(m_Resources));
            view.transform.SetParent(canvas.transform, false);
            return view.GetComponent<ScrollRect>();
        }

        [Test]
        public void AScrollViewsViewportShrinksForItsScrollbar()
        {
            ScrollRect scroll = MakeScrollViewOnACanvas();
            Canvas.ForceUpdateCanvases();
            NAssert.AreEqual(300, scroll.content.rect.height, 1e-3f, "taller than the view");
            NAssert.AreEqual(200 - 20 + 3, scroll.viewport.rect.width, 1e-3f, "the vertical scrollbar's room, less the spacing");
        }

        // The layout walk treats the scroll view as a controller with or without content.
        [Test]
        public void AScrollViewWithoutContentLaysOutItsViewportAlone()
        {
            ScrollRect scroll = MakeScrollViewOnACanvas();
            Canvas.ForceUpdateCanvases();
            scroll.content = null;
            LayoutElement element = scroll.viewport.gameObject.AddComponent<LayoutElement>();
            element.preferredWidth = 50;
            CollectionAssert.IsEmpty(Logged(Canvas.ForceUpdateCanvases), "no error is logged from the layout stage");
            NAssert.AreEqual(200, scroll.viewport.rect.width, 1e-3f, "nothing to scroll: the viewport fills the view");
        }

        [Test]
        public void NullSpritesLeaveImagesWithoutSprite()
        {
            GameObject slider = Keep(DefaultControls.CreateSlider(new DefaultControls.Resources()));
            foreach (Image image in slider.GetComponentsInChildren<Image>(true))
                NAssert.IsNull(image.sprite, image.name);
            NAssert.AreEqual(3, slider.GetComponentsInChildren<Image>(true).Length);
        }

        [Test]
        public void AnInputFieldsPlaceholderDrawsUnderItsText()
        {
            InputField input = Keep(DefaultControls.CreateInputField(m_Resources)).GetComponent<InputField>();
            NAssert.Less(input.placeholder.transform.GetSiblingIndex(), input.textComponent.transform.GetSiblingIndex());
            NAssert.AreEqual(input.textComponent.color.a / 2, input.placeholder.color.a, 1e-5f);
            NAssert.IsFalse(input.textComponent.supportRichText);
        }
    }
}
