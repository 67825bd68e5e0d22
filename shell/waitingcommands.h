#pragma once
// The commands that wait while a long operation runs, in one place.
//
// A transfer, a delete, a listing or a connect (BusyScope) runs inside the
// handler that started it and yields to pending window messages between its
// steps. Meanwhile the user's commands that would start another operation,
// talk to the server or hold the operation in a modal dialog wait: they do
// nothing, so that the running operation finishes undisturbed. Each window
// wires those commands here, through one gate, and their handlers hold no
// busy check of their own. What a window connects itself keeps working
// meanwhile: the view modes, the local tree, path combo, drive list and the
// double-click into a local folder, the mouse button that pops a context
// menu up, the transfer mode and the passive flag, the log's menu, Exit and
// the home page.

class QAction;
class frmDownloadAls;
class frmLocal;
class frmPopUpfrmLocal;
class frmPopUpfrmServer;
class frmServer;
class frmUploadAls;
class frmUploadDownload;
class mdiMain;

namespace WaitingCommands {

void wire(frmLocal &pane);
void wire(frmServer &pane);
void wire(frmPopUpfrmLocal &menu);
void wire(frmPopUpfrmServer &menu);
void wire(frmUploadDownload &strip);
void wire(frmUploadAls &dialog);
void wire(frmDownloadAls &dialog);
// Enter in the password box and the watchdog.
void wire(mdiMain &window);
// An item of the main window's menu bar to its handler: through the gate
// when the item is one of those that wait, else directly.
void wireMenuItem(mdiMain &window, QAction *mdiMain::*item, void (mdiMain::*handler)());

} // namespace WaitingCommands
