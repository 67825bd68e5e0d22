// The session's reconnect road and one-call wrappers against real servers.

#include "apphelpers.h"
#include "core/download.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/serverdelete.h"
#include "core/serverlisting.h"
#include "core/session.h"
#include "core/upload.h"
#include "fakedialogs.h"
#include "platform/ui.h"
#include "shell/connectionbar.h"
#include "shell/mdimain.h"
#include "tests/support/ftpserver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

// Registers the server kind with Qt's meta-type system so wrappers_data can use it as a column
// type.
Q_DECLARE_METATYPE(FtpTestServer::Kind)

namespace {
// Puts the server's address, port, user and password into the main window's connection bar, the
// fields ConnectFromMainWindow connects with; failedReconnect later overwrites single fields of
// it.
void fillConnectionBar(const FtpTestServer &server)
{
    mdiMain &m = mdiMain::instance();
    m.txtAddress->setText(server.host());
    m.txtPort->setText(QString::number(server.port()));
    m.txtUserID->setText(server.user());
    m.txtPassword->setText(server.password());
}

// Creates the parent folders first, so a file can go under a folder that exists only on the
// server's disk; false if the file cannot be opened or not every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing or unreadable file reads as "<missing>", which no content these tests write equals, so
// comparing it with real content fails.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestSessionServer : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> m_program;
    // Points into m_program, which owns it; it records each message box shown, so tests can count
    // and inspect them.
    ScriptedDialogs *m_dialogs = nullptr;

private Q_SLOTS:
    void init()
    {
        // Each test gets a new program, so the recorded boxes start empty, as wrappers checks
        // right after connecting.
        m_program = std::make_unique<TestProgram>();
        m_dialogs = m_program->dialogs;
        // Three seconds per network wait, the 3000 in currentDirOfAStoppedServerIsEmpty's 3000 +
        // 2000 ms bound.
        SetInternetTimeout(3000);
        // Makes the main window before the test fills its connection bar.
        mdiMain::instance();
    }
    void cleanup()
    {
        // Closes every handle and drops the main window and the work lists, as
        // resetLeavesNothingBehind checks, before the program they were made under is destroyed.
        resetApplication();
        m_program.reset();
    }

    void wrappers_data()
    {
        // Four rows: each server kind, once in passive and once in active mode.
        QTest::addColumn<FtpTestServer::Kind>("kind");
        QTest::addColumn<bool>("passive");
        for (auto kind : {FtpTestServer::Kind::Pyftpdlib, FtpTestServer::Kind::Vsftpd})
            for (bool passive : {true, false})
                QTest::addRow("%s %s", qPrintable(FtpTestServer::kindName(kind)),
                              passive ? "passive" : "active")
                    << kind << passive;
    }

