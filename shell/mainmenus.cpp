// The main window's menu bar, built from one table; the menus "Mein Computer"
// and "Mein Server" run the commands of the panes' context menus, with
// shortcuts. Every server item but Open and Open with tests the connection
// first.

#include "shell/mainmenus.h"
#include "core/download.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/session.h"
#include "core/shellservices.h"
#include "core/upload.h"
#include "localpane/frmlocal.h"
#include "localpane/frmpopupfrmlocal.h"
#include "platform/dialogs.h"
#include "serverpane/frmpopupfrmserver.h"
#include "serverpane/openserverfile.h"
#include "shell/mdimain.h"
#include "shell/waitingcommands.h"

#include <QAction>
#include <QMenuBar>

namespace {

// A server command runs only while connected; else the message alone.
void whenConnected(void (*command)())
{
    // Only the handle is tested: zero shows the no-connection message and skips the command, any
    // other value runs it. The strip's download button makes the same test with the same message.
    if (hFtpConnection == 0) {
        dialogs().MsgBox(GetText("FRMSERVER_NOCONNECTION"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    command();
}

// Both helpers return the single popup-menu objects of the panes, so the main-menu items run the
// same handlers as the panes' context menus.
frmPopUpfrmLocal &localMenu()
{
    return frmPopUpfrmLocal::instance();
}
frmPopUpfrmServer &serverMenu()
{
    return frmPopUpfrmServer::instance();
}

} // namespace

// Upload makes no connection test here; it calls UploadSelection just as the strip's upload button
// does.
void mdiMain::mnuMyComputerUpload_Click()
{
    UploadSelection();
}
void mdiMain::mnuMyComputerUploadAls_Click()
{
    localMenu().mnuUploadAls_Click();
}
void mdiMain::mnuMyComputerOeffnen_Click()
{
    OpenLocalSelection();
}
void mdiMain::mnuMyComputerOeffnenMit_Click()
{
    localMenu().mnuOeffnenMit_Click();
}
void mdiMain::mnuMyComputerUmbenennen_Click()
{
    // The shared rename code, told that it runs for the local pane.
    localMenu().renameSelection(RenameRelist::LocalPane);
}
void mdiMain::mnuMyComputerLoeschen_Click()
{
    localMenu().mnuLoeschen_Click();
}
void mdiMain::mnuMyComputerNeuOrdner_Click()
{
    localMenu().mnuNeuVerzeichnis_Click();
}
void mdiMain::mnuMyComputerAktualisieren_Click()
{
    // Refresh goes to the local pane itself, not to its popup menu.
    frmLocal::instance().RefreshLocal();
}
void mdiMain::mnuMyComputerEigenschaften_Click()
{
    localMenu().mnuEigenschaften_Click();
}

void mdiMain::mnuMyServerDownload_Click()
{
    // The function is passed as it stands, since whenConnected takes a plain function pointer and
    // calls it only when connected.
    whenConnected(downloadServerSelectionAndReconnect);
}
void mdiMain::mnuMyServerDownloadAls_Click()
{
    // A lambda without captures converts to the plain function pointer whenConnected takes; one
    // that captured anything would not.
    whenConnected([] { serverMenu().mnuDownloadAls_Click(); });
}
void mdiMain::mnuMyServerOeffnen_Click()
{
    // Open and Open with are the only server items that do not pass through whenConnected; they
    // call openServerSelection directly.
    openServerSelection(ServerOpenVariant::Open, ServerOpenKeys::Open, true);
}
void mdiMain::mnuMyServerOeffnenMit_Click()
{
    openServerSelection(ServerOpenVariant::OpenWith, ServerOpenKeys::OpenWith, true);
}
void mdiMain::mnuMyServerUmbenennen_Click()
{
    whenConnected([] { serverMenu().mnuUmbenennen_Click(); });
}
void mdiMain::mnuMyServerLoeschen_Click()
{
    whenConnected([] { serverMenu().mnuLoeschen_Click(); });
}
void mdiMain::mnuMyServerNeuOrdner_Click()
{
    whenConnected([] { serverMenu().mnuNeuVerzeichnis_Click(); });
}
void mdiMain::mnuMyServerAktualisieren_Click()
{
    whenConnected([] { serverMenu().mnuAktualisieren_Click(); });
}

namespace {

using M = mdiMain;
// A default QKeyCombination has the key Qt::Key_unknown, which buildMenus treats as no shortcut.
constexpr QKeyCombination NoShortcut{};

// clang-format off
const MainMenuEntry Entries[] = {
    {0, &M::mnuFile, nullptr, "mnuFile", "&Datei", textKey("Datei"), NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuFileExit, "mnuFileExit", "&Exit", nullptr, NoShortcut, &M::mnuFileExit_Click, false},

    {0, &M::mnuVerbindung, nullptr, "mnuVerbindung", "&Verbindung", textKey("MY_CONNECTION"), NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuVerbindungVerbinden, "mnuVerbindungVerbinden", "&Verbinden", nullptr, NoShortcut, &M::mnuVerbindungVerbinden_Click, false},
    {1, &M::mnuVerbindungTransfer, nullptr, "mnuVerbindungTransfer", "Transfer", textKey("TRANSFERMODUS"), NoShortcut, nullptr, false},
    {2, nullptr, &M::mnuVerbindungTransferASCII, "mnuVerbindungTransferASCII", "ASCII", textKey("OPT_ASCII"), NoShortcut, &M::mnuVerbindungTransferASCII_Click, true},
    {2, nullptr, &M::mnuVerbindungTransferBINARY, "mnuVerbindungTransferBINARY", "BINARY", textKey("OPT_BINARY"), NoShortcut, &M::mnuVerbindungTransferBINARY_Click, true},
    {2, nullptr, &M::mnuVerbindungTransferAUTO, "mnuVerbindungTransferAUTO", "AUTO", textKey("OPT_AUTO"), NoShortcut, &M::mnuVerbindungTransferAUTO_Click, true},
    {1, &M::mnuVerbindungPassiverTransfer, nullptr, "mnuVerbindungPassiverTransfer", "Passiv", textKey("CHK_PASSIVE"), NoShortcut, nullptr, false},
    {2, nullptr, &M::mnuVerbindungTransfertypEin, "mnuVerbindungTransfertypEin", "Ein", textKey("EIN"), NoShortcut, nullptr, false},
    {2, nullptr, &M::mnuVerbindungTransfertypAus, "mnuVerbindungTransfertypAus", "Aus", textKey("AUS"), NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuVerbindungASCIIListe, "mnuVerbindungASCIIListe", "ASCII-Liste", textKey("ASCII_LIST_SHOW"), NoShortcut, &M::mnuVerbindungASCIIListe_Click, false},

    {0, &M::mnuMyComputer, nullptr, "mnuMyComputer", "Mein &Computer", textKey("FRMLOCAL_MYCOMPUTER"), NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyComputerUpload, "mnuMyComputerUpload", "&Upload", textKey("FRMPULOC_UPLOAD"), Qt::Key_F2, &M::mnuMyComputerUpload_Click, false},
    {1, nullptr, &M::mnuMyComputerUploadAls, "mnuMyComputerUploadAls", "U&pload als ...", textKey("FRMPULOC_UPLOADAS"), NoShortcut, &M::mnuMyComputerUploadAls_Click, false},
    {1, nullptr, nullptr, "mnuMyComputerTrennlinie1", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyComputerOeffnen, "mnuMyComputerOeffnen", "&Öffnen", textKey("FRMPULOC_OPEN"), Qt::Key_F3, &M::mnuMyComputerOeffnen_Click, false},
    {1, nullptr, &M::mnuMyComputerOeffnenMit, "mnuMyComputerOeffnenMit", "Öffnen &mit ...", textKey("FRMPULOC_OPENWITH"), NoShortcut, &M::mnuMyComputerOeffnenMit_Click, false},
    {1, nullptr, nullptr, "mnuMyComputerTrennlinie2", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyComputerUmbenennen, "mnuMyComputerUmbenennen", "&Umbenennen", textKey("FRMPULOC_RENAME"), NoShortcut, &M::mnuMyComputerUmbenennen_Click, false},
    {1, nullptr, nullptr, "mnuMyComputerTrennlinie3", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyComputerLoeschen, "mnuMyComputerLoeschen", "&Löschen", textKey("FRMPULOC_DELETE"), Qt::Key_Delete, &M::mnuMyComputerLoeschen_Click, false},
    {1, nullptr, nullptr, "mnuMyComputerTrennlinie4", "-", nullptr, NoShortcut, nullptr, false},
    {1, &M::mnuMyComputerNeu, nullptr, "mnuMyComputerNeu", "&Neu", textKey("FRMPULOC_NEW"), NoShortcut, nullptr, false},
    {2, nullptr, &M::mnuMyComputerNeuOrdner, "mnuMyComputerNeuOrdner", "&Ordner", textKey("FRMPULOC_NEWFOLDER"), NoShortcut, &M::mnuMyComputerNeuOrdner_Click, false},
    {1, nullptr, nullptr, "mnuMyComputerTrennlinie5", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyComputerAktualisieren, "mnuMyComputerAktualisieren", "&Aktualisieren", textKey("FRMPULOC_REFRESH"), Qt::Key_F5, &M::mnuMyComputerAktualisieren_Click, false},
    {1, nullptr, nullptr, "mnuMyComputerTrennlinie6", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyComputerEigenschaften, "mnuMyComputerEigenschaften", "&Eigenschaften", textKey("FRMPULOC_PROP"), NoShortcut, &M::mnuMyComputerEigenschaften_Click, false},

    {0, &M::mnuMyServer, nullptr, "mnuMyServer", "Mein &Server", textKey("FRMSERVER_FRA"), NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyServerDownload, "mnuMyServerDownload", "&Download", textKey("FRMPUSERVER_DOWNLOAD"), Qt::CTRL | Qt::Key_F2, &M::mnuMyServerDownload_Click, false},
    {1, nullptr, &M::mnuMyServerDownloadAls, "mnuMyServerDownloadAls", "D&ownload als ...", textKey("FRMPUSERVER_DOWNLOADAS"), NoShortcut, &M::mnuMyServerDownloadAls_Click, false},
    {1, nullptr, nullptr, "mnuMyServerTrennlinie1", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyServerOeffnen, "mnuMyServerOeffnen", "&Öffnen", textKey("FRMPUSERVER_OPEN"), Qt::CTRL | Qt::Key_F3, &M::mnuMyServerOeffnen_Click, false},
    {1, nullptr, &M::mnuMyServerOeffnenMit, "mnuMyServerOeffnenMit", "Öffnen &mit ...", textKey("FRMPUSERVER_OPENWITH"), NoShortcut, &M::mnuMyServerOeffnenMit_Click, false},
    {1, nullptr, nullptr, "mnuMyServerTrennlinie2", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyServerUmbenennen, "mnuMyServerUmbenennen", "&Umbenennen", textKey("FRMPUSERVER_RENAME"), NoShortcut, &M::mnuMyServerUmbenennen_Click, false},
    {1, nullptr, nullptr, "mnuMyServerTrennlinie3", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyServerLoeschen, "mnuMyServerLoeschen", "&Löschen", textKey("FRMPUSERVER_DELETE"), Qt::SHIFT | Qt::Key_Delete, &M::mnuMyServerLoeschen_Click, false},
    {1, nullptr, nullptr, "mnuMyServerTrennlinie4", "-", nullptr, NoShortcut, nullptr, false},
    {1, &M::mnuMyServerNeu, nullptr, "mnuMyServerNeu", "&Neu", textKey("FRMPUSERVER_NEW"), NoShortcut, nullptr, false},
    {2, nullptr, &M::mnuMyServerNeuOrdner, "mnuMyServerNeuOrdner", "&Ordner", textKey("FRMPUSERVER_NEWFOLDER"), NoShortcut, &M::mnuMyServerNeuOrdner_Click, false},
    {1, nullptr, nullptr, "mnuMyServerTrennlinie5", "-", nullptr, NoShortcut, nullptr, false},
    {1, nullptr, &M::mnuMyServerAktualisieren, "mnuMyServerAktualisieren", "&Aktualisieren", textKey("FRMPUSERVER_REFRESH"), Qt::CTRL | Qt::Key_F5, &M::mnuMyServerAktualisieren_Click, false},

    {0, &M::mniInfo, nullptr, "mniInfo", "&?", nullptr, NoShortcut, nullptr, false},
    {1, &M::mnuInfoWeb, nullptr, "mnuInfoWeb", "&Web", textKey("MDIMAIN_WEBSITE"), NoShortcut, nullptr, false},
    {2, nullptr, &M::mnuInfoWebHomepage, "mnuInfoWebHomepage", "&Homepage", nullptr, NoShortcut, &M::mnuInfoWebHomepage_Click, false},
    {1, nullptr, &M::mnuInfoInfo, "mnuInfoInfo", "&Info", nullptr, NoShortcut, &M::mnuInfoInfo_Click, false},
};
// clang-format on

} // namespace

// A view over the static table, valid for the life of the program.
std::span<const MainMenuEntry> mainMenuTable()
{
    return Entries;
}

// parents[n] holds the menu last made at level n, and an entry of level n+1 goes into it, so the
// table's order is the menus' order and each entry must follow its menu. For example Transfer at
// level 1 is stored in parents[1], and the ASCII, BINARY and AUTO items at level 2 after it go
// into Transfer; the next level-1 entry, Passiv, goes into parents[0], the Verbindung menu. Levels
// run from 0 to 2, the size of the array.
void mdiMain::buildMenus()
{
    QMenu *parents[3] = {};
    for (const MainMenuEntry &e : Entries) {
        // Only menus stand at level 0 in the table; every item and separator is at level 1 or 2
        // after a menu one level up, so parent is set for them.
        QMenu *parent = e.level > 0 ? parents[e.level - 1] : nullptr;
        // Captions are UTF-8, so umlauts as in &Öffnen and &Löschen come through; the & marks the
        // mnemonic letter.
        const QString caption = QString::fromUtf8(e.caption);
        if (e.menu) {
            QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(QLatin1String(e.name));
            // The new menu is stored in the window member that e.menu points to, where
            // setMenuCaptions finds it later.
            this->*e.menu = m;
            parents[e.level] = m;
        } else if (e.action) {
            QAction *a = parent->addAction(caption);
            a->setObjectName(QLatin1String(e.name));
            // Only the three transfer-mode items are checkable.
            a->setCheckable(e.checkable);
            // Entries with NoShortcut carry Qt::Key_unknown and get no shortcut.
            if (e.shortcut.key() != Qt::Key_unknown)
                a->setShortcut(e.shortcut);
            this->*e.action = a;
            // Entries without a handler, such as Ein and Aus, are created and stored but not
            // connected here. A handler is wired through WaitingCommands, which is given the
            // member pointer rather than the action itself.
            if (e.handler)
                WaitingCommands::wireMenuItem(*this, e.action, e.handler);
        } else {
            // Neither a menu nor an action: a separator, still given its table name.
            parent->addSeparator()->setObjectName(QLatin1String(e.name));
        }
    }
}

void mdiMain::setMenuCaptions()
{
    for (const MainMenuEntry &e : Entries) {
        // Entries without a text key keep their build caption, such as &Exit, &?, &Homepage and
        // &Info. Separators have no key, so every keyed entry has either a menu or an action.
        if (!e.key)
            continue;
        // Menus take a title, items take a text.
        if (e.menu)
            (this->*e.menu)->setTitle(GetText(e.key));
        else
            (this->*e.action)->setText(GetText(e.key));
    }
}
