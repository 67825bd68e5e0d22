/*
 * Builds and runs the local pane's context menu: the constructor adds its items under a hidden
 * window, Form_Load gives them their texts, and PopUp shows the menu. Each handler reads the local
 * pane through frmLocal's single instance when it runs: the folder whose entries the list shows,
 * and the selected item's text, taken whole. Rename and new folder list the folder again into
 * either this menu's own listing records or the pane's. Delete reads the tree again and then drops
 * path combo entries whose folders are gone.
 */
#include "localpane/frmpopupfrmlocal.h"

#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/shellservices.h"
#include "core/upload.h"
#include "localpane/frmuploadals.h"
#include "localpane/localfileops.h"
#include "localpane/mshelldelete.h"
#include "platform/dialogs.h"
#include "platform/listview.h"
#include "platform/pure/bytename.h"
#include "platform/ui.h"
#include "shell/mdimain.h"
#include "shell/waitingcommands.h"

#include <QComboBox>
#include <QMenu>

namespace {
// The mask each relisting here uses, so the folder is shown again with every file.
const QString AllFiles = QStringLiteral("*.*");

// Asks for a text through the dialogs service, with the box at the position inputBoxPositionTwips
// fills in; renameSelection takes an empty answer as cancel.
QString inputBox(const QString &prompt, const QString &defaultText = QString())
{
    int x = 0, y = 0;
    inputBoxPositionTwips(x, y);
    return dialogs().InputBox(prompt, QString(), defaultText, x, y);
}

// Shows the text for key in a box with only an Ok button.
void information(const char *key)
{
    dialogs().MsgBox(GetText(key), MsgButtons::Ok, MsgIcon::Information);
}
} // namespace

QString localItemFolder(NoNodeFolder fallback)
{
    const QString listed = frmLocal::instance().listedFolder();
    return listed.isEmpty() ? currentLocalFolder(fallback) : listed;
}

QString selectedLocalItem(NoNodeFolder fallback)
{
    const ListView &list = *frmLocal::instance().lsvDirFile;
    const int item = list.selectedItem();
    // Names may begin or end in blanks: the text is taken whole.
    return localItemFolder(fallback) + (item >= 0 ? list.text(item) : QString());
}

int selectedLocalCount()
{
    return frmLocal::instance().lsvDirFile->selectedCount();
}

// Items start without text, which Form_Load fills in later. The item lambda adds to mnu unless
// another menu is given, which is how mnuNeuVerzeichnis lands in the mnuNeu submenu.
frmPopUpfrmLocal::frmPopUpfrmLocal() : QWidget(&mdiMain::instance())
{
    setObjectName(QStringLiteral("frmPopUpfrmLocal"));
    hide(); // the window only carries the menu
    mnu = new QMenu(QStringLiteral("Action"), this);
    mnu->setObjectName(QStringLiteral("mnu"));
    const auto item = [this](const char *name, QMenu *menu = nullptr) {
        QAction *action = (menu ? menu : mnu)->addAction(QString());
        action->setObjectName(QLatin1String(name));
        return action;
    };
    const auto separator = [this](const char *name) {
        QAction *action = mnu->addSeparator();
        action->setObjectName(QLatin1String(name));
        return action;
    };
    mnuUpload = item("mnuUpload");
    mnuUploadAls = item("mnuUploadAls");
    mnuTrennlinie1 = separator("mnuTrennlinie1");
    mnuOeffnen = item("mnuOeffnen");
    mnuOeffnenMit = item("mnuOeffnenMit");
    mnuTrennlinie2 = separator("mnuTrennlinie2");
    mnuUmbenennen = item("mnuUmbenennen");
    mnuTrennlinie3 = separator("mnuTrennlinie3");
    mnuLoeschen = item("mnuLoeschen");
    mnuTrennlinie4 = separator("mnuTrennlinie4");
    // mnuNeu is a submenu, so it gets a title rather than an action text.
    mnuNeu = mnu->addMenu(QString());
    mnuNeu->setObjectName(QStringLiteral("mnuNeu"));
    mnuNeuVerzeichnis = item("mnuNeuVerzeichnis", mnuNeu);
    mnuTrennlinie5 = separator("mnuTrennlinie5");
    mnuAktualisieren = item("mnuAktualisieren");
    mnuTrennlinie6 = separator("mnuTrennlinie6");
    mnuEigenschaften = item("mnuEigenschaften");
    // Every item waits while an operation runs.
    WaitingCommands::wire(*this);
}

// Texts come from GetText by key, so the menu follows the chosen language; without this call the
// items keep the empty texts the constructor gave them.
void frmPopUpfrmLocal::Form_Load()
{
    mnuUpload->setText(GetText("FRMPULOC_UPLOAD"));
    mnuUploadAls->setText(GetText("FRMPULOC_UPLOADAS"));
    mnuOeffnen->setText(GetText("FRMPULOC_OPEN"));
    mnuOeffnenMit->setText(GetText("FRMPULOC_OPENWITH"));
    mnuUmbenennen->setText(GetText("FRMPULOC_RENAME"));
    mnuLoeschen->setText(GetText("FRMPULOC_DELETE"));
    mnuNeu->setTitle(GetText("FRMPULOC_NEW"));
    mnuNeuVerzeichnis->setText(GetText("FRMPULOC_NEWFOLDER"));
    mnuAktualisieren->setText(GetText("FRMPULOC_REFRESH"));
    mnuEigenschaften->setText(GetText("FRMPULOC_PROP"));
}

