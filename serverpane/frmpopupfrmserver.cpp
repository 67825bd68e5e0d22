/*
 * Runs the server pane's context-menu commands. The constructor builds the hidden window's menu,
 * Form_Load gives its items their texts, and PopupMenu shows the menu at the pointer. Each handler
 * passes the server list's selection to shared commands and tests no connection itself. Rename and
 * download-as take only one item, and warn when two or more are selected. Rename asks for the new
 * name, renames on the server, logs each step and lists the folder again only after it succeeds.
 */
#include "serverpane/frmpopupfrmserver.h"

#include "core/download.h"
#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/serverdelete.h"
#include "core/serverlisting.h"
#include "core/session.h"
#include "platform/dialogs.h"
#include "platform/listview.h"
#include "platform/pure/bytename.h"
#include "platform/ui.h"
#include "serverpane/frmdownloadals.h"
#include "serverpane/frmserver.h"
#include "serverpane/openserverfile.h"
#include "serverpane/servercommands.h"
#include "shell/mdimain.h"
#include "shell/waitingcommands.h"

#include <QCursor>
#include <QMenu>

namespace {

ListView &serverList()
{
    return *frmServer::instance().lsvServer;
}

// Returns true after telling the user, so the caller stops; zero or one selected item passes
// without a message.
bool moreThanOneSelected()
{
    if (serverList().selectedCount() < 2)
        return false;
    dialogs().MsgBox(GetText("FRMPUSERVER_ONEFILE"), MsgButtons::Ok, MsgIcon::Information);
    return true;
}

// Download as takes one item, and none whose text holds ".." (the parent
// entry, or a name like "a..b").
bool maySaveSelectedAs()
{
    // The count check comes first, so the ".." test below reads the text of a single item.
    if (moreThanOneSelected())
        return false;
    return !serverList().text(serverList().selectedItem()).contains(QLatin1String(".."));
}

} // namespace

// The window is a child of the main window's client area and is never shown; it only owns the menu
// and its actions.
frmPopUpfrmServer::frmPopUpfrmServer() : QWidget(mdiMain::instance().client())
{
    setObjectName(QStringLiteral("frmPopUpfrmServer"));
    hide(); // the window only carries the menu
    mnu = new QMenu(QStringLiteral("Action"), this);
    mnu->setObjectName(QStringLiteral("mnu"));
    mnuDownload = addItem(mnu, "mnuDownload");
    mnuDownloadAls = addItem(mnu, "mnuDownloadAls");
    mnuTrennlinie1 = mnu->addSeparator();
    mnuOeffnen = addItem(mnu, "mnuOeffnen");
    mnuOeffnenMit = addItem(mnu, "mnuOeffnenMit");
    mnuTrennlinie2 = mnu->addSeparator();
    mnuUmbenennen = addItem(mnu, "mnuUmbenennen");
    mnuTrennlinie3 = mnu->addSeparator();
    mnuLoeschen = addItem(mnu, "mnuLoeschen");
    mnuTrennlinie4 = mnu->addSeparator();
    mnuNeu = mnu->addMenu(QStringLiteral("Neu"));
    mnuNeu->setObjectName(QStringLiteral("mnuNeu"));
    mnuNeuVerzeichnis = addItem(mnuNeu, "mnuNeuVerzeichnis");
    mnuTrennlinie5 = mnu->addSeparator();
    mnuAktualisieren = addItem(mnu, "mnuAktualisieren");
    // Every item waits while an operation runs.
    WaitingCommands::wire(*this);
}

// Items start with empty text, so the menu shows blank entries until Form_Load has run.
QAction *frmPopUpfrmServer::addItem(QMenu *menu, const char *name)
{
    QAction *item = menu->addAction(QString());
    item->setObjectName(QLatin1String(name));
    return item;
}

