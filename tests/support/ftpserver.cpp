/*
 * Runs a real FTP server process, pyftpdlib under python3 or vsftpd, for one test on a random free
 * loopback port, serving a fresh temporary folder. start() prepares the folder and tries ports;
 * launch() builds the command line (pyftpdlib options, or a vsftpd config filled in from a
 * template) and forks and execs the server; waitUntilListening() polls until the server greets
 * with a random banner unique to this object. stop(), freeze() and resume() signal the process
 * group, the process and every descendant found in /proc. m_mutex guards m_pid so that stop() and
 * isRunning() may run on another thread; the destructor kills the server before it removes the
 * folder.
 */
#include "tests/support/ftpserver.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Ports are drawn from this inclusive range; each of kStartAttempts tries may wait up to
// kReadyTimeoutMs for the greeting.
constexpr int kFirstPort = 10000;
constexpr int kLastPort = 32767;
constexpr int kStartAttempts = 8;
constexpr int kReadyTimeoutMs = 10000;

QString serversDir()
{
    // The macro is joined to the literal by string-literal concatenation, so it must expand to a
    // string literal.
    return QStringLiteral(QFTP_TEST_SOURCE_DIR "/support/servers");
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A bind that works only shows the port was free at that moment; another process may take it
// before the server binds, which greets() then detects through the banner.
bool portIsFree(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = loopback(port);
    // A bind failing for any reason, not only a port in use, counts as not free; the socket is
    // closed either way.
    const bool free = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return free;
}

// Whether the server on `port` greets with `banner`: the greeting tells this
// fixture's server from another test's that took the same port meanwhile.
bool greets(int port, const QByteArray &banner)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = loopback(port);
    QByteArray received;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        pollfd wait{fd, POLLIN, 0};
        char buffer[512];
        // Reads until a newline arrives, the peer closes, recv fails, or a second passes with no
        // data, so a greeting split over several packets is still gathered.
        while (!received.contains('\n') && ::poll(&wait, 1, 1000) == 1) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
    }
    ::close(fd);
    // A reply of "220 " followed by this object's banner passes; a refused connection leaves
    // received empty and gives false.
    return received.startsWith("220") && received.contains(banner);
}

// Every process below `root`, found through the parent ids in /proc.
std::vector<pid_t> descendants(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> links; // pid, parent
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool ok = false;
        const pid_t pid = it.fileName().toInt(&ok);
        if (!ok)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // A stat line reads "pid (comm) state ppid ..."; comm may hold spaces or ')', so fields
        // start after the last ')': fields[0] is the state, fields[1] the parent id. Processes
        // that end during the scan fail to open and are skipped.
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1)
            links.emplace_back(pid, pid_t(fields[1].toInt()));
    }
    // found grows while it is walked, so children of added pids are found too; indexing rather
    // than iterators, because push_back may reallocate.
    std::vector<pid_t> found{root};
    for (std::size_t i = 0; i < found.size(); ++i)
        for (const auto &[pid, parent] : links)
            if (parent == found[i])
                found.push_back(pid);
    // The root itself is dropped: only its descendants are returned.
    found.erase(found.begin());
    return found;
}

// Replaces each @KEY@ with the UTF-8 value, e.g. key "PORT" with "12345" turns "@PORT@" into
// "12345"; a key without a placeholder leaves the text unchanged.
QByteArray fillIn(QByteArray text, const QList<std::pair<QByteArray, QString>> &values)
{
    for (const auto &[key, value] : values)
        text.replace("@" + key + "@", value.toUtf8());
    return text;
}

// Removes a folder with everything in it, by the bytes of the names: a test
// may leave names that are no valid UTF-8 (a Latin-1 server name), which
// QDir cannot remove.
void removeTree(const QByteArray &path)
{
    // lstat keeps symlinks to folders from being followed: they are unlinked, not descended. If
    // opendir fails only rmdir is tried; a folder's contents go before the folder.
    if (DIR *dir = ::opendir(path.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray child = path + '/' + name;
            struct stat info {};
            if (::lstat(child.constData(), &info) == 0 && S_ISDIR(info.st_mode))
                removeTree(child);
            else
                ::unlink(child.constData());
        }
        ::closedir(dir);
    }
    ::rmdir(path.constData());
}

} // namespace

