#include "core/download.h"

#include "core/entryattributes.h"
#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/selection.h"
#include "core/serverlisting.h"
#include "core/session.h"
#include "localpane/frmlocal.h"
#include "platform/localpath.h"
#include "platform/ui.h"
#include "shell/mdimain.h"

#include <QProgressBar>
#include <QSet>

std::vector<DownloadEntry> DownloadList;

namespace {

const char *const DownFailed = "MDOWN_DOWNFAILED";
// The Path of a file picked in the base folder: it is fetched by its name.
const QString BaseFolderFile = QStringLiteral("*");

// One file: its start line, then its result line. A file that cannot be
// fetched (its folder could not be made or entered) fails without a try.
void downloadOne(const QString &shownName, const QString &localPath, const QString &remoteName,
                 bool canFetch)
{
    writeLogLine(GetText("MDOWN_DOWNSTART") + QLatin1Char(' ') + shownName);
    // The listed name is used whole: " a.txt" and "a.txt" are two files.
    if (canFetch && FtpDownload(localPath, remoteName))
        writeLogLine(GetText("MDOWN_DOWNOK"), LogColor::Green);
    else
        writeLogLine(GetText(DownFailed), LogColor::Red);
}

// The base folder of the selection: the start folder with a closing "/".
QString baseFolderOf(const QString &startFolder)
{
    return startFolder == ServerSlash ? startFolder : startFolder + ServerSlash;
}

// The selected items of the server list other than "..": folders as their
// own records, files of the base folder with the Path BaseFolderFile.
void collectSelection(const QString &base)
{
    forEachSelectedServerItem(
        {}, [](const QString &text) { logRefused(DownFailed, text); },
        [&base](const QString &text, bool isFolder) {
            if (isFolder)
                DownloadList.push_back({QString(), base + text + ServerSlash, FolderAttr, 0});
            else
                DownloadList.push_back({text, BaseFolderFile, PickedFileAttr, 0});
        });
}

// Appends what each selected folder holds, walked on the server; false when
// the program began to close meanwhile.
bool listSelectedFolders()
{
    const size_t selected = DownloadList.size();
    for (size_t i = 0; i < selected; ++i) {
        if (!isFolderEntry(DownloadList[i].Attr))
            continue;
        Ui::DoEvents();
        if (Ui::isShuttingDown())
            return false;
        QString path = DownloadList[i].Path;
        ListServerFolderForDownload(hFtpConnection, path, QStringLiteral("*.*"));
        Ui::DoEvents();
    }
    return true;
}

// Pass 1: the files picked in the base folder, fetched by their bare names
// from inside it.
void downloadBaseFiles(const QString &target, bool inBase, QProgressBar *progress)
{
    for (size_t i = 0; i < DownloadList.size() && !Ui::isShuttingDown(); ++i) {
        progress->setValue(int(i) + 1);
        Ui::throttledYield();
        const DownloadEntry &e = DownloadList[i];
        if (e.Path == BaseFolderFile)
            downloadOne(e.Name, target + e.Name, e.Name, inBase);
    }
}

// Pass 2: the local folder of a record below the base folder, made when it
// is missing. False when it is missing and cannot be made.
bool ensureLocalFolder(const QString &target, const QString &relative, QSet<QString> &failed)
{
    if (failed.contains(relative))
        return false;
    const QString folder = target + relative;
    if (LocalPath::isDir(folder))
        return true;
    writeLogLine(GetText("MDOWN_FOLDNEW") + QLatin1Char(' ') + folder + GetText("MDOWN_AN"));
    if (LocalPath::makeFolder(folder)) {
        writeLogLine(GetText("MDOWN_CREATEOK"), LogColor::Green);
        return true;
    }
    writeLogLine(GetText("MDOWN_CREATEFAILED"), LogColor::Red);
    failed.insert(relative);
    return false;
}

// Pass 2: every record of the walked folders in list order, one level at a
// time: its local folder made, a file fetched after an absolute change into
// its folder, and the server back in the start folder after each.
void downloadWalkedItems(const QString &target, const QString &base, const QString &startFolder,
                         QProgressBar *progress)
{
    QSet<QString> failedFolders;
    for (size_t i = 0; i < DownloadList.size() && !Ui::isShuttingDown(); ++i) {
        const DownloadEntry &e = DownloadList[i];
        if (e.Path == BaseFolderFile)
            continue;
        progress->setValue(int(i) + 1);
        QString relative = e.Path.mid(base.length());
        if (relative.endsWith(ServerSlash))
            relative.chop(1);
        const bool folderReady = ensureLocalFolder(target, relative, failedFolders);
        if (!e.Name.isEmpty()) {
            const bool entered = folderReady && changeDownFromRoot(serverPathComponents(e.Path));
            downloadOne(e.Path + e.Name, target + relative + ServerSlash + e.Name, e.Name, entered);
        }
        FtpChangeDir(startFolder);
        Ui::throttledYield();
    }
}

void showTargetInLocalPane(const QString &target)
{
    frmLocal &local = frmLocal::instance();
    local.ViewFolder(target, QStringLiteral("*.*"));
    local.revealFolder(target, FolderOrder::IgnoreCase);
}

} // namespace