void frmPopUpfrmServer::Form_Load()
{
    mnuDownload->setText(GetText("FRMPUSERVER_DOWNLOAD"));
    mnuDownloadAls->setText(GetText("FRMPUSERVER_DOWNLOADAS"));
    mnuOeffnen->setText(GetText("FRMPUSERVER_OPEN"));
    mnuOeffnenMit->setText(GetText("FRMPUSERVER_OPENWITH"));
    mnuUmbenennen->setText(GetText("FRMPUSERVER_RENAME"));
    mnuLoeschen->setText(GetText("FRMPUSERVER_DELETE"));
    mnuNeu->setTitle(GetText("FRMPUSERVER_NEW"));
    mnuNeuVerzeichnis->setText(GetText("FRMPUSERVER_NEWFOLDER"));
    mnuAktualisieren->setText(GetText("FRMPUSERVER_REFRESH"));
}

void frmPopUpfrmServer::PopupMenu(QMenu *menu, QAction *defaultItem)
{
    // The default action is drawn in bold; popup returns at once rather than waiting for a pick.
    menu->setDefaultAction(defaultItem);
    menu->popup(QCursor::pos());
}

void frmPopUpfrmServer::mnuAktualisieren_Click()
{
    // The wait cursor lasts for the whole refresh and is restored when this scope ends.
    const WaitCursor wait;
    RefreshServerList(hFtpConnection);
}

void frmPopUpfrmServer::mnuDownload_Click()
{
    DownloadServerSelection();
}

void frmPopUpfrmServer::mnuDownloadAls_Click()
{
    // showModal returns only after the dialog is closed.
    if (maySaveSelectedAs())
        frmDownloadAls::showModal();
}

void frmPopUpfrmServer::mnuLoeschen_Click()
{
    deleteServerSelectionAndPrune();
}

void frmPopUpfrmServer::mnuNeuVerzeichnis_Click()
{
    makeServerFolder(NewFolderKeys::ContextMenu);
}

void frmPopUpfrmServer::mnuOeffnen_Click()
{
    // false skips the connection test; the toolbar's Open calls openServerSelection the same way,
    // but with its own texts.
    openServerSelection(ServerOpenVariant::Open, ServerOpenKeys::Open, false);
}

void frmPopUpfrmServer::mnuOeffnenMit_Click()
{
    openServerSelection(ServerOpenVariant::OpenWith, ServerOpenKeys::OpenWith, false);
}

void frmPopUpfrmServer::mnuUmbenennen_Click()
{
    if (moreThanOneSelected())
        return;
    // The ".." entry is not left out: the server refuses to rename it. The
    // listed name is used whole: " a.txt" and "a.txt" are two files.
    const QString oldName = serverList().text(serverList().selectedItem());
    // The old name is logged before the question, so a cancel or failure line follows it.
    writeLogLine(GetText("FRMPUSERVER_RENAMEOF") + QLatin1Char(' ') + oldName);
    int x = 0, y = 0;
    inputBoxPositionTwips(x, y);
    const QString prompt = GetText("FRMPUSERVER_NEWNAME") + QLatin1Char(' ') +
                           ByteName::shown(oldName) + QLatin1String(" ?");
    // The box offers the name as shown; given back unchanged it is the
    // listed name, not one whose bytes were replaced (which may be another
    // file that the rename would overwrite).
    const QString shown = ByteName::shown(oldName);
    QString newName = dialogs().InputBox(prompt, QString(), shown, x, y);
    if (newName == shown)
        newName = oldName;
    // An empty answer is logged in red as a cancel, and nothing is sent to the server.
    if (newName.isEmpty()) {
        writeLogLine(GetText("FRMPUSERVER_RENAMECANCEL"), LogColor::Red);
        return;
    }
    // On failure the list is not refreshed and still shows the old name.
    if (!FtpRename(oldName, newName)) {
        writeLogLine(GetText("FRMPUSERVER_RENAMEFAILED"), LogColor::Red);
        return;
    }
    writeLogLine(GetText("FRMPUSERVER_RENAMEOK"), LogColor::Green);
    // The folder is listed again only after a successful rename, so the new name appears in the
    // list.
    RefreshServerList(hFtpConnection);
}
