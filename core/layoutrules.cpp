/*
 * Pure twip arithmetic for the panes and the strip, plus the pixel rules for the start frame and
 * the local folder tree; none of it touches a window. Each placement fills only the fields it
 * means to change.
 */
#include "core/layoutrules.h"

#include <algorithm>

namespace {
std::optional<int> size(int v)
{
    // A negative size becomes an empty field, so the property is left unchanged rather than set to
    // something invalid.
    return v < 0 ? std::nullopt : std::optional<int>(v);
}
int paneHeight(const MainSizes &main, int historyHeight)
{
    // Example: height 8000 and log height 2000 leave 8000 - 2000 - 1570 = 4430.
    return main.height - historyHeight - MainChrome;
}
} // namespace

Placement historyOnlyPlacement(const MainSizes &main, int historyHeight)
{
    Placement p;
    // Example: inner height 6430 and log height 2000 give top 4420, so the log's bottom sits 10
    // twips above the client area's bottom.
    p.top = main.innerHeight - historyHeight - HistoryGap;
    p.width = size(main.width);
    return p;
}

Placement localPlacement(const MainSizes &main, int historyHeight)
{
    Placement p;
    p.height = size(paneHeight(main, historyHeight));
    // Example: width 10001 gives 10001 / 2 - 200 = 4800, since integer division drops the odd
    // twip.
    p.width = size(main.width / 2 - StripHalf);
    return p;
}

Placement stripPlacement(const MainSizes &main, int historyHeight)
{
    Placement p;
    p.height = size(paneHeight(main, historyHeight));
    p.width = StripWidth;
    // The strip begins where a local pane of that width ends. For width 10000 it covers 4800 to
    // 5200.
    p.left = main.width / 2 - StripHalf;
    p.top = 0;
    return p;
}

Placement serverPlacement(const MainSizes &main, int historyHeight, int localWidth)
{
    Placement p;
    // With a local width of 4800 the server pane begins at 5200, right after the strip.
    p.left = localWidth + StripWidth;
    p.height = size(paneHeight(main, historyHeight));
    p.width = size(main.width / 2 - StripHalf);
    return p;
}

int uploadToolbarTop(int stripInnerHeight, int uploadHeight)
{
    // Example: inner height 3000 and toolbar height 300 give 1200, so the upload toolbar ends at
    // the middle, 1500.
    return stripInnerHeight / 2 - uploadHeight;
}

int downloadToolbarTop(int stripInnerHeight, int downloadHeight)
{
    // Example: 1500 + 300 = 1800.
    return stripInnerHeight / 2 + downloadHeight;
}

QRect startFrame(const QRect &available)
{
    // Example: an 800-pixel-wide area gives max(720, min(1024, 800)) = 800, the full width. An
    // area 1920 wide gives 1728.
    const int width =
        std::max(available.width() * 9 / 10, std::min(StartMinimumWidth, available.width()));
    const int height =
        std::max(available.height() * 9 / 10, std::min(StartMinimumHeight, available.height()));
    // Centred: an area 1920 wide with a width of 1728 gets left 96 added to the area's own left.
    return QRect(available.left() + (available.width() - width) / 2,
                 available.top() + (available.height() - height) / 2, width, height);
}

int localTreeWidth(int inner, int gap, int allColumns, int firstColumns)
{
    const int third = inner / 3;
    const int besideAll = inner - gap - allColumns;
    if (besideAll >= TreeWidthBesideAllColumns)
        return std::min(third, besideAll);
    // Reached when fewer than 120 pixels would remain beside all columns; the tree then shares
    // only with the first columns.
    return std::max(MinimumTreeWidth, std::min(third, inner - gap - firstColumns));
}
