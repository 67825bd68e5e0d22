/*
 * Arrangers that place the main window's children: each reads the main window's sizes and the
 * current height of the log window, has layoutrules compute a Placement for one child, and applies
 * it through the Geometry setters. Every arranger holds a Reentry guard for its whole run, so that
 * resize events raised by its own changes cannot set off an endless chain of arrangers. Order
 * matters between them: the server pane's position depends on the local pane's width at the moment
 * it is arranged.
 */
#include "core/layout.h"

#include "core/layoutrules.h"
#include "localpane/frmlocal.h"
#include "platform/geometry.h"
#include "serverpane/frmserver.h"
#include "shell/frmtransferhistory.h"
#include "shell/frmuploaddownload.h"
#include "shell/mdimain.h"

namespace {

// A guard against resize events that an arranger's own change raises in a
// pane whose resize handler runs the arrangers again.
int g_depth = 0;
// Counts the arrangers running at once through g_depth. The count goes down in the destructor, so
// every return path restores it.
struct Reentry {
    Reentry() { ++g_depth; }
    ~Reentry() { --g_depth; }
    // Allows two levels: arranger A, plus one arranger B set off by A's resize. A third, set off
    // by B's change, sees depth 3 and returns without doing anything.
    bool nested() const { return g_depth > 2; }
};

MainSizes mainSizes()
{
    mdiMain &m = mdiMain::instance();
    return MainSizes{m.Width(), m.Height(), m.ScaleHeight()};
}

} // namespace

// The fields are applied in the order left, top, width, height. An empty field leaves that
// property as it was.
void applyPlacement(QWidget *w, const Placement &p)
{
    if (p.left)
        Geometry::setLeft(w, *p.left);
    if (p.top)
        Geometry::setTop(w, *p.top);
    if (p.width)
        Geometry::setWidth(w, *p.width);
    if (p.height)
        Geometry::setHeight(w, *p.height);
}

void ArrangeHistoryOnly()
{
    Reentry r;
    if (r.nested())
        return;
    frmTransferHistory &h = frmTransferHistory::instance();
    applyPlacement(&h, historyOnlyPlacement(mainSizes(), Geometry::height(&h)));
}

void ArrangeLocalAndHistory()
{
    Reentry r;
    if (r.nested())
        return;
    const int historyHeight = Geometry::height(&frmTransferHistory::instance());
    applyPlacement(&frmLocal::instance(), localPlacement(mainSizes(), historyHeight));
}

void ArrangeTransferWindow()
{
    Reentry r;
    if (r.nested())
        return;
    const int historyHeight = Geometry::height(&frmTransferHistory::instance());
    frmUploadDownload &strip = frmUploadDownload::instance();
    applyPlacement(&strip, stripPlacement(mainSizes(), historyHeight));
    // Runs after the strip's new placement has been applied.
    strip.placeToolbars();
}

void ArrangeLocalServerHistory()
{
    Reentry r;
    if (r.nested())
        return;
    const int historyHeight = Geometry::height(&frmTransferHistory::instance());
    // The local pane's width as it is now, so the server pane begins right after the strip that
    // follows the local pane.
    const int localWidth = Geometry::width(&frmLocal::instance());
    applyPlacement(&frmServer::instance(), serverPlacement(mainSizes(), historyHeight, localWidth));
}