void frmPopUpfrmLocal::PopUp(const QPoint &globalPos)
{
    // The default action is set again at each popup, so Upload is the default item whenever the
    // menu appears.
    mnu->setDefaultAction(mnuUpload);
    mnu->popup(globalPos);
}

void frmPopUpfrmLocal::ViewFolder(const QString &path, const QString &mask)
{
    // Uses frmLocal's listing code but fills this menu's own records, so the pane's m_listing
    // keeps what it had.
    frmLocal::instance().viewFolderWith(m_listing, path, mask);
}

void frmPopUpfrmLocal::mnuAktualisieren_Click()
{
    // Refresh takes the current folder from the tree (the top node when no node is selected), not
    // the folder last listed.
    ViewFolder(currentLocalFolder(), AllFiles);
}

void frmPopUpfrmLocal::mnuEigenschaften_Click()
{
    // With no node selected the folder falls back to the drive list's place; with no item selected
    // the folder itself is passed on.
    ShowFileProperties(selectedLocalItem(NoNodeFolder::DrivePlace));
}

void frmPopUpfrmLocal::mnuOeffnen_Click()
{
    OpenLocalSelection();
}

void frmPopUpfrmLocal::mnuOeffnenMit_Click()
{
    OpenWithDialog(selectedLocalItem(NoNodeFolder::DrivePlace));
}

void frmPopUpfrmLocal::mnuUpload_Click()
{
    uploadSelectionFromContextMenu();
}

void frmPopUpfrmLocal::mnuUploadAls_Click()
{
    // Upload as works on one file: two or more selected items stop here with a message, while zero
    // selected items pass on.
    if (selectedLocalCount() >= 2) {
        information(textKey("FRMPULOC_ONEFILE"));
        return;
    }
    // Without a connection handle there is no server to upload to, so the dialog is not shown.
    if (hFtpConnection != 0)
        frmUploadAls::showModal();
    else
        information(textKey("FRMPULOC_NOCONN"));
}

void frmPopUpfrmLocal::mnuUmbenennen_Click()
{
    renameSelection(RenameRelist::ContextMenu);
}

// Renames the one selected item by copying it within the listed folder, logging the start, a
// cancel, a failure or success, then lists the folder again through the listing relist names.
void frmPopUpfrmLocal::renameSelection(RenameRelist relist)
{
    if (selectedLocalCount() >= 2) {
        information(textKey("FRMPOPLOC_ONEFILE"));
        return;
    }
    const QString folder = localItemFolder(NoNodeFolder::DrivePlace);
    const ListView &list = *frmLocal::instance().lsvDirFile;
    const int item = list.selectedItem();
    // The name exactly as listed: trimmed, " a.txt" would name another file.
    const QString old = item >= 0 ? list.text(item) : QString();
    writeLogLine(GetText("FRMPULOC_RENAME2") + QLatin1Char(' ') + old);
    // The box starts with the carried name, so that an edit keeps its bytes.
    const QString renamed = inputBox(GetText("FRMPULOC_NEWNAME") + QLatin1Char(' ') +
                                         ByteName::shown(old) + QLatin1String(" ?"),
                                     old);
    // An empty answer counts as cancel, so an item cannot be renamed to nothing.
    if (renamed.isEmpty()) {
        writeLogLine(GetText("FRMPULOC_RENCANCEL"), LogColor::Red);
        return;
    }
    // A new name is a name in this folder, never a way into another one.
    RenameOutcome outcome = RenameOutcome::CopyFailed;
    if (isPlainLocalName(old) && isPlainLocalName(renamed)) {
        WaitCursor wait;
        outcome = renameByCopy(folder + old, folder + renamed);
    }
    if (outcome != RenameOutcome::Renamed) {
        writeLogLine(GetText("FRMPULOC_RENFAILED"), LogColor::Red);
        return;
    }
    writeLogLine(GetText("FRMPULOC_RENOK"), LogColor::Green);
    // LocalPane lists into the pane's records, ContextMenu into this menu's; either way the folder
    // shown is the one the rename worked in.
    if (relist == RenameRelist::LocalPane)
        frmLocal::instance().ViewFolder(folder, AllFiles);
    else
        ViewFolder(folder, AllFiles);
}

void frmPopUpfrmLocal::mnuLoeschen_Click()
{
    DeleteLocalSelection();
    // When the application is shutting down after the delete, the pane is not touched again.
    if (Ui::isShuttingDown())
        return;
    // The tree is read again down to the current folder, so that folders the
    // delete removed disappear from it, and so do their path combo entries.
    frmLocal::instance().revealFolder(currentLocalFolder(), FolderOrder::ByCode);
    pruneLocalCombo();
}

void frmPopUpfrmLocal::pruneLocalCombo()
{
    QComboBox *combo = frmLocal::instance().cboLocal;
    // Runs from the last entry down, so removing one does not shift the indexes still to be
    // checked.
    for (int i = combo->count() - 1; i >= 0; --i) {
        // An entry shows a name whose bytes are not UTF-8 with U+FFFD and
        // carries its folder's path beside the text: that path is looked at.
        const QVariant carried = combo->itemData(i);
        // Entries with no data show their path as their text.
        const QString path = carried.isValid() ? carried.toString() : combo->itemText(i);
        if (!localPathExists(path))
            combo->removeItem(i);
    }
}

void frmPopUpfrmLocal::mnuNeuVerzeichnis_Click()
{
    // When no node is selected, the new folder goes into the drive list's place; the result is
    // listed into this menu's records.
    frmLocal::instance().CreateLocalFolder(NoNodeFolder::DrivePlace, m_listing);
}
