#pragma once
// The placement of the main window's children as pure arithmetic in twips:
// the local pane on the left, the transfer strip in the middle, the server
// pane on the right, all above the transfer log along the bottom.

#include <QRect>

#include <optional>

// A value left empty is not set: a negative width or height cannot be set
// and leaves the property as it was.
struct Placement {
    std::optional<int> left, top, width, height;
};

// The main window in twips, as mdiMain's Width, Height and ScaleHeight
// give it.
struct MainSizes {
    int width = 0;       // the client area's width
    int height = 0;      // the client area's height plus MainChrome
    int innerHeight = 0; // the client area's height
};

constexpr int HistoryGap = 10;   // gap above the log
constexpr int MainChrome = 1570; // title bar, menu, connection bar, toolbar, progress bar
constexpr int StripHalf = 200;
constexpr int StripWidth = 400;

Placement historyOnlyPlacement(const MainSizes &main, int historyHeight);
Placement localPlacement(const MainSizes &main, int historyHeight);
Placement stripPlacement(const MainSizes &main, int historyHeight);
Placement serverPlacement(const MainSizes &main, int historyHeight, int localWidth);
// Tops of the strip's two toolbars: upload ends at the middle, download
// begins one toolbar height below it.
int uploadToolbarTop(int stripInnerHeight, int uploadHeight);
int downloadToolbarTop(int stripInnerHeight, int downloadHeight);

// The main window's frame (title bar and borders included) at start: the
// screen's available area less a tenth of its width and of its height, but
// at least StartMinimumWidth by StartMinimumHeight where the area has room,
// centred in the area. Pixels.
inline constexpr int StartMinimumWidth = 1024;
inline constexpr int StartMinimumHeight = 720;
QRect startFrame(const QRect &available);

// The width of the local pane's folder tree beside its file list, which
// share inner pixels with a gap between them: a third of inner, narrowed so
// that the list shows all its columns whole (allColumns pixels) where the
// tree keeps TreeWidthBesideAllColumns, else its first columns (firstColumns
// pixels); never narrower than MinimumTreeWidth.
inline constexpr int TreeWidthBesideAllColumns = 120;
inline constexpr int MinimumTreeWidth = 80;
int localTreeWidth(int inner, int gap, int allColumns, int firstColumns);
