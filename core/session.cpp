/*
 * Works on the shared connection hFtpConnection: it connects with the main window's connection
 * fields, reconnects into a folder, and wraps the server's file, folder, transfer and PWD calls. A
 * ReconnectRun scope groups the reconnects of one operation. Once a reconnect inside it fails,
 * later ones in the same run only close the connection, so the no-connection message shows once
 * per run. Nested runs share one depth counter, and the failure flag is cleared only when the
 * outermost run begins and ends.
 */
#include "core/session.h"

#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "platform/dialogs.h"
#include "platform/ui.h"
#include "serverpane/frmserver.h"
#include "shell/mdimain.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {
const QString ReconnectAgent = QStringLiteral("QUILMARVEN FTP Client 1");
// Depth of the nested ReconnectRun scopes; the failure flag is set and read only while it is above
// zero.
int g_runDepth = 0;
bool g_runReconnectFailed = false;
} // namespace

ReconnectRun::ReconnectRun()
{
    // Only the outermost run clears the flag, so a failure inside an inner run still stops
    // reconnects in the runs around it.
    if (g_runDepth++ == 0)
        g_runReconnectFailed = false;
}

ReconnectRun::~ReconnectRun()
{
    if (--g_runDepth == 0)
        g_runReconnectFailed = false;
}

bool reconnectFailedInRun()
{
    return g_runDepth > 0 && g_runReconnectFailed;
}

QString serverPaneFolder()
{
    if (!frmServer::exists())
        return QString();
    return frmServer::instance().comboFolder();
}

QString operationServerFolder()
{
    const QString current = FtpCurrentDir();
    return current.isEmpty() ? serverPaneFolder() : current;
}

std::optional<int> convertPortText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // "21.5" gives 22 and "20.5" gives 20; "", "abc", "inf" and values outside the 16-bit signed
    // range give no port.
    const double rounded = std::nearbyint(value); // the default mode rounds half to even
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return int(rounded);
}

void closeFtpConnection()
{
    if (hFtpConnection != 0)
        InternetCloseHandle(hFtpConnection);
    hFtpConnection = 0;
}

void ConnectFromMainWindow()
{
    // Here no connect is tried and the message box is not shown; callers see hFtpConnection as 0.
    if (Ui::isShuttingDown() || reconnectFailedInRun()) {
        closeFtpConnection();
        return;
    }
    // The session this replaces has no connection of this road left once
    // FtpConnect has closed hFtpConnection, so it is closed after the new
    // one is in place.
    const HINTERNET previousSession = hInternetSession;
    hInternetSession =
        InternetOpen(ReconnectAgent, INTERNET_OPEN_TYPE_PRECONFIG, QString(), QString(), 0);
    mdiMain &m = mdiMain::instance();
    const bool ok = FtpConnect(hInternetSession, m.txtAddress->text(), m.txtPort->text(),
                               m.txtUserID->text(), m.txtPassword->text());
    if (previousSession != 0)
        InternetCloseHandle(previousSession);
    if (ok) {
        // A fresh connection always starts at the root, so callers can change into a folder from
        // there.
        FtpSetCurrentDirectory(hFtpConnection, QStringLiteral("/"));
        return;
    }
    // Outside a run nothing is remembered, and each later reconnect tries again and shows the
    // message again.
    if (g_runDepth > 0)
        g_runReconnectFailed = true;
    dialogs().MsgBox(GetText("MPUB_NOCONN1") + QLatin1String("\r\n") + GetText("MPUB_NOCONN2") +
                         QLatin1String("\r\n") + GetText("MPUB_NOCONN3") + QLatin1String("\r\n"),
                     MsgButtons::Ok, MsgIcon::Exclamation);
    m.txtAddress->setFocus();
}

bool reconnectKeepingFolder()
{
    return reconnectInto(serverPaneFolder());
}

bool reconnectInto(const QString &folder)
{
    ConnectFromMainWindow();
    // False only when the connection is up but the folder cannot be entered; without a connection
    // or a folder it counts as done.
    return hFtpConnection == 0 || folder.isEmpty() || FtpChangeDir(folder);
}

bool FtpConnect(HINTERNET session, const QString &host, const QString &port, const QString &user,
                const QString &password)
{
    // The old connection is closed before the port is checked, so a bad port text such as "x"
    // leaves no connection at all.
    closeFtpConnection();
    const std::optional<int> portNumber = convertPortText(port);
    if (!portNumber)
        return false;
    hFtpConnection = InternetConnect(session, host, *portNumber, user, password,
                                     INTERNET_SERVICE_FTP, ConnectFlags, 0);
    return hFtpConnection != 0;
}

bool FtpRename(const QString &oldName, const QString &newName)
{
    return FtpRenameFile(hFtpConnection, oldName, newName);
}

bool FtpMakeDir(const QString &folder)
{
    return FtpCreateDirectory(hFtpConnection, folder);
}
bool FtpRemoveDir(const QString &folder)
{
    return FtpRemoveDirectory(hFtpConnection, folder);
}
bool FtpDelete(const QString &file)
{
    return FtpDeleteFile(hFtpConnection, file);
}
bool FtpChangeDir(const QString &folder)
{
    return FtpSetCurrentDirectory(hFtpConnection, folder);
}

bool FtpDownload(const QString &localPath, const QString &remoteName)
{
    // The data loop yields as the upload does, so that the start line shows
    // and the window repaints; the busy guard keeps other commands out
    // meanwhile, and closing the program gives the download up.
    const BusyScope busy;
    SetInternetReceiveHook([] {
        Ui::throttledYield();
        return !Ui::isShuttingDown();
    });
    const bool ok = FtpGetFile(hFtpConnection, remoteName, localPath, false, FILE_ATTRIBUTE_NORMAL,
                               INTERNET_FLAG_RELOAD | FTP_TRANSFER_TYPE_UNKNOWN, 0);
    SetInternetReceiveHook(nullptr);
    return ok;
}

QString ftpCurrentDirWithin(int replyTimeoutMs)
{
    const int normal = InternetTimeout();
    // The shorter of the two timeouts is used for this one PWD, then the normal one is restored.
    SetInternetTimeout(std::min(normal, replyTimeoutMs));
    const QString dir = FtpCurrentDir();
    SetInternetTimeout(normal);
    return dir;
}

QString FtpCurrentDir()
{
    QString dir;
    if (!FtpGetCurrentDirectory(hFtpConnection, dir))
        return QString();
    // Only the text before the first NUL counts as the folder.
    const int nul = dir.indexOf(QChar(0));
    return nul >= 0 ? dir.left(nul) : dir;
}
