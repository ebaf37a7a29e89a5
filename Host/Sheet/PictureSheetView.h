#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Host/Sheet/TapSheetView.h"
#include "Host/UI/ViewController.h"

// The picture sheet the host draws itself over the whole of its superview when the desktop has
// no file chooser to offer: the view under it dimmed, and in the middle a panel of thumbnails of
// the pictures it was given (in their order), under a title line. A tap (a touch that begins and
// ends on the same thumbnail) picks that picture; a tap on the dimmed part outside the panel
// cancels, as Escape does (PictureSheetViewController; TapSheetView). As many thumbnails as the
// screen holds are shown, in rows of up to six; the others are left out.
//
// Thumbnails are decoded when the sheet is made (PNG, and JPEG at a reduced scale): a file that
// cannot be read is left out of the sheet.
//
// Main thread only.
namespace host
{
constexpr float kPictureSheetCell = 96.0f;
constexpr float kPictureSheetGap = 8.0f;
constexpr float kPictureSheetTitleHeight = 40.0f;
constexpr int kPictureSheetMaxColumns = 6;

// A picture's pixels at most `longest` pixels on its longer side (kept in proportion), RGBA
// rows top-down: PNG or JPEG, told by their signatures. False with the reason otherwise.
bool LoadPictureThumbnail(const std::string& path, int longest, Image& image, std::string& error);

class PictureSheetView : public TapSheetView
{
public:
    // What Choose takes for a cancel (`picked` gets ""). PictureAt answers kOutside, or
    // kInsidePanel for the title and the gaps between thumbnails.
    enum
    {
        kCancelled = kCancel,
    };

    // `picked` runs once, with the path of the picture picked or "" for a cancel; it may destroy
    // the sheet. `title` heads the panel; `emptyTitle` heads it when no picture could be shown.
    PictureSheetView(std::vector<std::string> pictures, std::string title, std::string emptyTitle,
                     std::function<void(const std::string& path)> picked);

    // The pictures the sheet offers, in order (those that could be read).
    const std::vector<std::string>& GetPictures() const { return m_Pictures; }
    // How many of them the current frame shows.
    int ShownCount() const;
    // Where a point of the view (points, origin top left) lands: a shown picture's index or a Place.
    int PictureAt(Point point) const;
    // The frame of a shown picture's thumbnail in the view's points; empty for others.
    Rect CellFrame(int index) const;
    Rect PanelFrame() const;

    // Picks as a tap would (index), or cancels (kCancelled); nothing after the first answer.
    void Choose(int index) override;
    bool HasChosen() const { return m_Chosen; }

    Image DrawContent(int width, int height, float scale) const override;

private:
    int PlaceAt(Point point) const override { return PictureAt(point); }
    int Columns() const;
    int Rows() const;

    std::vector<std::string> m_Pictures;
    std::vector<Image> m_Thumbnails;
    std::string m_Title, m_EmptyTitle;
    std::function<void(const std::string&)> m_OnPicked;
    bool m_Chosen = false;
};

// Presents a PictureSheetView over another controller's view; Escape cancels it.
class PictureSheetViewController : public ViewController
{
public:
    template <class... Args>
    explicit PictureSheetViewController(Args&&... args) : m_Sheet(std::forward<Args>(args)...)
    {
        SetView(&m_Sheet);
    }
    ~PictureSheetViewController() override { Dismiss(); }

    PictureSheetView& GetSheet() { return m_Sheet; }
    // False, and nothing shown, without a presenter view.
    bool PresentFrom(ViewController& presenter);
    void Dismiss();
    bool IsShown() const { return m_Sheet.GetSuperview() != nullptr; }
    bool HandleEscapeKey() override;

private:
    PictureSheetView m_Sheet;
};
}