FtpTestServer::FtpTestServer(Kind kind) : FtpTestServer(kind, Hostile()) {}

FtpTestServer::FtpTestServer(Kind kind, Hostile hostile)
    : m_kind(kind), m_hostile(std::move(hostile))
{
}

// The process is killed and reaped before its folder, log and config are removed.
FtpTestServer::~FtpTestServer()
{
    stop();
    if (m_dir)
        removeTree(QFile::encodeName(m_dir->path()));
}

QString FtpTestServer::kindName(Kind kind)
{
    return kind == Kind::Pyftpdlib ? QStringLiteral("pyftpdlib") : QStringLiteral("vsftpd");
}

QString FtpTestServer::user() const
{
    return m_kind == Kind::Pyftpdlib ? QStringLiteral("tester") : QStringLiteral("anonymous");
}

QString FtpTestServer::password() const
{
    return m_kind == Kind::Pyftpdlib ? QStringLiteral("s3cret pass") : QStringLiteral("test@");
}

QString FtpTestServer::rootPath() const
{
    return m_dir ? m_dir->filePath(QStringLiteral("root")) : QString();
}

QString FtpTestServer::workFolder() const
{
    return m_kind == Kind::Pyftpdlib ? QStringLiteral("/") : QStringLiteral("/files");
}

QString FtpTestServer::localPath(const QString &serverPath) const
{
    return QDir::cleanPath(rootPath() + QLatin1Char('/') + serverPath);
}

QByteArray FtpTestServer::log() const
{
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FtpTestServer::receivedCommand(const QByteArray &command) const
{
    const QByteArray text = log();
    // pyftpdlib logs "<- CMD arg", vsftpd 'FTP command: Client "ip", "CMD arg"'.
    return text.contains("<- " + command) || text.contains(", \"" + command);
}

// A second call while a server runs returns true at once; otherwise each call makes a new
// temporary folder, replacing and removing any earlier one.
bool FtpTestServer::start()
{
    if (m_pid != 0)
        return true;
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString root = rootPath();
    QDir().mkpath(root);
    // The root gets mode 0755 and /files 0777; the "empty" folder is handed to the config as
    // @EMPTY@.
    if (m_kind == Kind::Vsftpd) {
        QDir().mkpath(root + QStringLiteral("/files"));
        QDir().mkpath(m_dir->filePath(QStringLiteral("empty")));
        // The anonymous user must not write the root but may write /files.
        QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                        QFile::ExeOther);
        ::chmod(QFile::encodeName(root + QStringLiteral("/files")).constData(), 0777);
    }
    m_logFile = m_dir->filePath(QStringLiteral("server.log"));
    // A random 64-bit hex suffix tells this server's greeting apart from any other server on the
    // same port.
    m_banner = "test server " + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // A taken port still uses up an attempt; the error of the last failure is kept for error().
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const int port = int(QRandomGenerator::global()->bounded(kFirstPort, kLastPort + 1));
        if (!portIsFree(port))
            continue;
        if (launch(port) && waitUntilListening(port)) {
            m_port = port;
            m_error.clear();
            return true;
        }
        // Kills whatever the failed attempt started before the next port; with no process it
        // returns at once.
        stop();
    }
    // Set only when no step gave a more exact reason, as when every drawn port was taken.
    if (m_error.isEmpty())
        m_error = QStringLiteral("the %1 server did not start").arg(kindName(m_kind));
    return false;
}

QString FtpTestServer::writeLines(const QString &name, const QList<QByteArray> &lines)
{
    // The path is returned even when the file could not be opened or written.
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        for (const QByteArray &line : lines)
            file.write(line + "\n");
    return path;
}