    // The one-call wrappers as a user's session uses them, with relative
    // and absolute paths, on both servers and in both modes.
    void wrappers()
    {
        QFETCH(FtpTestServer::Kind, kind);
        QFETCH(bool, passive);
        FtpTestServer server(kind);
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        // Zero leaves the passive flag off, so the connection uses active mode; the check at the
        // end of the test shows which data commands the server saw.
        ConnectFlags = passive ? INTERNET_FLAG_PASSIVE : 0;
        ConnectFromMainWindow();
        QVERIFY(hFtpConnection != 0);
        QVERIFY(m_dialogs->boxes.isEmpty());
        // A fresh login starts in the server's root.
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/"));

        const QString work = server.workFolder();
        QVERIFY(FtpChangeDir(work));
        QVERIFY(FtpMakeDir(QStringLiteral("docs")));  // relative
        QVERIFY(!FtpMakeDir(QStringLiteral("docs"))); // exists
        QVERIFY(FtpChangeDir(QStringLiteral("docs")));
        // cleanPath keeps the expected path right when the work folder is the root: "/" + "/docs"
        // gives "//docs", cleaned to "/docs".
        QCOMPARE(FtpCurrentDir(), QDir::cleanPath(work + QStringLiteral("/docs")));
        QVERIFY(FtpChangeDir(QStringLiteral("..")));
        QCOMPARE(FtpCurrentDir(), work);
        QVERIFY(!FtpChangeDir(QStringLiteral("nowhere")));

        const QString sub = QDir::cleanPath(work + QStringLiteral("/docs"));
        // The file is written straight into the server's folder on disk, not through FTP, so only
        // the rename is under test here.
        QVERIFY(writeFile(server.localPath(sub + QStringLiteral("/a.txt")), "alpha"));
        // Rename takes the old name first; absolute paths act from the root.
        QVERIFY(FtpRename(sub + QStringLiteral("/a.txt"), sub + QStringLiteral("/b.txt")));
        // Checks the server's disk as well, so a rename that only replied with success would still
        // fail the test.
        QVERIFY(!QFile::exists(server.localPath(sub + QStringLiteral("/a.txt"))));
        // The old name is gone now, so a second rename from it must fail.
        QVERIFY(!FtpRename(sub + QStringLiteral("/a.txt"), sub + QStringLiteral("/c.txt")));

        // Download takes the local path first; it replaces an existing file.
        const QString local = m_program->home.path() + QStringLiteral("/b.txt");
        // The old content is longer than "alpha": a download that wrote over the file without
        // cutting it would leave "alpha" followed by the old tail.
        QVERIFY(writeFile(local, "old contents, longer than the new"));
        QVERIFY(FtpChangeDir(sub));
        QVERIFY(FtpDownload(local, QStringLiteral("b.txt")));
        QCOMPARE(readFile(local), QByteArray("alpha"));
        QVERIFY(!FtpDownload(m_program->home.path() + QStringLiteral("/x"),
                             QStringLiteral("missing.txt")));
        // A failed download leaves no local file behind.
        QVERIFY(!QFile::exists(m_program->home.path() + QStringLiteral("/x")));

        QVERIFY(!FtpRemoveDir(sub)); // not empty
        QVERIFY(FtpDelete(QStringLiteral("b.txt")));
        QVERIFY(!FtpDelete(QStringLiteral("b.txt")));
        // The current folder is still sub from the download; the test moves to the root before
        // removing it.
        QVERIFY(FtpChangeDir(QStringLiteral("/")));
        QVERIFY(FtpRemoveDir(sub));
        QVERIFY(!QDir(server.localPath(sub)).exists());
        // Either the extended or the older data command counts, since the client may use either
        // one for a mode.
        if (passive)
            QVERIFY(server.receivedCommand("EPSV") || server.receivedCommand("PASV"));
        else
            QVERIFY(server.receivedCommand("EPRT") || server.receivedCommand("PORT"));
    }

    void reconnectKeepsOnlyTheNewestHandle()
    {
        // The default server kind; each connect below builds a new session and a new connection
        // handle.
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        ConnectFromMainWindow();
        const HINTERNET first = hFtpConnection;
        const HINTERNET firstSession = hInternetSession;
        QVERIFY(first != 0);
        ConnectFromMainWindow();
        const HINTERNET second = hFtpConnection;
        QVERIFY(second != 0 && second != first);
        // The session handle is renewed too, not only the connection.
        QVERIFY(hInternetSession != firstSession);
        // The replaced handles are closed: calls on them fail at once.
        QString dir;
        QVERIFY(!FtpGetCurrentDirectory(first, dir));
        QVERIFY(!InternetCloseHandle(first));
        QVERIFY(!InternetCloseHandle(firstSession));
        // The newest connection works and starts in the root.
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/"));
    }

    void failedReconnect_data()
    {
        // An empty column keeps the value fillConnectionBar set.
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << QString() << "wrong";
        QTest::newRow("port is no number") << "ftp" << QString();
        // 40000 is a valid TCP port, but a port text above 32767 is refused before any connection
        // is tried.
        QTest::newRow("port above 32767") << "40000" << QString();
        // Port 1 has no listener in this row, so the connection is refused.
        QTest::newRow("nobody listens") << "1" << QString();
    }

    void failedReconnect()
    {
        QFETCH(QString, port);
        QFETCH(QString, password);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        ConnectFromMainWindow();
        QVERIFY(hFtpConnection != 0);
        mdiMain &m = mdiMain::instance();
        if (!port.isEmpty())
            m.txtPort->setText(port);
        if (!password.isEmpty())
            m.txtPassword->setText(password);
        ConnectFromMainWindow();
        // The failed reconnect leaves no connection at all, not the earlier working one.
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QCOMPARE(m_dialogs->boxes.size(), 1);
        const RecordedBox box = m_dialogs->boxes.first();
        // Three text lines, each ended by CR LF, with an exclamation icon, an OK button and no
        // title.
        QCOMPARE(box.text, GetText("MPUB_NOCONN1") + "\r\n" + GetText("MPUB_NOCONN2") + "\r\n" +
                               GetText("MPUB_NOCONN3") + "\r\n");
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QVERIFY(box.title.isEmpty());
        // With no connection the wrappers fail and the current folder reads as empty.
        QVERIFY(!FtpChangeDir(QStringLiteral("/")));
        QVERIFY(!FtpMakeDir(QStringLiteral("x")));
        QVERIFY(FtpCurrentDir().isEmpty());
    }