int ListServerFolderForDownload(HINTERNET connection, QString &path, const QString &mask)
{
    ServerFolderWalk walk;
    walk.reconnect = true;
    walk.yield = true;
    walk.add = [](const QString &name, const QString &folder, const WIN32_FIND_DATA &data) {
        // The size is kept for folder records only.
        const std::int64_t size = name.isEmpty() ? std::int64_t(data.nFileSize & 0xFFFFFFFFu) : 0;
        DownloadList.push_back({name, folder, QString::number(data.dwFileAttributes), size});
    };
    walk.failedKey = DownFailed;
    listServerFolderTree(walk, connection, path, mask);
    return 0;
}

void downloadServerSelectionAndReconnect()
{
    ReconnectRun run;
    // The folder the pane shows: the old connection may have died.
    const QString shown = serverPaneFolder();
    DownloadServerSelection();
    // A folder that is gone leaves the server elsewhere: the list then shows
    // where it is, so that the next command does not name items of the old
    // folder in another one.
    if (!reconnectInto(shown))
        RefreshServerList(hFtpConnection);
}

void DownloadServerSelection()
{
    BusyScope busy;
    WaitCursor wait;
    ReconnectRun run;
    QProgressBar *progress = mdiMain::instance().pgbBottom;
    const auto finish = [progress] { progress->setValue(1); };

    const QString target = currentLocalFolder(NoNodeFolder::DrivePlace);
    DownloadList.clear();
    // Not connected: nothing is done and nothing is logged, not even the
    // refusal of an unsafe selected name.
    if (hFtpConnection == 0) {
        finish();
        return;
    }
    // A lost connection cannot tell its folder; the pane's folder stands in.
    // With neither, the names of the list belong to no known folder and
    // nothing is fetched.
    const QString startFolder = operationServerFolder();
    const QString base = baseFolderOf(startFolder);
    collectSelection(base);
    if (startFolder.isEmpty())
        refuseAll(DownloadList, DownFailed);
    if (!listSelectedFolders())
        return;
    if (DownloadList.empty() || Ui::isShuttingDown()) {
        finish();
        return;
    }

    // The selected files are fetched by their bare names: only from inside
    // their own folder.
    const bool inBase = changeDownFromRoot(serverPathComponents(base));
    progress->setMinimum(1);
    progress->setMaximum(int(DownloadList.size()));
    downloadBaseFiles(target, inBase, progress);
    downloadWalkedItems(target, base, startFolder, progress);

    // Nothing is shown or re-created once the program is closing.
    if (Ui::isShuttingDown())
        return;
    showTargetInLocalPane(target);
    finish();
}

void resetDownloadState()
{
    DownloadList.clear();
}