QStringList FtpTestServer::pyftpdlibArguments(int port)
{
    QStringList args = {QStringLiteral("/usr/bin/python3"),
                        serversDir() + QStringLiteral("/pyftpd_server.py"),
                        QStringLiteral("--port"),
                        QString::number(port),
                        QStringLiteral("--root"),
                        rootPath(),
                        QStringLiteral("--user"),
                        user(),
                        QStringLiteral("--password"),
                        password(),
                        QStringLiteral("--log"),
                        m_logFile,
                        QStringLiteral("--banner"),
                        QString::fromLatin1(m_banner)};
    // Each option is passed only when set, so the script's own defaults apply otherwise.
    const Hostile &h = m_hostile;
    if (!h.listLines.isEmpty())
        args << QStringLiteral("--listing") << writeLines(QStringLiteral("list.txt"), h.listLines);
    if (!h.mlsdLines.isEmpty())
        args << QStringLiteral("--mlsd") << writeLines(QStringLiteral("mlsd.txt"), h.mlsdLines);
    // An empty value leaves its option out.
    const std::pair<const char *, QByteArray> replies[] = {
        {"--huge-reply", h.hugeReplyTo},
        {"--garbage-reply", h.garbageReplyTo},
        {"--endless-reply", h.endlessReplyTo},
        {"--pasv-address", h.pasvAddress},
        {"--login-folder", h.loginFolder},
        {"--active-from", h.activeFrom},
        {"--extra-reply-after", h.extraReplyAfter},
        {"--extra-reply", h.extraReply}};
    for (const auto &[option, value] : replies)
        if (!value.isEmpty())
            args << QString::fromLatin1(option) << QString::fromLatin1(value);
    // -1 turns it off; 0 is passed on as an endless listing with no pause.
    if (h.endlessListingPauseMs >= 0)
        args << QStringLiteral("--endless-listing") << QString::number(h.endlessListingPauseMs);
    if (h.hugeListingBytes > 0)
        args << QStringLiteral("--huge-listing") << QString::number(h.hugeListingBytes);
    if (h.pwdWithoutQuote)
        args << QStringLiteral("--pwd-without-quote");
    if (h.noEpsv)
        args << QStringLiteral("--no-epsv");
    if (h.noEprt)
        args << QStringLiteral("--no-eprt");
    if (h.maxFileBytes > 0)
        args << QStringLiteral("--max-file-bytes") << QString::number(h.maxFileBytes);
    if (h.throttleBytesPerSecond > 0)
        args << QStringLiteral("--throttle") << QString::number(h.throttleBytesPerSecond);
    if (!h.permissions.isEmpty())
        args << QStringLiteral("--perm") << QString::fromLatin1(h.permissions);
    if (!h.refuseListingOf.isEmpty())
        args << QStringLiteral("--refuse-listing") << QString::fromLatin1(h.refuseListingOf);
    if (h.rawNames)
        args << QStringLiteral("--raw-names");
    if (h.resolvedPwd)
        args << QStringLiteral("--resolved-pwd");
    return args;
}

