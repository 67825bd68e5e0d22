/*
 * A narrow vertical strip between the panes that holds two one-button toolbars: upload above the
 * strip's middle, download below it. Form_Load adds the buttons with translated texts and places
 * them, and every resize places them again. Upload sends the local selection at once. Download
 * first needs a non-zero connection handle; without one it shows the no-connection message and
 * does nothing else.
 */
#include "shell/frmuploaddownload.h"

#include "core/download.h"
#include "core/layoutrules.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/session.h"
#include "core/upload.h"
#include "platform/dialogs.h"
#include "platform/geometry.h"
#include "platform/icons.h"
#include "platform/toolbar.h"
#include "shell/mdimain.h"
#include "shell/waitingcommands.h"

frmUploadDownload::frmUploadDownload() : QWidget(mdiMain::instance().client())
{
    setObjectName(QStringLiteral("frmUploadDownload"));
    tlbUpload = new Toolbar(this);
    tlbUpload->setObjectName(QStringLiteral("tlbUpload"));
    tlbUpload->setOrientation(Qt::Vertical);
    tlbDownload = new Toolbar(this);
    tlbDownload->setObjectName(QStringLiteral("tlbDownload"));
    tlbDownload->setOrientation(Qt::Vertical);
    // Both buttons wait while an operation runs.
    WaitingCommands::wire(*this);
}

void frmUploadDownload::Form_Load()
{
    tlbUpload->addButton(QStringLiteral("upload"),
                         Icons::toolbarIcon({QStringLiteral("go-next"), QStringLiteral("go-up")}),
                         GetText("FRMLOCAL_UPLOAD"));
    tlbDownload->addButton(
        QStringLiteral("del"),
        Icons::toolbarIcon({QStringLiteral("go-previous"), QStringLiteral("go-down")}),
        GetText("FRMSERVER_DOWN"));
    // Sizes come first, because placeToolbars derives each toolbar's top from its height.
    tlbUpload->adjustSize();
    tlbDownload->adjustSize();
    placeToolbars();
}

void frmUploadDownload::placeToolbars()
{
    // The width is reset to StripWidth on each placement, whatever width a resize gave the strip.
    Geometry::setWidth(this, StripWidth);
    const int inner = Geometry::height(this);
    Geometry::setTop(tlbUpload, uploadToolbarTop(inner, Geometry::height(tlbUpload)));
    Geometry::setTop(tlbDownload, downloadToolbarTop(inner, Geometry::height(tlbDownload)));
    Geometry::setLeft(tlbUpload, 2);
    Geometry::setLeft(tlbDownload, 2);
}

void frmUploadDownload::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbars();
}

void frmUploadDownload::tlbUpload_ButtonClick(const QString &)
{
    UploadSelection();
}

void frmUploadDownload::tlbDownload_ButtonClick(const QString &)
{
    // A zero handle means no connection, and the download is not started.
    if (hFtpConnection == 0) {
        dialogs().MsgBox(GetText("FRMSERVER_NOCONNECTION"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    downloadServerSelectionAndReconnect();
}
