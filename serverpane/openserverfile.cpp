#include "serverpane/openserverfile.h"

#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/serverfolderwalk.h"
#include "core/serverlisting.h"
#include "core/session.h"
#include "core/shellservices.h"
#include "platform/dialogs.h"
#include "platform/listview.h"
#include "platform/pure/bytename.h"
#include "platform/tempfolder.h"
#include "platform/ui.h"
#include "serverpane/frmserver.h"

#include <QFileInfo>

namespace ServerOpenKeys {
const ServerOpenTexts Toolbar{textKey("FRMSERVER_STARTDOWN"),   textKey("FRMSERVER_DOWNOK"),
                              textKey("FRMSERVER_DOWNFAILED"),  textKey("FRMSERVER_NOAPP1"),
                              textKey("FRMSERVER_NOAPP2"),      textKey("FRMSERVER_OPENCANCEL"),
                              textKey("FRMSERVER_OPENFILE"),    textKey("FRMSERVER_OPENOK"),
                              textKey("FRMSERVER_ONLYONEFILE"), nullptr};
const ServerOpenTexts Open{textKey("FRMPUSERVER_STARTDOWN"),  textKey("FRMPUSERVER_DOWNOK"),
                           textKey("FRMPUSERVER_DOWNFAILED"), textKey("FRMPUSERVER_NOAPP1"),
                           textKey("FRMPUSERVER_NOAPP2"),     textKey("FRMPUSERVER_OPENCANCEL"),
                           textKey("FRMPUSERVER_OPEN"),       textKey("FRMPUSERVER_OPENOK"),
                           textKey("FRMPUSERVER_ONEFILE"),    nullptr};
const ServerOpenTexts OpenWith{textKey("FRMPUSERVER_DOWNSTART"),
                               textKey("FRMPUSERVER_DOWNOK"),
                               textKey("FRMPUSERVER_DOWNFAILED"),
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               textKey("FRMPUSERVER_ONEFILE"),
                               textKey("FRMPUSERVER_OPENDIA")};
} // namespace ServerOpenKeys

namespace {

// Fetches the server file into the temporary path. The empty placeholder
// goes first; a copy fetched earlier stays until the new one has arrived
// whole, which replaces it.
bool fetch(const QString &tempPath, const QString &name)
{
    BusyScope busy;
    WaitCursor wait;
    if (QFileInfo(tempPath).size() == 0)
        QFile::remove(tempPath);
    return FtpDownload(tempPath, name);
}

// Says why the copy was not opened and offers the choice of a program; the
// user's No is logged as the cancel.
void offerAnotherProgram(const QString &tempPath, const QString &reason,
                         const ServerOpenTexts &texts)
{
    const QString question = reason + QLatin1String("\r\n") + GetText(texts.noApp2);
    if (dialogs().MsgBox(question, MsgButtons::YesNo, MsgIcon::None) == MsgAnswer::Yes)
        OpenWithDialog(tempPath);
    else
        writeLogLine(GetText(texts.openCancel), LogColor::Red);
}

// Hands the fetched copy to its program, or offers the choice of one.
void openWithProgram(const QString &tempPath, const QString &name, const ServerOpenTexts &texts)
{
    const QString program = FindAssociatedProgram(tempPath).trimmed();
    if (program.isEmpty()) {
        offerAnotherProgram(tempPath, GetText(texts.noApp1), texts);
        return;
    }
    // The context menu's line is the text of its Open item.
    writeLogLine(withoutAccelerators(GetText(texts.openFile)) + QLatin1Char(' ') + name);
    // Through the program's desktop record, so that one started through a
    // wrapper ("env VAR=1 ...", "flatpak run ...") starts as well. One that
    // cannot be started (a terminal program where no terminal is installed)
    // has not opened the file: no success line, but the question.
    if (!openFileWithItsProgram(tempPath)) {
        offerAnotherProgram(tempPath, GetText("FRMOPENWITH_FAILED"), texts);
        return;
    }
    writeLogLine(GetText(texts.openOk), LogColor::Green);
}

} // namespace

void openServerSelection(ServerOpenVariant variant, const ServerOpenTexts &texts,
                         bool testConnection)
{
    if (testConnection && hFtpConnection == 0) {
        dialogs().MsgBox(GetText("FRMSERVER_NOCONNECTION"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const ListView &list = *frmServer::instance().lsvServer;
    if (list.selectedCount() >= 2) {
        dialogs().MsgBox(GetText(texts.oneFile), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    const QString name = list.text(list.selectedItem());
    const QString startLine = GetText(texts.startDown) + QLatin1Char(' ') + name;
    // The copy for viewing is named as the list shows the name (valid
    // UTF-8 for the desktop's programs); the server is asked for the
    // name's own bytes.
    const QString copyName = ByteName::shown(name);
    // ".." or a name holding "/" never becomes a path in the temporary
    // folder, nor does one too long for a folder entry there once shown;
    // like any item that cannot be fetched it fails.
    if (!isSafeServerName(name) || !TempFolder::isPlainFileName(copyName)) {
        writeLogLine(startLine);
        writeLogLine(GetText(texts.downFailed), LogColor::Red);
        return;
    }
    const QString tempPath = GetTempFilePath(copyName);
    if (tempPath.isEmpty())
        return;
    writeLogLine(startLine);
    if (!fetch(tempPath, name)) {
        writeLogLine(GetText(texts.downFailed), LogColor::Red);
        return;
    }
    writeLogLine(GetText(texts.downOk), LogColor::Green);
    if (variant == ServerOpenVariant::OpenWith) {
        writeLogLine(GetText(texts.openWithDialog));
        OpenWithDialog(tempPath);
        return;
    }
    openWithProgram(tempPath, name, texts);
}

void OpenServerFile()
{
    openServerSelection(ServerOpenVariant::Open, ServerOpenKeys::Toolbar, false);
}