QStringList FtpTestServer::vsftpdArguments(int port)
{
    QFile in(serversDir() + QStringLiteral("/vsftpd.conf.in"));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray config =
        fillIn(in.readAll(), {{"PORT", QString::number(port)},
                              {"ROOT", rootPath()},
                              {"EMPTY", m_dir->filePath(QStringLiteral("empty"))},
                              {"LOG", m_logFile},
                              {"BANNER", QString::fromLatin1(m_banner)}});
    const QString path = m_dir->filePath(QStringLiteral("vsftpd.conf"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(config) < 0)
        return {};
    out.close();
    // The written config is left readable and writable by its owner only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return {QStringLiteral("/usr/sbin/vsftpd"), path};
}

bool FtpTestServer::launch(int port)
{
    const QStringList args =
        m_kind == Kind::Pyftpdlib ? pyftpdlibArguments(port) : vsftpdArguments(port);
    // With no arguments (the vsftpd template missing) the message names the kind; otherwise the
    // program path, e.g. "/usr/sbin/vsftpd is not installed".
    if (args.isEmpty() || !QFile::exists(args.first())) {
        m_error = QStringLiteral("%1 is not installed").arg(args.value(0, kindName(m_kind)));
        return false;
    }
    // Everything the child needs is prepared before fork(): after it only
    // async-signal-safe calls are allowed in the child.
    std::vector<std::string> strings;
    for (const QString &arg : args)
        strings.push_back(arg.toStdString());
    // These pointers point into strings, which must not change after this loop.
    std::vector<char *> argv;
    for (std::string &s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string output = m_dir->filePath(QStringLiteral("server.out")).toStdString();
    // O_CLOEXEC closes this descriptor at exec, but the copies dup2 makes on 1 and 2 lose that
    // flag and survive as the server's output.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The cap bounds the child's close loop to at most 4093 calls.
    const long maxFd = std::min(::sysconf(_SC_OPEN_MAX), 4096L);
    // Held until return, so another thread's stop() or isRunning() never sees the fork without
    // m_pid set.
    std::lock_guard lock(m_mutex);
    const pid_t pid = ::fork();
    // setpgid makes the child a group leader so kill(-pid) reaches what it spawns; _exit(127)
    // follows a failed exec, which waitUntilListening() then reports from server.out.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // no stray server if the test dies
        ::dup2(out, 1);
        ::dup2(out, 2);
        // The /dev/null descriptor itself is closed by the loop below once copied to 0.
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, 0);
        // The test's own sockets must not live on in the server.
        for (long fd = 3; fd < maxFd; ++fd)
            ::close(int(fd));
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The parent closes its copy; the child holds its own.
    if (out >= 0)
        ::close(out);
    if (pid < 0) {
        m_error = QStringLiteral("fork failed");
        return false;
    }
    m_pid = pid;
    return true;
}

// Each round checks the process is alive, tries the greeting, then sleeps 20 ms through poll.
bool FtpTestServer::waitUntilListening(int port)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kReadyTimeoutMs) {
        if (!isRunning()) {
            // The error carries at most the last 2000 bytes of the server's output.
            QFile out(m_dir->filePath(QStringLiteral("server.out")));
            out.open(QIODevice::ReadOnly);
            m_error = QStringLiteral("%1 exited: %2")
                          .arg(kindName(m_kind), QString::fromUtf8(out.readAll().right(2000)));
            return false;
        }
        // Checked again, so a server that greeted and then died counts as a failure.
        if (greets(port, m_banner))
            return isRunning();
        ::poll(nullptr, 0, 20);
    }
    m_error = QStringLiteral("%1 did not listen on port %2").arg(kindName(m_kind)).arg(port);
    return false;
}

void FtpTestServer::signalAll(int signal) const
{
    if (m_pid == 0)
        return;
    // Collected before signalling: once m_pid dies its children get a new parent and /proc no
    // longer links them. Descendants in a group of their own are reached only through this list.
    const std::vector<pid_t> children = descendants(m_pid);
    ::kill(-m_pid, signal);
    ::kill(m_pid, signal);
    for (pid_t child : children)
        ::kill(child, signal);
}

void FtpTestServer::stop()
{
    // signalAll() takes no lock, so it runs here under this one; waitpid reaps the child and m_pid
    // 0 makes later calls do nothing.
    std::lock_guard lock(m_mutex);
    if (m_pid == 0)
        return;
    signalAll(SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

bool FtpTestServer::restart()
{
    stop();
    // Needs an earlier successful start() for m_port and keeps m_dir, so files and log persist; a
    // port taken meanwhile makes it fail.
    return m_port != 0 && launch(m_port) && waitUntilListening(m_port);
}

int FtpTestServer::loginCount() const
{
    const QByteArray text = log();
    // Counts both log formats, pyftpdlib's "<- USER " and vsftpd's ", \"USER ".
    return int(text.count("<- USER ") + text.count(", \"USER "));
}

void FtpTestServer::freeze()
{
    std::lock_guard lock(m_mutex);
    signalAll(SIGSTOP);
}

void FtpTestServer::resume()
{
    std::lock_guard lock(m_mutex);
    signalAll(SIGCONT);
}

bool FtpTestServer::isRunning() const
{
    std::lock_guard lock(m_mutex);
    if (m_pid == 0)
        return false;
    int status = 0;
    // WNOHANG returns 0 while the child runs; once it has exited it is reaped here and m_pid
    // cleared. Any other result leaves it counted as running.
    const pid_t result = ::waitpid(m_pid, &status, WNOHANG);
    if (result == m_pid) {
        m_pid = 0;
        return false;
    }
    return true;
}
