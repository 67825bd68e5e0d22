/*
 * Makes a folder on the server from a typed name. The toolbar and the context menu each supply
 * their own table of text keys, and both tables have the same shape. A start line is written to
 * the log before anything is tried, and then either a success or a failure line; only a successful
 * make reads the server list again.
 */
#include "serverpane/servercommands.h"

#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/serverfolderwalk.h"
#include "core/serverlisting.h"
#include "core/session.h"
#include "platform/dialogs.h"

namespace NewFolderKeys {
const NewFolderTexts Toolbar{textKey("FRMSERVER_DIRNAME"), textKey("FRMSERVER_NEWDIR1"),
                             textKey("FRMSERVER_NEWDIR2"), textKey("FRMSERVER_GENOK"),
                             textKey("FRMSERVER_GENFAIL")};
const NewFolderTexts ContextMenu{textKey("FRMPUSERVER_FOLDNAME"), textKey("FRMPUSERVER_DIRNEW1"),
                                 textKey("FRMPUSERVER_DIRNEW2"), textKey("FRMPUSERVER_DIROK"),
                                 textKey("FRMPUSERVER_DIRFAILED")};
} // namespace NewFolderKeys

void makeServerFolder(const NewFolderTexts &texts, bool inShownFolder)
{
    // x and y are filled by inputBoxPositionTwips before the input box opens at that position.
    int x = 0, y = 0;
    inputBoxPositionTwips(x, y);
    const QString name = dialogs().InputBox(GetText(texts.prompt), QString(), QString(), x, y);
    if (name.isEmpty())
        return;
    writeLogLine(GetText(texts.start1) + QLatin1Char(' ') + name + QLatin1Char(' ') +
                 GetText(texts.start2));
    // The new folder is made in the current one: a name that is "." or
    // "..", or that holds "/", would make it elsewhere (or nowhere).
    if (!inShownFolder || !isSafeServerName(name) || !FtpMakeDir(name)) {
        writeLogLine(GetText(texts.failed), LogColor::Red);
        // The list is read again only when the server has left the shown folder and a connection
        // exists; a name that fails the check or the make leaves the list as it was.
        if (!inShownFolder && hFtpConnection != 0)
            RefreshServerList(hFtpConnection);
        return;
    }
    writeLogLine(GetText(texts.ok), LogColor::Green);
    RefreshServerList(hFtpConnection);
}
