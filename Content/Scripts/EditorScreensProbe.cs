using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Text;
using AppEdit;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace DerudContent
{
    // Loads each movie editor's screen as the screen manager would (its screens table value's
    // reference), makes an inactive copy of it and a copy of every piece its references name
    // (list entries, picture items, text fields), and logs one line per screen: the component, how
    // many references its prefab set, the steps of its stepped sliders, any reference that is
    // unset or points out of the copy, and the app's other components on the screen's root. The
    // text-field manager's prefabs are checked the same way. Every line starts
    // "EditorScreensProbe:".
    public class EditorScreensProbe : RezuZarozuzer
    {
        static readonly EScreen[] s_Screens =
        {
            EScreen.MOVIE_POSTER_MENU, EScreen.NEW_FRAME_MENU, EScreen.SELECT_IMAGE_MENU, EScreen.EDIT_MOVIE_MENU,
            EScreen.EDIT_FRAME_MENU, EScreen.EDIT_TEXT_MENU, EScreen.CREDITS_MENU, EScreen.QUICK_PREVIEW_MENU,
        };

        // Left unset on purpose: the credits line anchors to its list only when one is given, the
        // manager's input camera is the screen's, a list entry learns its list when pooled and a
        // text field its panel when made.
        static readonly string[] s_Optional =
        {
            "CreditsListItem.anchorTarget", "TextFieldManager.InputCamera", "ScrollableRendererDrag.m_ScrollList", "TextField.container",
        };

        public RData textFieldManager;

        void Start()
        {
            foreach (EScreen screen in s_Screens)
                VuzerAroved.Debug.Log("EditorScreensProbe: " + screen + " " + Describe(screen.ToRData(), typeof(MenuBase)));
            VuzerAroved.Debug.Log("EditorScreensProbe: TextFieldManager " + Describe(textFieldManager, typeof(TextFieldManager)));
            StartCoroutine(ShowTheCreditsWindow());
        }

        // The credits screen shown as the screen manager shows it: an active copy made in a
        // coroutine step (its menu left off, it needs the app's managers). Once that first frame
        // is over, the list camera's viewport (x, y, width, height in fractions of the screen) is
        // what the list's first layout takes as its view.
        IEnumerator ShowTheCreditsWindow()
        {
            yield return null;
            GameObject prefab = Data.GetResources(EScreen.CREDITS_MENU.ToRData()) as GameObject;
            if (prefab == null)
                yield break;
            MenuBase menu = prefab.GetComponent<MenuBase>();
            menu.enabled = false;
            GameObject copy = (GameObject)Object.Instantiate(prefab);
            menu.enabled = true;
            yield return null;
            Rect window = copy.GetComponentInChildren<UIScrollList>().m_ScrollCamera.rect;
            VuzerAroved.Debug.Log(string.Format(System.Globalization.CultureInfo.InvariantCulture,
                "EditorScreensProbe: credits window {0:F4} {1:F4} {2:F4} {3:F4}", window.x, window.y, window.width, window.height));
            Object.Destroy(copy);
        }

        static string Describe(RData reference, Type kind)
        {
            GameObject prefab = RData.IsNullOrEmpty(reference) ? null : Data.GetResources(reference) as GameObject;
            if (prefab == null)
                return (reference == null ? "no reference" : reference.ResourcesName) + " missing";
            bool active = prefab.activeSelf;
            prefab.SetActive(false);
            GameObject copy = (GameObject)Object.Instantiate(prefab);
            prefab.SetActive(active);
            try
            {
                Component main = copy.GetComponent(kind);
                if (main == null)
                    return reference.ResourcesName + " without " + kind.Name;
                StringBuilder line = new StringBuilder(reference.ResourcesName).Append(' ').Append(main.GetType().Name);
                List<string> faults = new List<string>();
                List<string> pieces = new List<string>();
                int count = Check(main, copy.transform, faults, pieces, line);
                // The app's marker components beside the screen's own.
                foreach (RezuZarozuzer component in copy.GetComponents<RezuZarozuzer>())
                    if (component != main && IsAppClass(component.GetType()))
                        pieces.Add("with " + component.GetType().Name);
                line.Append(faults.Count == 0 ? " wired (" + count + " references)" : " faults: " + string.Join(", ", faults.ToArray()));
                foreach (string piece in pieces)
                    line.Append("; ").Append(piece);
                return line.ToString();
            }
            finally
            {
                Object.DestroyImmediate(copy);
            }
        }

        // The public references of the component's own classes (the app's, not the kits'), each
        // set and inside the copy; a prefab reference is followed one level.
        static int Check(Component component, Transform root, List<string> faults, List<string> pieces, StringBuilder line)
        {
            int count = 0;
            for (Type type = component.GetType(); type != null && IsAppClass(type); type = type.BaseType)
                foreach (FieldInfo field in type.GetFields(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
                {
                    // What the component keeps while it runs.
                    if (field.IsInitOnly)
                        continue;
                    string name = type.Name + "." + field.Name;
                    object value = field.GetValue(component);
                    if (typeof(RData).IsAssignableFrom(field.FieldType))
                    {
                        ++count;
                        RData piece = value as RData;
                        if (RData.IsNullOrEmpty(piece))
                            faults.Add(field.Name + " unset");
                        else
                            pieces.Add(field.Name + " " + DescribePiece(piece));
                        continue;
                    }
                    IList list = value as IList;
                    if (list != null && typeof(Object).IsAssignableFrom(ElementType(field.FieldType)))
                    {
                        ++count;
                        if (list.Count == 0)
                            faults.Add(field.Name + " empty");
                        foreach (object item in list)
                            CheckOne(field.Name, item as Object, root, faults);
                        line.Append(' ').Append(field.Name).Append(' ').Append(list.Count);
                        continue;
                    }
                    if (!typeof(Object).IsAssignableFrom(field.FieldType))
                        continue;
                    ++count;
                    Object target = value as Object;
                    if (target == null && Array.IndexOf(s_Optional, name) >= 0)
                        continue;
                    CheckOne(field.Name, target, root, faults);
                    UIProgressBar slider = target as UIProgressBar;
                    if (slider != null && slider.stepCount > 0)
                        line.Append(' ').Append(field.Name).Append(' ').Append(slider.stepCount).Append(" steps");
                }
            return count;
        }

        static void CheckOne(string name, Object target, Transform root, List<string> faults)
        {
            if (target == null)
            {
                faults.Add(name + " unset");
                return;
            }
            Transform at = target is GameObject ? ((GameObject)target).transform : target is Component ? ((Component)target).transform : null;
            // Assets (a render texture, a font's prefab) live outside the copy.
            if (at != null && !(target is UIFont) && !at.IsChildOf(root))
                faults.Add(name + " outside");
        }

        static string DescribePiece(RData reference)
        {
            GameObject prefab = Data.GetResources(reference) as GameObject;
            if (prefab == null)
                return reference.ResourcesName + " missing";
            GameObject copy = (GameObject)Object.Instantiate(prefab);
            try
            {
                foreach (RezuZarozuzer component in copy.GetComponents<RezuZarozuzer>())
                    if (IsAppClass(component.GetType()))
                    {
                        List<string> faults = new List<string>();
                        StringBuilder line = new StringBuilder(reference.ResourcesName).Append(' ').Append(component.GetType().Name);
                        int count = Check(component, copy.transform, faults, new List<string>(), line);
                        return line.Append(faults.Count == 0 ? " wired (" + count + " references)" : " faults: " + string.Join(", ", faults.ToArray())).ToString();
                    }
                return reference.ResourcesName + " without an app component";
            }
            finally
            {
                Object.DestroyImmediate(copy);
            }
        }

        static bool IsAppClass(Type type)
        {
            return type.Namespace == "AppEdit" || type == typeof(AbstractPanelMenu) || type == typeof(ScrollableRendererDrag);
        }

        static Type ElementType(Type listType)
        {
            return listType.IsGenericType ? listType.GetGenericArguments()[0] : typeof(object);
        }
    }
}
