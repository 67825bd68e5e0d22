#include "shell/waitingcommands.h"

#include "localpane/frmlocal.h"
#include "localpane/frmpopupfrmlocal.h"
#include "localpane/frmuploadals.h"
#include "platform/listview.h"
#include "platform/toolbar.h"
#include "platform/ui.h"
#include "serverpane/frmdownloadals.h"
#include "serverpane/frmpopupfrmserver.h"
#include "serverpane/frmserver.h"
#include "shell/frmuploaddownload.h"
#include "shell/mdimain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

// The one gate: the handler runs only while no long operation runs. A
// command that waits does nothing, or only what `refused` does to keep the
// widget in step with what it shows.
template <typename Sender, typename Signal, typename Receiver, typename... Args>
void gate(Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)(Args...),
          void (Receiver::*refused)() = nullptr)
{
    QObject::connect(sender, signal, receiver, [receiver, handler, refused](Args... args) {
        if (!Ui::isBusy())
            (receiver->*handler)(args...);
        else if (refused)
            (receiver->*refused)();
    });
}

using M = mdiMain;

// The menu bar's items that wait: connecting and the ASCII list's editor (a
// running upload reads the list), which the connection toolbar's buttons
// trigger too; every command of "Mein Computer" and "Mein Server"; and the
// Info dialog (modal, it would hold the operation until it closes).
QAction *M::*const WaitingMenuItems[] = {
    &M::mnuVerbindungVerbinden,     &M::mnuVerbindungASCIIListe,
    &M::mnuMyComputerUpload,        &M::mnuMyComputerUploadAls,
    &M::mnuMyComputerOeffnen,       &M::mnuMyComputerOeffnenMit,
    &M::mnuMyComputerUmbenennen,    &M::mnuMyComputerLoeschen,
    &M::mnuMyComputerNeuOrdner,     &M::mnuMyComputerAktualisieren,
    &M::mnuMyComputerEigenschaften, &M::mnuMyServerDownload,
    &M::mnuMyServerDownloadAls,     &M::mnuMyServerOeffnen,
    &M::mnuMyServerOeffnenMit,      &M::mnuMyServerUmbenennen,
    &M::mnuMyServerLoeschen,        &M::mnuMyServerNeuOrdner,
    &M::mnuMyServerAktualisieren,   &M::mnuInfoInfo,
};

} // namespace

namespace WaitingCommands {

void wire(frmLocal &pane)
{
    // Delete and F5 in the list, and the command buttons (not the views).
    gate(pane.lsvDirFile, &ListView::KeyDown, &pane, &frmLocal::lsvDirFile_KeyDown);
    gate(pane.tlbDirOptions, &Toolbar::ButtonClick, &pane, &frmLocal::tlbDirOptions_ButtonClick);
}

void wire(frmServer &pane)
{
    // A pick that waits puts the combo back on the folder the list shows,
    // so that the two never disagree.
    gate(pane.cboServer, &QComboBox::activated, &pane, &frmServer::cboServer_Click,
         &frmServer::showListedFolderInCombo);
    gate(pane.lsvServer, &ListView::DblClick, &pane, &frmServer::lsvServer_DblClick);
    gate(pane.lsvServer, &ListView::KeyDown, &pane, &frmServer::lsvServer_KeyDown);
    gate(pane.tlbServerLinks, &Toolbar::ButtonClick, &pane, &frmServer::tlbServerLinks_ButtonClick);
}

void wire(frmPopUpfrmLocal &menu)
{
    // Every item: the menu bar's "Mein Computer" runs the same commands.
    using L = frmPopUpfrmLocal;
    const auto item = [&menu](QAction *action, void (L::*handler)()) {
        gate(action, &QAction::triggered, &menu, handler);
    };
    item(menu.mnuUpload, &L::mnuUpload_Click);
    item(menu.mnuUploadAls, &L::mnuUploadAls_Click);
    item(menu.mnuOeffnen, &L::mnuOeffnen_Click);
    item(menu.mnuOeffnenMit, &L::mnuOeffnenMit_Click);
    item(menu.mnuUmbenennen, &L::mnuUmbenennen_Click);
    item(menu.mnuLoeschen, &L::mnuLoeschen_Click);
    item(menu.mnuNeuVerzeichnis, &L::mnuNeuVerzeichnis_Click);
    item(menu.mnuAktualisieren, &L::mnuAktualisieren_Click);
    item(menu.mnuEigenschaften, &L::mnuEigenschaften_Click);
}

void wire(frmPopUpfrmServer &menu)
{
    // Every item talks to the server.
    using S = frmPopUpfrmServer;
    const auto item = [&menu](QAction *action, void (S::*handler)()) {
        gate(action, &QAction::triggered, &menu, handler);
    };
    item(menu.mnuDownload, &S::mnuDownload_Click);
    item(menu.mnuDownloadAls, &S::mnuDownloadAls_Click);
    item(menu.mnuOeffnen, &S::mnuOeffnen_Click);
    item(menu.mnuOeffnenMit, &S::mnuOeffnenMit_Click);
    item(menu.mnuUmbenennen, &S::mnuUmbenennen_Click);
    item(menu.mnuLoeschen, &S::mnuLoeschen_Click);
    item(menu.mnuNeuVerzeichnis, &S::mnuNeuVerzeichnis_Click);
    item(menu.mnuAktualisieren, &S::mnuAktualisieren_Click);
}

void wire(frmUploadDownload &strip)
{
    gate(strip.tlbUpload, &Toolbar::ButtonClick, &strip, &frmUploadDownload::tlbUpload_ButtonClick);
    gate(strip.tlbDownload, &Toolbar::ButtonClick, &strip,
         &frmUploadDownload::tlbDownload_ButtonClick);
}

// The dialogs are modal, but an operation can start while one is open: the
// watchdog's reconnect runs from inside the dialog's own event loop.
void wire(frmUploadAls &dialog)
{
    gate(dialog.cmdUpload, &QPushButton::clicked, &dialog, &frmUploadAls::cmdUpload_Click);
}

void wire(frmDownloadAls &dialog)
{
    gate(dialog.cmdDownload, &QPushButton::clicked, &dialog, &frmDownloadAls::cmdDownload_Click);
}

void wire(mdiMain &window)
{
    // Connecting while a transfer or listing runs would take its connection.
    gate(window.txtPassword, &QLineEdit::returnPressed, &window, &M::QuickConnect);
    // A long operation owns the connection while it runs; the watchdog's
    // next tick after it looks again.
    gate(window.timIsConnected, &QTimer::timeout, &window, &M::timIsConnected_Timer);
}

void wireMenuItem(mdiMain &window, QAction *mdiMain::*item, void (mdiMain::*handler)())
{
    QAction *action = window.*item;
    if (std::find(std::begin(WaitingMenuItems), std::end(WaitingMenuItems), item) !=
        std::end(WaitingMenuItems))
        gate(action, &QAction::triggered, &window, handler);
    else
        QObject::connect(action, &QAction::triggered, &window, handler);
}

} // namespace WaitingCommands
