// A file's properties: the rows of the program's own window, and the road
// over D-Bus to a file manager on a private bus of the test's own, with the
// program's window where no file manager answers, refuses or is too slow.

#include "bytefiles.h"
#include "core/fileproperties.h"
#include "core/mdatabase.h"
#include "core/shellservices.h"
#include "core/shellwindows.h"
#include "localopshelpers.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QLabel>
#include <QPushButton>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace localopstest;

namespace {

// A dbus-daemon of the test's own, without any service it could start, made
// the session bus before anything connects to one.
class PrivateBus {
public:
    PrivateBus()
    {
        const QByteArray config = m_dir.filePath(QStringLiteral("bus.conf")).toUtf8();
        // The bus configuration is a session bus listening in the temporary directory, with
        // EXTERNAL authentication and a policy that lets any connection send to and own any name;
        // it lists no services, so a call to a name nobody owns fails instead of starting a
        // program.
        const QByteArray text =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=" +
            m_dir.path().toUtf8() +
            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
            "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
            "<allow own=\"*\"/></policy></busconfig>\n";
        // A failed or short write returns early, leaving the process id at -1 and the address
        // empty, which initTestCase reports.
        QFile f(QString::fromUtf8(config));
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return;
        f.close();
        // The pipe carries the daemon's standard output, on which it prints the bus address it
        // listens on.
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        const QByteArray option = "--config-file=" + config;
        // The child points its standard output at the pipe and runs dbus-daemon in the foreground
        // with --print-address=1, so the address goes into the pipe; if exec fails it exits with
        // 127 and the parent reads end of file at once.
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execlp("dbus-daemon", "dbus-daemon", option.constData(), "--nofork",
                     "--print-address=1", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has closed the pipe's write end, so a daemon that dies gives end of file here
        // rather than a hang.
        QByteArray line;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        // Bytes are read one at a time up to the first newline, so nothing after the address line
        // is taken; the loop also ends on end of file, a read error, a failed fork, or 10 seconds
        // with nothing to read.
        while (m_pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fds[0]);
        // The address goes into the environment only when one was read, and since main builds this
        // object before QApplication, Qt's session bus is then this daemon.
        address = line.trimmed();
        if (!address.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    // Only a child that was forked is stopped and reaped, so no zombie dbus-daemon outlives the
    // test run.
    ~PrivateBus()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    // Empty when the daemon could not be started or printed no address.
    QByteArray address;

private:
    QTemporaryDir m_dir;
    pid_t m_pid = -1;
};

// Points at the PrivateBus on main's stack, which lives until qExec returns.
PrivateBus *bus = nullptr;

// The file manager's side of the call, on a connection of its own.
class FakeFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Answer returns normally, so Qt D-Bus sends an empty reply; Refuse sends an error reply;
    // Silent sends nothing, so the caller gets no reply before its own timeout.
    enum Mode { Answer, Refuse, Silent };
    Mode mode = Answer;
    // The URI list of each call, appended in the order the calls arrive.
    QList<QStringList> calls;

public Q_SLOTS:
    // Exported by ExportAllSlots under the interface named in Q_CLASSINFO; the URIs are recorded
    // before any mode is applied, so every mode counts as a call.
    void ShowItemProperties(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        calls << uris;
        if (mode == Refuse) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("cannot show that"));
        } else if (mode == Silent) {
            setDelayedReply(true); // and never answered
            // The message is kept so the delayed reply stays pending rather than answered.
            m_unanswered << message();
        }
    }

private:
    // Lives as long as the FakeFileManager, which is a local of the test function.
    QList<QDBusMessage> m_unanswered;
};

} // namespace