    void currentDirOfAStoppedServerIsEmpty()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        ConnectFromMainWindow();
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/"));
        // Stops the server under a live connection.
        server.stop();
        QElapsedTimer t;
        t.start();
        QVERIFY(FtpCurrentDir().isEmpty());
        // The call must fail within the 3000 ms timeout set in init plus 2000 ms of slack, not
        // hang.
        QVERIFY(t.elapsed() < 3000 + 2000);
        // Not renewed behind the user's back.
        QVERIFY(FtpCurrentDir().isEmpty());
    }

    void exitClosesTheConnectionOnce()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        ConnectFromMainWindow();
        const HINTERNET h = hFtpConnection;
        QVERIFY(h != 0);
        // Runs the File, Exit menu action directly.
        mdiMain::instance().mnuFileExit_Click();
        QCOMPARE(hFtpConnection, HINTERNET(0));
        // Closing it again fails, so the exit has already closed it.
        QVERIFY(!InternetCloseHandle(h)); // already closed
        // QTRY waits for the server's log: the QUIT shows the connection ended properly instead of
        // being dropped.
        QTRY_VERIFY(server.receivedCommand("QUIT"));
    }

    // The tests' one reset: a test that ends in the middle of an upload, with
    // both roads' sessions open and the work lists full, leaves nothing
    // behind for the next one.
    void resetLeavesNothingBehind()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        ConnectFromMainWindow();
        const HINTERNET connection = hFtpConnection;
        const HINTERNET session = hInternetSession;
        QVERIFY(connection != 0);
        // An upload is opened and nothing is written to it, so the file handle is still open when
        // the reset runs.
        hFtpFile = FtpOpenFile(connection, QStringLiteral("left.bin"), GENERIC_WRITE, 2, 0);
        const HINTERNET file = hFtpFile;
        QVERIFY(file != 0);
        // A second session under the main agent, kept where the other road keeps its own, so the
        // reset must close both.
        hMainInternet = InternetOpen(QLatin1String(MainAgent), INTERNET_OPEN_TYPE_PRECONFIG,
                                     QString(), QString(), 0);
        const HINTERNET mainSession = hMainInternet;
        // From here each global is set away from its default, so the reset has something to undo.
        UploadList.push_back({QStringLiteral("a"), QStringLiteral("/"), QStringLiteral("128")});
        DownloadList.push_back({QStringLiteral("b"), QStringLiteral("*"), QStringLiteral("128")});
        DeleteList.push_back({QStringLiteral("c"), QStringLiteral("/"), QStringLiteral("128")});
        ServerListing.emplace_back();
        TransferType = 1;
        ConnectFlags = INTERNET_FLAG_PASSIVE;
        SetInternetTimeout(1234);
        Ui::setShuttingDown(true);

        // The reset under test; cleanup runs it again afterwards, on state that is already reset.
        resetApplication();

        QVERIFY(UploadList.empty());
        QVERIFY(DownloadList.empty());
        QVERIFY(DeleteList.empty());
        QVERIFY(ServerListing.empty());
        // The defaults after a reset: transfer type 2, no connect flags and a 30000 ms timeout,
        // not the 1234 set above.
        QCOMPARE(TransferType, 2);
        QCOMPARE(ConnectFlags, 0u);
        QCOMPARE(InternetTimeout(), 30000);
        QVERIFY(!Ui::isShuttingDown());
        // The main window is gone too; the next test's init makes a new one.
        QVERIFY(!mdiMain::exists());
        // Every handle is closed, each once: none is known any more.
        QCOMPARE(hFtpFile, HINTERNET(0));
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QCOMPARE(hInternetSession, HINTERNET(0));
        QCOMPARE(hMainInternet, HINTERNET(0));
        for (const HINTERNET h : {file, connection, session, mainSession})
            QVERIFY(!InternetCloseHandle(h));
        // The closed connection was ended with a QUIT, not just dropped.
        QTRY_VERIFY(server.receivedCommand("QUIT"));
    }
};

QTEST_MAIN(TestSessionServer)
#include "tst_sessionserver.moc"
