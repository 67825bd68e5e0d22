// The Internet calls of platform/wininet.h on the handle table and the FTP
// connection. Every call catches whatever its parts throw: no exception
// leaves this layer, a failure is false, an empty text or a 0 handle.

#include "platform/wininet.h"

#include "platform/ftp/controlchannel.h"
#include "platform/ftp/ftpconnection.h"
#include "platform/ftp/ftpupload.h"
#include "platform/ftp/handletable.h"

#include <QRegularExpression>

using ftp::FindWalk;
using ftp::FtpConnection;
using ftp::FtpUpload;
using ftp::handleTable;
using ftp::InternetSession;

namespace {

// The error of the last FtpFindFirstFile (the program's one thread lists).
std::uint32_t g_lastError = 0;

// Runs call and returns its result; an exception of any type becomes failure instead, which is how
// every exported call below turns a throw into 0, false or an empty text.
template <typename Result, typename Call> Result guarded(Result failure, Call call)
{
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

// The connection behind handle, or null when the table gives none for it; every FtpConnection call
// below tests for null before using it.
std::shared_ptr<FtpConnection> connectionOf(HINTERNET handle)
{
    return handleTable().find<FtpConnection>(handle);
}

// Copies one listing entry into a find record: the name decoded from the server's bytes, the
// attribute bits as ListEntry holds them (kAttrDirectory for a folder), and the time in UTC,
// invalid when the listing gave none.
WIN32_FIND_DATA findData(const ftp::ListEntry &entry)
{
    WIN32_FIND_DATA data;
    data.cFileName = ftp::decodeName(entry.name);
    data.dwFileAttributes = entry.attributes;
    data.nFileSize = entry.size;
    data.ftLastWriteTime = entry.time;
    return data;
}

// These three all mean the whole folder, so no mask is applied; matching "*.*" as a wildcard would
// drop names without a dot.
bool listsEverything(const QString &pattern)
{
    return pattern.isEmpty() || pattern == u"*" || pattern == u"*.*";
}

// The entries a find pattern asks for: everything for "*.*" (as the program
// always asks), wildcard patterns matched on the names of their folder, and
// a plain path handed to the server as it is.
std::optional<std::vector<WIN32_FIND_DATA>> listMatching(FtpConnection &connection,
                                                         const QString &pattern, bool linksAsFiles)
{
    QString folder = pattern;
    QString mask;
    const qsizetype slash = pattern.lastIndexOf(u'/');
    const QString last = pattern.mid(slash + 1);
    if (last.contains(u'*') || last.contains(u'?')) {
        folder = slash < 0 ? QString() : pattern.left(std::max<qsizetype>(slash, 1));
        mask = listsEverything(last) ? QString() : last;
    }
    const auto entries = connection.list(folder, linksAsFiles);
    if (!entries)
        return std::nullopt;
    const QRegularExpression match = QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive);
    std::vector<WIN32_FIND_DATA> result;
    for (const ftp::ListEntry &entry : *entries) {
        WIN32_FIND_DATA data = findData(entry);
        // Names are matched in their decoded form and case-insensitively, so "*.TXT" also finds
        // "a.txt".
        if (mask.isEmpty() || match.match(data.cFileName).hasMatch())
            result.push_back(std::move(data));
    }
    return result;
}

} // namespace

HINTERNET InternetOpen(const QString &agent, std::uint32_t, const QString &, const QString &,
                       std::uint32_t)
{
    return guarded<HINTERNET>(0, [&] {
        // Only the agent is kept; the access type, proxy texts and flags are not used.
        return handleTable().add(std::make_shared<InternetSession>(InternetSession{agent}));
    });
}

HINTERNET InternetConnect(HINTERNET session, const QString &host, int port, const QString &user,
                          const QString &password, std::uint32_t service, std::uint32_t flags,
                          std::uintptr_t)
{
    return guarded<HINTERNET>(0, [&]() -> HINTERNET {
        // An unknown session handle or any service other than FTP gives 0 before anything is
        // connected.
        if (!handleTable().find<InternetSession>(session) || service != INTERNET_SERVICE_FTP)
            return 0;
        auto connection = std::make_shared<FtpConnection>();
        const bool passive = (flags & INTERNET_FLAG_PASSIVE) != 0;
        if (!connection->open(host, port, user, password, passive))
            return 0;
        const HINTERNET handle = handleTable().add(connection);
        // When the table gives no handle, the logged-in connection is closed with QUIT instead of
        // being left open with nothing to reach it.
        if (handle == 0)
            connection->quit();
        return handle;
    });
}

bool FtpSetCurrentDirectory(HINTERNET connection, const QString &directory)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->changeDirectory(directory);
    });
}

bool FtpSetCurrentDirectoryChain(HINTERNET connection, const QStringList &directories)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->changeDirectories(directories);
    });
}

bool FtpGetCurrentDirectory(HINTERNET connection, QString &directory)
{
    // Cleared first, so a failed call leaves the caller an empty text and never a stale path.
    directory.clear();
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        const std::optional<QString> path = c ? c->currentDirectory() : std::nullopt;
        if (!path)
            return false;
        directory = *path;
        return true;
    });
}