class TestFileProperties : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    // The home of the Program built for the current test function; each test gets a fresh one in
    // init.
    QString m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Every D-Bus test needs the private bus, so the run stops here when the daemon did not
        // start.
        QVERIFY2(!bus->address.isEmpty(),
                 "dbus-daemon (Debian package dbus-daemon) could not be started");
    }
    void init()
    {
        m_program = std::make_unique<Program>();
        m_home = m_program->home();
    }
    void cleanup()
    {
        // The launcher is reset before the Program goes, so a launcher set by one test function is
        // not seen by the next.
        Desktop::setLauncher(nullptr);
        m_program.reset();
    }

    void permissionTextCases_data()
    {
        // The expected text gives the owner, group and others letters in that order, then the same
        // bits as three octal digits, e.g. 0755 gives rwxr-xr-x and (755), and 0 gives nine dashes
        // and (000).
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("a plain file") << 0644 << "rw-r--r-- (644)";
        QTest::newRow("a program") << 0755 << "rwxr-xr-x (755)";
        QTest::newRow("private") << 0600 << "rw------- (600)";
        QTest::newRow("nothing") << 0 << "--------- (000)";
        QTest::newRow("everything") << 0777 << "rwxrwxrwx (777)";
        QTest::newRow("group only") << 0070 << "---rwx--- (070)";
    }
    void permissionTextCases()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        const QString file = m_home + QStringLiteral("/mode");
        QVERIFY(writeFile(file));
        // chmod sets exactly these bits whatever mode writeFile created the file with, and
        // QFileInfo then reads them back.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(mode)) == 0);
        QCOMPARE(permissionText(QFileInfo(file).permissions()), text);
    }

    void sizeText_data()
    {
        // Below 1024 only the byte count is shown; from 1024 on, a unit with one decimal and the
        // exact count in parentheses, e.g. 1572864 = 1.5 × 1048576 gives 1.5 MB.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 Byte";
        // In the number format of the tests' locale (C.UTF-8).
        QTest::newRow("below 1 KB") << qint64(1023) << "1,023 Byte";
        QTest::newRow("1 KB") << qint64(1024) << "1.0 kB (1,024 Byte)";
        QTest::newRow("1.5 MB") << qint64(1572864) << "1.5 MB (1,572,864 Byte)";
        // The product is computed in qint64 from the first factor on, so 5 × 1024³ = 5368709120
        // does not overflow int.
        QTest::newRow("beyond 4 GiB")
            << qint64(5) * 1024 * 1024 * 1024 << "5.0 GB (5,368,709,120 Byte)";
    }
    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The unit word is passed in, so the test's "Byte" shows up in every expected text.
        QCOMPARE(propertySizeText(bytes, QStringLiteral("Byte")), text);
    }

    void rows_data()
    {
        QTest::addColumn<QString>("what");
        // The four values are checked against rows 0 to 3; "<home>" is replaced by the test's home
        // before comparing.
        QTest::addColumn<QStringList>("values"); // name, type, folder, size; "*" any non-empty
        QTest::newRow("a file") << "file" << QStringList{"notes.txt", "*", "<home>", "11 Byte"};
        // A folder has the fixed type text and an empty size; written with a trailing separator it
        // still gives the name "sub".
        QTest::newRow("a folder") << "folder" << QStringList{"sub", "Dateiordner", "<home>", ""};
        QTest::newRow("a folder with its separator")
            << "folder/" << QStringList{"sub", "Dateiordner", "<home>", ""};
        // The root's name is "/" and its folder row is empty.
        QTest::newRow("the root") << "root" << QStringList{"/", "Dateiordner", "", ""};
        // A path that does not exist still yields its name and folder, with empty type and size.
        QTest::newRow("nothing there") << "missing" << QStringList{"gone.txt", "", "<home>", ""};
    }
    void rows()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, values);
        // Both entries are made in every row so that each case names something real except
        // "missing".
        QVERIFY(writeFile(m_home + QStringLiteral("/notes.txt"), "hello world"));
        QVERIFY(QDir().mkpath(m_home + QStringLiteral("/sub")));
        const QString path = what == QLatin1String("file") ? m_home + QStringLiteral("/notes.txt")
                             : what == QLatin1String("folder")  ? m_home + QStringLiteral("/sub")
                             : what == QLatin1String("folder/") ? m_home + QStringLiteral("/sub/")
                             : what == QLatin1String("root")    ? QStringLiteral("/")
                                                             : m_home + QStringLiteral("/gone.txt");
        const std::vector<FileProperty> rows = fileProperties(path);
        const char *keys[] = {
            "FRMPROPERTIES_NAME",    "FRMPROPERTIES_TYPE",    "FRMPROPERTIES_FOLDER",
            "FRMPROPERTIES_SIZE",    "FRMPROPERTIES_CHANGED", "FRMPROPERTIES_ACCESSED",
            "FRMPROPERTIES_CREATED", "FRMPROPERTIES_RIGHTS",  "FRMPROPERTIES_OWNER"};
        // Exactly nine rows come back, in a fixed order identified by their label keys.
        QCOMPARE(rows.size(), std::size(keys));
        for (size_t i = 0; i < rows.size(); ++i)
            QCOMPARE(QLatin1String(rows[i].labelKey), QLatin1String(keys[i]));
        values.replaceInStrings(QStringLiteral("<home>"), m_home);
        for (int i = 0; i < 4; ++i) {
            if (values[i] == QLatin1String("*"))
                QVERIFY(!rows[size_t(i)].value.isEmpty());
            else
                QCOMPARE(rows[size_t(i)].value, values[i]);
        }
        const bool exists = what != QLatin1String("missing");
        // The "changed" row is the modification time in local time, in the system locale's short
        // format; a missing file gives an empty text.
        QCOMPARE(rows[4].value,
                 exists ? QLocale::system().toString(QFileInfo(path).lastModified().toLocalTime(),
                                                     QLocale::ShortFormat)
                        : QString());
        // Rights and owner are empty exactly when the file is missing; rows 5 and 6 are checked by
        // other tests.
        QCOMPARE(rows[7].value.isEmpty(), !exists);
        QCOMPARE(rows[8].value.isEmpty(), !exists);
    }

    void windowShowsTheRows()
    {
        // A name that looks like markup checks that the window never interprets a file name.
        const QString file = m_home + QStringLiteral("/<b>bold<b>.txt");
        QVERIFY(writeFile(file, "x"));
        frmProperties *w = frmProperties::showFor(file);
        // The title is the caption text, one blank and the file's name.
        QCOMPARE(w->windowTitle(),
                 GetText("FRMPROPERTIES_CAPTION") + QStringLiteral(" <b>bold<b>.txt"));
        QCOMPARE(w->value("FRMPROPERTIES_NAME"), QStringLiteral("<b>bold<b>.txt"));
        QCOMPARE(w->value("FRMPROPERTIES_SIZE"), QStringLiteral("1 Byte"));
        // Any label showing the name must be plain text, so "<b>" stays visible as written.
        for (QLabel *label : w->findChildren<QLabel *>())
            if (label->text() == QLatin1String("<b>bold<b>.txt"))
                QCOMPARE(label->textFormat(), Qt::PlainText); // a name is never markup
        QVERIFY(!w->isModal());
        w->cmdSchliessen->click();
        // QTRY waits for the window to be gone after the close button.
        QTRY_VERIFY(windowsOf<frmProperties>().isEmpty());
    }

    // The window manager has room for the whole title beside the frame's
    // icon and buttons.
    void titleFitsTheFrame_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a short name") << "a.txt";
        QTest::newRow("a usual name") << "Gelesen.txt";
        QTest::newRow("a long name") << "Gelesen und abgelegt, Notizen vom Montag.txt";
    }
    void titleFitsTheFrame()
    {
        QFETCH(QString, name);
        const QString file = m_home + QLatin1Char('/') + name;
        QVERIFY(writeFile(file, "x"));
        frmProperties *w = frmProperties::showFor(file);
        // The title is measured in a bold copy of the window's font, and the window must be at
        // least 100 pixels wider, e.g. a title of 200 pixels needs a window of 300 or more.
        QFont bold = w->font();
        bold.setBold(true);
        const int title = QFontMetrics(bold).horizontalAdvance(w->windowTitle());
        QVERIFY2(w->width() >= title + 100,
                 qPrintable(QStringLiteral("%1 for a title of %2").arg(w->width()).arg(title)));
        w->close();
        QTRY_VERIFY(windowsOf<frmProperties>().isEmpty());
    }

    // "Created" is the birth time the file system keeps (statx), never the
    // time of the last status change; where the file system keeps none
    // (proc), it stays empty. A file whose times were carried over from
    // elsewhere was born after its last change.
    void createdIsTheBirthTime_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("a file changed before it was made here") << "home";
        QTest::newRow("a file system without birth times") << "/proc/version";
    }
    void createdIsTheBirthTime()
    {
        QFETCH(QString, where);
        QString path = where;
        if (where == QLatin1String("home")) {
            path = m_home + QStringLiteral("/carried.txt");
            QVERIFY(writeFile(path, "x"));
            // Access and modification times are set to 1'300'000'000 seconds after the epoch, long
            // before the file was made here, so a modification time earlier than the birth time is
            // the case under test.
            const timespec times[2] = {{1'300'000'000, 0}, {1'300'000'000, 0}};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path), times, 0) == 0);
        }
        struct statx st {};
        QVERIFY(::statx(AT_FDCWD, QFile::encodeName(path), 0, STATX_BTIME | STATX_MTIME, &st) == 0);
        // A birth time counts as kept only when statx reports it and it is not zero; on /proc none
        // may be kept, and where home's file system keeps none, the expected row is empty too.
        const bool kept = (st.stx_mask & STATX_BTIME) && st.stx_btime.tv_sec != 0;
        if (where != QLatin1String("home"))
            QVERIFY(!kept);
        const QString born =
            kept ? QLocale::system().toString(
                       QDateTime::fromSecsSinceEpoch(st.stx_btime.tv_sec).toLocalTime(),
                       QLocale::ShortFormat)
                 : QString();
        const std::vector<FileProperty> rows = fileProperties(path);
        // Row 6 is "created" and row 4 "changed", both in local time and the short format.
        QCOMPARE(rows[6].value, born);
        QCOMPARE(rows[4].value,
                 QLocale::system().toString(
                     QDateTime::fromSecsSinceEpoch(st.stx_mtime.tv_sec).toLocalTime(),
                     QLocale::ShortFormat));
    }

    // Two names a lossy decoding would take for one: the rows are those of
    // the file named, and its name is shown with U+FFFD.
    void byteNameShowsItsOwnFile()
    {
        using namespace ByteFiles;
        // The two names are written as raw bytes; only the Latin-1 one gets the old time, and
        // their contents differ in length ("latin1" is 6 bytes, "replacement" 11), so size and
        // time show which file the rows describe.
        const QByteArray home = QFile::encodeName(m_home) + '/';
        QVERIFY(writeBytes(home + Latin1Name, "latin1"));
        QVERIFY(writeBytes(home + ReplacementName, "replacement"));
        const timespec times[2] = {{1'300'000'000, 0}, {1'300'000'000, 0}};
        QVERIFY(::utimensat(AT_FDCWD, home + Latin1Name, times, 0) == 0);
        // The path is built from the QString that carried() gives for the name's bytes, as the
        // program passes it on.
        const std::vector<FileProperty> rows =
            fileProperties(m_home + QLatin1Char('/') + carried(Latin1Name));
        // The name row shows U+FFFD where the byte is not valid UTF-8.
        QCOMPARE(rows[0].value, QStringLiteral("a\uFFFD.txt"));
        QCOMPARE(rows[2].value, m_home);
        QCOMPARE(rows[3].value, QStringLiteral("6 Byte"));
        QCOMPARE(rows[4].value, QLocale::system().toString(
                                    QDateTime::fromSecsSinceEpoch(1'300'000'000).toLocalTime(),
                                    QLocale::ShortFormat));
    }

    // The file manager gets the name's bytes, percent-encoded where they
    // are not valid UTF-8.
    void fileManagerGetsTheNamesBytes()
    {
        const QString file = m_home + QLatin1Char('/') + ByteFiles::carried(ByteFiles::Latin1Name);
        FakeFileManager manager;
        // The manager sits on a second, separately named connection, so the program's call crosses
        // the bus to it.
        QDBusConnection side =
            QDBusConnection::connectToBus(QString::fromUtf8(bus->address), QStringLiteral("fm"));
        QVERIFY(side.isConnected());
        QVERIFY(side.registerObject(QLatin1String(Desktop::FileManagerPath), &manager,
                                    QDBusConnection::ExportAllSlots));
        QVERIFY(side.registerService(QLatin1String(Desktop::FileManagerService)));
        Desktop::setLauncher(Desktop::makeDesktopLauncher(500));
        ShowFileProperties(file);
        // The expected URI percent-encodes the home's bytes with "/" kept, then the file's name
        // with its invalid byte percent-encoded.
        const QString url = QStringLiteral("file://") +
                            QString::fromLatin1(QFile::encodeName(m_home).toPercentEncoding("/")) +
                            QStringLiteral("/a%E9.txt");
        // The call arrives asynchronously, so the comparison is retried until the recorded list
        // matches.
        QTRY_COMPARE(manager.calls, (QList<QStringList>{{url}}));
        // The name, object and connection are all released, so the next test can register them
        // again on a fresh "fm" connection.
        side.unregisterService(QLatin1String(Desktop::FileManagerService));
        side.unregisterObject(QLatin1String(Desktop::FileManagerPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
    }

    void fileManagerOverDBus_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<int>("mode");
        // The program's own window is expected whenever the file manager refuses, stays silent, or
        // is not on the bus.
        QTest::addColumn<bool>("ownWindow");
        QTest::newRow("the file manager shows them")
            << true << int(FakeFileManager::Answer) << false;
        QTest::newRow("the file manager refuses") << true << int(FakeFileManager::Refuse) << true;
        QTest::newRow("the file manager does not answer in time")
            << true << int(FakeFileManager::Silent) << true;
        QTest::newRow("no file manager") << false << int(FakeFileManager::Answer) << true;
    }
    void fileManagerOverDBus()
    {
        QFETCH(bool, registered);
        QFETCH(int, mode);
        QFETCH(bool, ownWindow);
        // The blank and the "#" must reach the file manager percent-encoded, as QUrl's fully
        // encoded form gives them.
        const QString file = m_home + QStringLiteral("/with blank#1.txt");
        QVERIFY(writeFile(file, "x"));
        FakeFileManager manager;
        manager.mode = FakeFileManager::Mode(mode);
        QDBusConnection side =
            QDBusConnection::connectToBus(QString::fromUtf8(bus->address), QStringLiteral("fm"));
        QVERIFY(side.isConnected());
        QVERIFY(side.registerObject(QLatin1String(Desktop::FileManagerPath), &manager,
                                    QDBusConnection::ExportAllSlots));
        // Without the registered name the call goes to a name nobody owns, and the bus answers
        // with an error.
        if (registered)
            QVERIFY(side.registerService(QLatin1String(Desktop::FileManagerService)));
        Desktop::setLauncher(Desktop::makeDesktopLauncher(500));

        ShowFileProperties(file);
        // ShowFileProperties returns before any answer, so right after the call no window can
        // exist.
        QCOMPARE(windowsOf<frmProperties>().size(),
                 0); // the program goes on; the answer comes later
        if (registered)
            QTRY_COMPARE(
                manager.calls,
                (QList<QStringList>{{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)}}));
        if (ownWindow) {
            // The fallback window appears only after the error or the timeout, hence QTRY, and it
            // is for the file asked about.
            QTRY_COMPARE(windowsOf<frmProperties>().size(), 1);
            QCOMPARE(windowsOf<frmProperties>()[0]->file(), file);
        } else {
            // The answers come in the order of the calls: once a later call
            // without a file manager has its window, the first answer was
            // seen, and it made none.
            side.unregisterService(QLatin1String(Desktop::FileManagerService));
            const QString later = m_home + QStringLiteral("/later.txt");
            ShowFileProperties(later);
            QTRY_COMPARE(windowsOf<frmProperties>().size(), 1);
            QCOMPARE(windowsOf<frmProperties>()[0]->file(), later);
        }
        side.unregisterService(QLatin1String(Desktop::FileManagerService));
        side.unregisterObject(QLatin1String(Desktop::FileManagerPath));
        QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
    }
};

int main(int argc, char **argv)
{
    // The bus is the session bus before the application, or anything in it,
    // connects to one.
    PrivateBus privateBus;
    bus = &privateBus;
    QApplication app(argc, argv);
    TestFileProperties test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fileproperties.moc"