HINTERNET FtpFindFirstFile(HINTERNET connection, const QString &pattern, WIN32_FIND_DATA &data,
                           std::uint32_t flags, std::uintptr_t)
{
    // Set before any step, so every failure, including a caught exception, reports the extended
    // error; only an empty listing changes it to ERROR_NO_MORE_FILES.
    g_lastError = ERROR_INTERNET_EXTENDED_ERROR;
    return guarded<HINTERNET>(0, [&]() -> HINTERNET {
        const auto c = connectionOf(connection);
        if (!c)
            return 0;
        auto entries = listMatching(*c, pattern, (flags & FIND_FLAG_LINKS_AS_FILES) != 0);
        if (!entries)
            return 0;
        if (entries->empty()) {
            g_lastError = ERROR_NO_MORE_FILES;
            return 0;
        }
        auto walk = std::make_shared<FindWalk>();
        walk->entries = std::move(*entries);
        // The first entry goes out with this call and the walk resumes at index 1: with three
        // entries, InternetFindNextFile then gives entries 1 and 2, and the third call gives
        // false.
        data = walk->entries.front();
        walk->next = 1;
        return handleTable().add(walk);
    });
}

std::uint32_t GetLastError()
{
    // Only FtpFindFirstFile sets this value, so it keeps the result of the last find whatever
    // other calls happened since.
    return g_lastError;
}

bool InternetFindNextFile(HINTERNET find, WIN32_FIND_DATA &data)
{
    return guarded(false, [&] {
        const auto walk = handleTable().find<FindWalk>(find);
        // A walk past its last entry gives false on every later call; its handle stays in the
        // table until InternetCloseHandle.
        if (!walk || walk->next >= walk->entries.size())
            return false;
        data = walk->entries[walk->next++];
        return true;
    });
}

bool FtpGetFile(HINTERNET connection, const QString &remoteFile, const QString &localPath,
                bool failIfExists, std::uint32_t, std::uint32_t, std::uintptr_t)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->retrieve(remoteFile, localPath, failIfExists);
    });
}

HINTERNET FtpOpenFile(HINTERNET connection, const QString &remoteFile, std::uint32_t access,
                      std::uint32_t flags, std::uintptr_t)
{
    return guarded<HINTERNET>(0, [&]() -> HINTERNET {
        const auto c = connectionOf(connection);
        // Only write access opens anything: the file is sent with STOR, and a file is read through
        // FtpGetFile instead.
        if (!c || (access & GENERIC_WRITE) == 0)
            return 0;
        // The low two bits choose the transfer type; every value other than the ASCII one sends in
        // binary.
        const bool ascii = (flags & 0x3) == FTP_TRANSFER_TYPE_ASCII;
        std::shared_ptr<FtpUpload> upload = c->store(remoteFile, ascii);
        if (!upload)
            return 0;
        const HINTERNET handle = handleTable().add(upload);
        // STOR was already sent, so an upload that got no handle is finished here, since nothing
        // could reach it later.
        if (handle == 0)
            upload->finish();
        return handle;
    });
}

bool InternetWriteFile(HINTERNET file, const char *buffer, std::uint32_t length,
                       std::uint32_t &written)
{
    // Zero first, so a failed write reports no bytes written; a null buffer passes only with a
    // length of 0, and on success all length bytes count as written.
    written = 0;
    return guarded(false, [&] {
        FtpUpload *const upload = handleTable().findUpload(file);
        if (!upload || (buffer == nullptr && length > 0) || !upload->write(buffer, length))
            return false;
        written = length;
        return true;
    });
}

bool FtpRenameFile(HINTERNET connection, const QString &existing, const QString &newName)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->rename(existing, newName);
    });
}

bool FtpDeleteFile(HINTERNET connection, const QString &file)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->deleteFile(file);
    });
}

bool FtpCreateDirectory(HINTERNET connection, const QString &directory)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->createDirectory(directory);
    });
}

bool FtpRemoveDirectory(HINTERNET connection, const QString &directory)
{
    return guarded(false, [&] {
        const auto c = connectionOf(connection);
        return c && c->removeDirectory(directory);
    });
}

bool InternetCloseHandle(HINTERNET handle)
{
    return guarded(false, [&] {
        // The object leaves the table before it is closed, so closing the same handle a second
        // time gives false.
        std::optional<ftp::HandleObject> object = handleTable().take(handle);
        if (!object)
            return false;
        if (auto *connection = std::get_if<std::shared_ptr<FtpConnection>>(&*object))
            (*connection)->quit();
        // An upload's close reports what finish returns; a session or a find walk only leaves the
        // table.
        if (auto *upload = std::get_if<std::shared_ptr<FtpUpload>>(&*object))
            return (*upload)->finish();
        return true;
    });
}

QString InternetGetLastResponseInfo()
{
    return guarded(QString(), [] { return ftp::lastResponse(); });
}

// The hook is one for the whole program, so it applies to the downloads of every connection; a
// download already running keeps the hook it copied when it started.
void SetInternetReceiveHook(std::function<bool()> hook)
{
    ftp::setReceiveHook(std::move(hook));
}

void SetInternetTimeout(int milliseconds)
{
    ftp::setTimeoutMs(milliseconds);
}

int InternetTimeout()
{
    return ftp::timeoutMs();
}
