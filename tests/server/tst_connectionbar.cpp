// The connection bar against real servers: the menu, toolbar and Enter
// roads with their log lines and messages, what happens to the handles of
// earlier connects, the text boxes, and the connection watchdog.

#include "serverhelpers.h"

#include "core/mdatabase.h"
#include "core/serverdelete.h"
#include "platform/toolbar.h"
#include "platform/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

using namespace servertest;

// Registers the server kind with Qt's meta-type system, so it can be a column of the QTest data
// tables below and be read back with QFETCH.
Q_DECLARE_METATYPE(FtpTestServer::Kind)

namespace {

// The separator the expected message texts put between their translated parts; the recorded box
// texts are compared whole, so the joining characters must match too.
const QString CrLf = QStringLiteral("\r\n");

// The three ways a user can start a connect from the main window. The roads differ in their log
// lines, their messages and which boxes they disable, so the data-driven tests run one row per
// road they cover.
enum class Road { Menu, Toolbar, Enter };

// Starts a connect by the chosen road. The tests read the log, the handles and the recorded boxes
// straight afterwards, so they rely on the connect being finished when this returns.
void connectBy(Road road)
{
    mdiMain &m = mdiMain::instance();
    switch (road) {
    case Road::Menu:
        m.mnuVerbindungVerbinden->trigger();
        break;
    case Road::Toolbar:
        // The toolbar button is addressed by its key "connect", through the program's own toolbar
        // class.
        m.tlbConnect->click(QStringLiteral("connect"));
        break;
    case Road::Enter:
        // The key goes straight to the password box, whichever widget has the focus, and Return
        // there starts the Enter road.
        QTest::keyClick(m.txtPassword, Qt::Key_Return);
        break;
    }
}

// "1" for each enabled box: address, user, password, port.
QString boxesEnabled()
{
    mdiMain &m = mdiMain::instance();
    // Builds one character per box in a fixed order. For example, "0001" means that only the port
    // box is enabled. One string comparison then checks all four boxes at once.
    QString s;
    for (const QLineEdit *box : {m.txtAddress, m.txtUserID, m.txtPassword, m.txtPort})
        s += box->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The background colour from the box's palette. textBoxes compares it with PaleYellow for the
// focused box and with White for the others.
QColor baseOf(const QLineEdit *box)
{
    return box->palette().color(QPalette::Base);
}

// The two backgrounds that textBoxes expects: pale yellow while a box has the focus, and white
// once it has lost it.
const QColor PaleYellow(255, 255, 192);
const QColor White(255, 255, 255);

} // namespace

// Declared after the anonymous namespace, so that Road can be a data column and be read with
// QFETCH.
Q_DECLARE_METATYPE(Road)

class TestConnectionBar : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    // The scripted dialogs of the current Program. The boxes field records each message box that
    // was shown, and the answers field supplies the replies that a test queues in advance.
    ScriptedDialogs *boxes() { return m_program->dialogs; }

private Q_SLOTS:
    // init and cleanup run around every test function and every data row. Each row therefore gets
    // a fresh Program with an empty log and no recorded boxes. Destroying the Program resets the
    // application and restores TMPDIR.
    void init() { m_program = std::make_unique<Program>(); }
    void cleanup() { m_program.reset(); }

    // greenKey and doneKey name the texts of the green success line. enabledDuring is the
    // boxesEnabled string expected while the connect is still running.
    void successfulConnect_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<FtpTestServer::Kind>("kind");
        QTest::addColumn<QString>("greenKey");
        QTest::addColumn<QString>("doneKey");
        QTest::addColumn<QString>("enabledDuring");
        // "0000" means that all four boxes are disabled during a menu or toolbar connect.
        QTest::newRow("menu, pyftpdlib")
            << Road::Menu << FtpTestServer::Kind::Pyftpdlib << "CONNECTION_TO"
            << "ESTABLSHED"
            << "0000";
        QTest::newRow("toolbar, vsftpd")
            << Road::Toolbar << FtpTestServer::Kind::Vsftpd << "CONNECTION_TO"
            << "ESTABLSHED"
            << "0000";
        // Enter leaves the port box alone.
        QTest::newRow("Enter, pyftpdlib")
            << Road::Enter << FtpTestServer::Kind::Pyftpdlib << "CONNECTION_WITH"
            << "WAS_ESTABLISHT"
            << "0001";
        QTest::newRow("Enter, vsftpd")
            << Road::Enter << FtpTestServer::Kind::Vsftpd << "CONNECTION_WITH"
            << "WAS_ESTABLISHT"
            << "0001";
    }
    void successfulConnect()
    {
        QFETCH(Road, road);
        QFETCH(FtpTestServer::Kind, kind);
        QFETCH(QString, greenKey);
        QFETCH(QString, doneKey);
        QFETCH(QString, enabledDuring);
        FtpTestServer server(kind);
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Two files and a folder at the server root, so that the listing checked below has both
        // kinds of entry to order.
        for (const char *name : {"zeta.txt", "alpha.bin"})
            QVERIFY(writeFile(server.localPath(QLatin1String("/") + QLatin1String(name)), "x"));
        QVERIFY(QDir().mkpath(server.localPath(QStringLiteral("/sub"))));
        fillConnectionBar(server);
        // A log line and a list item put there before the connect. The exact log comparison and
        // the item list below show that the connect clears both.
        writeLogLine(QStringLiteral("an earlier line"));
        serverList()->add(QStringLiteral("stale item"), QString());

        QString during;
        // A zero-time single shot only runs when the event loop is next entered. The expected
        // values show that this happens inside the connect, while the boxes are disabled, and not
        // after it.
        QTimer::singleShot(0, [&during] { during = boxesEnabled(); });
        connectBy(road);

        const QString host = server.host();
        // The log must hold exactly two lines: the black announcement naming the host, then the
        // green success line.
        QCOMPARE(logLines(), (QStringList{"[black]" + GetText("CONNECT_WITH") + " " + host + " ...",
                                          "[green]" + GetText(greenKey) + " " + host + " " +
                                              GetText(doneKey)}));
        QVERIFY(boxes()->boxes.isEmpty());
        QCOMPARE(during, enabledDuring);
        QCOMPARE(boxesEnabled(), QStringLiteral("1111"));
        QVERIFY(!Ui::isHourglass());
        // After the connect, the FTP connection handle and the main connection handle are the same
        // handle, and a session handle is set.
        QVERIFY(hFtpConnection != 0);
        QCOMPARE(hFtpConnection, hMainConnection);
        QVERIFY(hMainInternet != 0);
        mdiMain &m = mdiMain::instance();
        // A successful connect leaves the connection watchdog running once a second.
        QVERIFY(m.timIsConnected->isActive());
        QCOMPARE(m.timIsConnected->interval(), 1000);

        // The root is listed: "..", the folders, then the files, each in
        // the server's order.
        QStringList folders, files;
        // Splits the listing into folders and files with isPlainFolder, keeping the server's order
        // inside each group. The list must then show "..", then the folders, then the files.
        for (const ServerListingEntry &e : ServerListing)
            (isPlainFolder(e) ? folders : files) << e.Name;
        QVERIFY2(folders.contains(QStringLiteral("sub")), qPrintable(folders.join(',')));
        QVERIFY(files.contains(QStringLiteral("zeta.txt")) &&
                files.contains(QStringLiteral("alpha.bin")));
        QCOMPARE(itemTexts(), QStringList{".."} + folders + files);
        // After the connect, the folder combo holds only the root.
        QComboBox *combo = frmServer::instance().cboServer;
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->currentText(), QStringLiteral("/"));
    }

    // Each row leaves the address or the port empty or blank, and names the expected text key and
    // icon. The Enter road answers a blank address with a different key and an information icon
    // instead of a critical one.
    void missingFields_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("icon");
        QTest::newRow("menu, empty address") << Road::Menu << ""
                                             << "21"
                                             << "ENTER_ADRESS" << int(MsgIcon::Critical);
        QTest::newRow("toolbar, blank address") << Road::Toolbar << "   "
                                                << "21"
                                                << "ENTER_ADRESS" << int(MsgIcon::Critical);
        QTest::newRow("menu, blank port") << Road::Menu << "127.0.0.1"
                                          << "  "
                                          << "ENTER_PORT" << int(MsgIcon::Critical);
        QTest::newRow("Enter, blank address") << Road::Enter << " "
                                              << "21"
                                              << "ENTER_HOST" << int(MsgIcon::Information);
    }
    void missingFields()
    {
        QFETCH(Road, road);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, key);
        QFETCH(int, icon);
        mdiMain &m = mdiMain::instance();
        // The window must be active for the focus to be checked. The ENTER_PORT row later waits
        // for the port box to receive the focus.
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        m.txtAddress->setText(address);
        m.txtPort->setText(port);
        m.txtAddress->setFocus();
        // The log is cleared and then given one line. The exact comparison below then shows that a
        // refused connect leaves the log untouched.
        clearLog();
        writeLogLine(QStringLiteral("an earlier line"));
        serverList()->add(QStringLiteral("kept item"), QString());

        connectBy(road);

        // Exactly one message box, with only an Ok button and an empty title.
        QCOMPARE(boxes()->boxes.size(), 1);
        QCOMPARE(boxes()->boxes[0].text, GetText(key));
        QCOMPARE(int(boxes()->boxes[0].icon), icon);
        QCOMPARE(boxes()->boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(boxes()->boxes[0].title, QString());
        QCOMPARE(logLines(), QStringList{"[black]an earlier line"});
        QCOMPARE(itemTexts(), QStringList{"kept item"});
        // No session was opened: the field check stops the connect before any network work.
        QCOMPARE(hMainInternet, HINTERNET(0));
        // Only the blank-port row moves the focus, into the port box. QTRY polls because the focus
        // change may arrive through the event loop.
        if (key == QLatin1String("ENTER_PORT"))
            QTRY_COMPARE(QApplication::focusWidget(), m.txtPort);
    }

    // With an empty port, the Enter road does not refuse up front as the menu road does with a
    // blank port. It tries to connect, fails, and shows the provider message.
    void enterWithEmptyPortTriesAndFails()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        mdiMain &m = mdiMain::instance();
        m.txtPort->clear();
        writeLogLine(QStringLiteral("an earlier line"));

        connectBy(Road::Enter);

        QCOMPARE(boxes()->boxes.size(), 1);
        QCOMPARE(boxes()->boxes[0].text,
                 GetText("NO_CONNECTION") + CrLf + GetText("CHECK_PROVIDER"));
        QCOMPARE(boxes()->boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(logLines(), QStringList()); // cleared, and no line of its own
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QCOMPARE(boxesEnabled(), QStringLiteral("1111"));
        QVERIFY(!Ui::isHourglass());
        QVERIFY(!m.timIsConnected->isActive());
    }

    void failedConnect_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("fault");
        // Each fault is run on both the menu road and the Enter road, because the two report a
        // failure differently.
        for (const char *fault : {"wrong password", "nobody listening", "port above 32767"}) {
            QTest::addRow("menu, %s", fault) << Road::Menu << fault;
            QTest::addRow("Enter, %s", fault) << Road::Enter << fault;
        }
    }
    void failedConnect()
    {
        QFETCH(Road, road);
        QFETCH(QString, fault);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        mdiMain &m = mdiMain::instance();
        if (fault == QLatin1String("wrong password"))
            m.txtPassword->setText(QStringLiteral("wrong"));
        else if (fault == QLatin1String("nobody listening"))
            server.stop();
        else
            m.txtPort->setText(QStringLiteral("40021"));
        // A failed connect must empty the list, so this stale item has to be gone afterwards.
        serverList()->add(QStringLiteral("stale item"), QString());

        connectBy(road);

        QCOMPARE(boxes()->boxes.size(), 1);
        const RecordedBox box = boxes()->boxes[0];
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        // The menu road explains the failure in three parts and logs a black attempt line and a
        // red failure line. The Enter road shows a two-part message and leaves the log empty.
        if (road == Road::Menu) {
            QCOMPARE(box.text, GetText("NOT_ESTABLISHED") + CrLf + GetText("SPELLING") + CrLf +
                                   GetText("PROVIDER"));
            QCOMPARE(logLines(), (QStringList{"[black]" + GetText("CONNECT_WITH") + " " +
                                                  server.host() + " ...",
                                              "[red]" + GetText("NOT_ESTABLISHED")}));
        } else {
            QCOMPARE(box.text, GetText("NO_CONNECTION") + CrLf + GetText("CHECK_PROVIDER"));
            QCOMPARE(logLines(), QStringList());
        }
        // Both handles end at zero and all boxes are enabled again, so nothing of the failed
        // attempt is held.
        QCOMPARE(serverList()->count(), 0);
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QCOMPARE(hMainConnection, HINTERNET(0));
        QCOMPARE(boxesEnabled(), QStringLiteral("1111"));
        QVERIFY(!Ui::isHourglass());
        // The user can connect again at once.
        boxes()->boxes.clear();
        // With the server stopped a retry cannot succeed, so that row ends here.
        if (fault == QLatin1String("nobody listening"))
            return;
        // Refilling the bar restores the right password and port before the retry.
        fillConnectionBar(server);
        connectBy(road);
        QVERIFY(boxes()->boxes.isEmpty());
        QVERIFY(hFtpConnection != 0);
    }

    // Each connect replaces the session and closes the connection the
    // program held before, whichever road made it.
    void earlierHandlesAreClosed()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        connectBy(Road::Menu);
        // The first session and connection handles are kept, to show below that the later connects
        // closed them.
        const HINTERNET firstSession = hMainInternet;
        const HINTERNET first = hFtpConnection;
        QVERIFY(first != 0);

        // ConnectFromMainWindow is the reconnect road. The handle it leaves must differ from the
        // first one.
        ConnectFromMainWindow(); // the reconnect road replaces it
        const HINTERNET reconnected = hFtpConnection;
        QVERIFY(reconnected != first);

        connectBy(Road::Enter);
        const HINTERNET third = hFtpConnection;
        QVERIFY(third != 0 && third != reconnected && hMainInternet != firstSession);
        QString dir;
        // Asking for the current directory fails on a closed handle. Only the third connection
        // still answers, and it answers with the root.
        QVERIFY(!FtpGetCurrentDirectory(first, dir));
        QVERIFY(!FtpGetCurrentDirectory(reconnected, dir));
        QVERIFY(FtpGetCurrentDirectory(third, dir));
        QCOMPARE(dir, QStringLiteral("/"));
        // The first session is closed: nothing can connect on it.
        QCOMPARE(InternetConnect(firstSession, server.host(), server.port(), server.user(),
                                 server.password(), INTERNET_SERVICE_FTP, 0, 0),
                 HINTERNET(0));

        // A failed connect closes the working one too, and holds nothing.
        mdiMain::instance().txtPassword->setText(QStringLiteral("wrong"));
        // A failed connect made over a working one zeroes the handle and closes the third
        // connection as well. It records one message box.
        connectBy(Road::Menu);
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QVERIFY(!FtpGetCurrentDirectory(third, dir));
        QCOMPARE(boxes()->boxes.size(), 1);
    }

    // A connect asked for while a listing yields leaves the listing its
    // connection; so does the watchdog.
    void connectWaitsForARunningListing()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        connectBy(Road::Menu);
        // These handles are kept to show that none of the nested connect attempts replaced them.
        const HINTERNET held = hFtpConnection;
        const HINTERNET session = hMainInternet;
        writeLogLine(QStringLiteral("kept"));
        mdiMain &m = mdiMain::instance();
        bool ran = false;
        // The single shot fires while RefreshServerList yields to the event loop. Both connect
        // roads and a watchdog tick are therefore requested in the middle of the listing.
        QTimer::singleShot(0, [&] {
            connectBy(Road::Menu);
            connectBy(Road::Enter);
            m.timIsConnected_Timer();
            ran = true;
        });
        RefreshServerList(hFtpConnection);
        // ran shows that the nested calls really happened during the listing. The unchanged
        // handles, the log's last line and the empty box list show that each call was turned away
        // without effect.
        QVERIFY(ran);
        QCOMPARE(hFtpConnection, held);
        QCOMPARE(hMainInternet, session);
        QCOMPARE(logLines().last(), QStringLiteral("[black]kept"));
        QVERIFY(boxes()->boxes.isEmpty());
    }

    void textBoxes()
    {
        mdiMain &m = mdiMain::instance();
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        m.txtAddress->setText(QStringLiteral("ftp.example.org"));
        m.txtUserID->setText(QStringLiteral("anna"));
        m.txtPassword->setText(QStringLiteral("secret"));
        // The port box takes the focus first, so the address box gets a fresh focus-in below.
        m.txtPort->setFocus();
        QTRY_VERIFY(m.txtPort->hasFocus());

        m.txtAddress->setFocus();
        QTRY_VERIFY(m.txtAddress->hasFocus());
        QCOMPARE(baseOf(m.txtAddress), PaleYellow);
        QCOMPARE(m.txtAddress->selectedText(), QStringLiteral("ftp.example.org"));

        QTest::keyClick(m.txtAddress, Qt::Key_Tab);
        QTRY_VERIFY(m.txtUserID->hasFocus());
        QCOMPARE(baseOf(m.txtAddress), White);
        QCOMPARE(baseOf(m.txtUserID), PaleYellow);
        QCOMPARE(m.txtUserID->selectedText(), QStringLiteral("anna"));

        QTest::keyClick(m.txtUserID, Qt::Key_Tab);
        QTRY_VERIFY(m.txtPassword->hasFocus());
        QCOMPARE(baseOf(m.txtUserID), White);
        QCOMPARE(baseOf(m.txtPassword), PaleYellow);
        // Only the length of the selected password is compared: six characters, the length of
        // "secret".
        QCOMPARE(m.txtPassword->selectedText().size(), 6);

        m.txtPort->setFocus();
        QTRY_VERIFY(m.txtPort->hasFocus());
        QCOMPARE(baseOf(m.txtPassword), White);
        QCOMPARE(baseOf(m.txtPort), PaleYellow);
        // The port box reads "21" without the test ever setting it.
        QCOMPARE(m.txtPort->selectedText(), QStringLiteral("21"));

        // A click into the address box colours it as well.
        QTest::mouseClick(m.txtAddress, Qt::LeftButton);
        QTRY_VERIFY(m.txtAddress->hasFocus());
        QCOMPARE(baseOf(m.txtAddress), PaleYellow);
        QCOMPARE(baseOf(m.txtPort), White);
    }

    void watchdogAsksOnceWhenTheServerIsGone()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        connectBy(Road::Menu);
        mdiMain &m = mdiMain::instance();
        QVERIFY(m.timIsConnected->isActive());
        const HINTERNET held = hFtpConnection;

        // The server stops while the watchdog runs. The four-second wait covers several one-second
        // ticks, yet only one question may be recorded.
        server.stop();
        QTRY_COMPARE_WITH_TIMEOUT(boxes()->boxes.size(), 1, 4000);
        const RecordedBox box = boxes()->boxes[0];
        QCOMPARE(box.text, GetText("CONNECTION_CANCEL1") + CrLf + GetText("CONNECTION_CANCEL2"));
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.title, QString());
        // No: nothing more, and no second question, as the watchdog is off.
        QVERIFY(!m.timIsConnected->isActive());
        // The watchdog has switched itself off, and the connection handle it watched is not
        // replaced.
        QCOMPARE(hFtpConnection, held);
    }

    void watchdogYesReconnects()
    {
        FtpTestServer first;
        QVERIFY2(first.start(), qPrintable(first.error()));
        fillConnectionBar(first);
        connectBy(Road::Menu);
        mdiMain &m = mdiMain::instance();
        // A 50 ms interval makes the watchdog notice the loss quickly.
        m.timIsConnected->setInterval(50);
        const HINTERNET held = hFtpConnection;
        // The server comes back on another port; the bar names it.
        FtpTestServer second;
        QVERIFY2(second.start(), qPrintable(second.error()));
        fillConnectionBar(second);
        // The queued Yes makes the watchdog reconnect. It uses the second server that the bar now
        // names, as shown by a new handle at "/" and the PASS command that server received.
        boxes()->answers << MsgAnswer::Yes;

        first.stop();
        QTRY_COMPARE_WITH_TIMEOUT(boxes()->boxes.size(), 1, 4000);
        QVERIFY(hFtpConnection != 0 && hFtpConnection != held);
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/"));
        QVERIFY(second.receivedCommand("PASS"));
        // The reconnect road leaves the watchdog off.
        QVERIFY(!m.timIsConnected->isActive());
    }
    // The reconnect goes back into the folder the list shows: the user's
    // next command names its items, never those of "/" with the same names.
    void watchdogReconnectKeepsTheFolderShown()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // A file named f.txt exists both in /sub and at the root, so a delete after the reconnect
        // shows which folder the connection is in.
        QVERIFY(writeFile(server.localPath(QStringLiteral("/sub/f.txt")), "in sub"));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/f.txt")), "at the root"));
        fillConnectionBar(server);
        connectBy(Road::Menu);
        QVERIFY(FtpChangeDir(QStringLiteral("/sub")));
        frmServer::instance().ListServerFolder(hFtpConnection);
        mdiMain &m = mdiMain::instance();
        m.timIsConnected->setInterval(50);
        boxes()->answers << MsgAnswer::Yes;

        // The restart drops the connection. The watchdog asks, and the queued Yes reconnects.
        // Afterwards the current directory and the combo must both still read /sub.
        QVERIFY(server.restart());
        QTRY_COMPARE_WITH_TIMEOUT(boxes()->boxes.size(), 1, 4000);
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/sub"));
        QCOMPARE(frmServer::instance().comboFolder(), QStringLiteral("/sub"));
        ListView *list = frmServer::instance().lsvServer;
        // Selects only f.txt. The delete may then remove the copy in /sub but never the one at the
        // root.
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, list->text(i) == QLatin1String("f.txt"));
        DeleteServerSelection();
        QVERIFY(!QFile::exists(server.localPath(QStringLiteral("/sub/f.txt"))));
        QVERIFY(QFile::exists(server.localPath(QStringLiteral("/f.txt"))));
    }
    // A failed connect after a working one leaves the program not connected
    // with the watchdog off: no "connection lost" question follows the
    // failure message.
    void failedConnectStopsTheWatchdog_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("menu") << Road::Menu;
        QTest::newRow("Enter") << Road::Enter;
    }
    void failedConnectStopsTheWatchdog()
    {
        QFETCH(Road, road);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        // A first, successful connect starts the watchdog. The check after the failed connect then
        // shows that the failure stops it.
        connectBy(road);
        mdiMain &m = mdiMain::instance();
        QVERIFY(m.timIsConnected->isActive());

        m.txtPassword->setText(QStringLiteral("wrong"));
        connectBy(road);
        QCOMPARE(boxes()->boxes.size(), 1);
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QVERIFY(!m.timIsConnected->isActive());
    }

    // A connect leaves the focus in the box that had it, success or not: the
    // next keystroke must not replace the port (which takes the focus, with
    // its text selected, while the boxes are disabled).
    void connectKeepsTheFocusInItsBox_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<int>("box");
        QTest::addColumn<bool>("succeeds");
        // Each road and starting box runs once with the right password and once with a wrong one.
        for (const bool succeeds : {true, false}) {
            const char *result = succeeds ? "connected" : "refused";
            QTest::addRow("Enter in the password box, %s", result) << Road::Enter << 2 << succeeds;
            QTest::addRow("menu from the address box, %s", result) << Road::Menu << 0 << succeeds;
            QTest::addRow("menu from the user box, %s", result) << Road::Menu << 1 << succeeds;
            QTest::addRow("toolbar from the password box, %s", result)
                << Road::Toolbar << 2 << succeeds;
        }
    }
    void connectKeepsTheFocusInItsBox()
    {
        QFETCH(Road, road);
        QFETCH(int, box);
        QFETCH(bool, succeeds);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        mdiMain &m = mdiMain::instance();
        if (!succeeds)
            m.txtPassword->setText(QStringLiteral("wrong"));
        // box indexes the address (0), the user (1) and the password (2). The port box is never
        // the starting box.
        QLineEdit *const focused =
            QList<QLineEdit *>{m.txtAddress, m.txtUserID, m.txtPassword}[box];
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());

        connectBy(road);
        QCOMPARE(hFtpConnection != 0, succeeds);
        QCOMPARE(boxes()->boxes.size(), succeeds ? 0 : 1);
        // Focus is checked with QTRY, since it may come back to the box through the event loop.
        // The port text must be left unselected.
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(m.txtPort->selectedText(), QString());
    }

    // The main window's connect honours the passive box: the root listing
    // after the connect uses the data connection mode chosen.
    void connectUsesThePassiveFlag_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("passive");
        QTest::newRow("menu, passive") << Road::Menu << true;
        QTest::newRow("menu, active") << Road::Menu << false;
        QTest::newRow("Enter, passive") << Road::Enter << true;
        QTest::newRow("Enter, active") << Road::Enter << false;
    }
    void connectUsesThePassiveFlag()
    {
        QFETCH(Road, road);
        QFETCH(bool, passive);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/a.txt")), "x"));
        fillConnectionBar(server);
        mdiMain &m = mdiMain::instance();
        // Clicks the box, as a user would, only when its state differs. ConnectFlags must then be
        // INTERNET_FLAG_PASSIVE when the box is checked and 0 when it is not.
        if (m.chkPassiveTransfer->isChecked() != passive)
            m.chkPassiveTransfer->click();
        QCOMPARE(ConnectFlags, passive ? INTERNET_FLAG_PASSIVE : 0u);

        connectBy(road);
        QVERIFY(hFtpConnection != 0);
        QVERIFY(itemTexts().contains(QStringLiteral("a.txt")));
        // The server's command log shows the data mode used for the root listing: EPSV only when
        // passive, EPRT only when active.
        QCOMPARE(server.receivedCommand("EPSV"), passive);
        QCOMPARE(server.receivedCommand("EPRT"), !passive);
    }

    // Every connect ends in "/", also on a server whose login lands
    // elsewhere: both connect roads and the reconnect road.
    void connectChangesToTheRoot_data()
    {
        QTest::addColumn<int>("road"); // a Road, or -1 for the reconnect road
        QTest::newRow("menu") << int(Road::Menu);
        QTest::newRow("Enter") << int(Road::Enter);
        QTest::newRow("reconnect") << -1;
    }
    void connectChangesToTheRoot()
    {
        QFETCH(int, road);
        FtpTestServer::Hostile hostile;
        // The server logs the user into /home, so ending in "/" shows that the connect changed
        // folder itself. top.txt exists only at the root.
        hostile.loginFolder = "/home";
        FtpTestServer server(FtpTestServer::Kind::Pyftpdlib, hostile);
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/home/inner.txt")), "x"));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/top.txt")), "x"));
        fillConnectionBar(server);

        if (road < 0)
            ConnectFromMainWindow();
        else
            connectBy(Road(road));
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/"));
        // The list and the combo are checked for the two connect roads only. For the reconnect
        // road, only the current directory is compared.
        if (road >= 0) {
            QVERIFY(itemTexts().contains(QStringLiteral("top.txt")));
            QCOMPARE(frmServer::instance().cboServer->currentText(), QStringLiteral("/"));
        }
    }

    // A failed reconnect puts the focus into the address box once its
    // message is closed.
    void failedReconnectFocusesTheAddress()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        mdiMain &m = mdiMain::instance();
        m.txtPassword->setText(QStringLiteral("wrong"));
        m.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m));
        m.txtPort->setFocus();
        QTRY_VERIFY(m.txtPort->hasFocus());

        // The reconnect road has its own three-part message, which ends with a trailing line
        // break, unlike the connect roads' messages.
        ConnectFromMainWindow();
        QCOMPARE(boxes()->boxes.size(), 1);
        QCOMPARE(boxes()->boxes[0].text, GetText("MPUB_NOCONN1") + CrLf + GetText("MPUB_NOCONN2") +
                                             CrLf + GetText("MPUB_NOCONN3") + CrLf);
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QTRY_COMPARE(QApplication::focusWidget(), m.txtAddress);
    }

    // A server that stops answering without closing is noticed within about
    // two seconds, even with the full reply timeout: the window is not frozen
    // for thirty.
    void watchdogNoticesASilentServerQuickly()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        connectBy(Road::Menu);
        // The full 30-second reply timeout is set after connecting. The timing below then shows
        // that the watchdog tick does not wait that long.
        SetInternetTimeout(30000);
        mdiMain &m = mdiMain::instance();
        QVERIFY(m.timIsConnected->isActive());

        // The timer is stopped so that only the direct call below ticks. freeze makes the server
        // stop answering without closing the connection.
        m.timIsConnected->stop();
        server.freeze();
        // The tick blocks the window while it gives the server two seconds to
        // answer: not much less, and with room for a loaded machine but not
        // for twice as long.
        QElapsedTimer blocked;
        blocked.start();
        m.timIsConnected_Timer();
        const qint64 took = blocked.elapsed();
        // The window from 1500 to 3500 ms brackets the two seconds that the tick waits.
        QVERIFY2(took >= 1500 && took < 3500, qPrintable(QString::number(took)));
        QCOMPARE(boxes()->boxes.size(), 1);
        QCOMPARE(boxes()->boxes[0].text,
                 GetText("CONNECTION_CANCEL1") + CrLf + GetText("CONNECTION_CANCEL2"));
        // The tick restores the global reply timeout, so its shorter wait does not carry over to
        // later commands.
        QCOMPARE(InternetTimeout(), 30000);
        server.resume();
    }

    // Closing the window with a live connection and the watchdog running:
    // the server gets its QUIT, the watchdog stops and the connection handle
    // is closed once.
    void closingWithALiveConnection_data()
    {
        // Both closing by the window and File > Exit must shut down the same way.
        QTest::addColumn<bool>("byExit");
        QTest::newRow("window closed") << false;
        QTest::newRow("File > Exit") << true;
    }
    void closingWithALiveConnection()
    {
        QFETCH(bool, byExit);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        connectBy(Road::Menu);
        mdiMain &m = mdiMain::instance();
        QTimer *watchdog = m.timIsConnected;
        QVERIFY(watchdog->isActive());
        const HINTERNET held = hFtpConnection;

        // Spying on destroyed shows that the main window is deleted after closing, not merely
        // hidden.
        QSignalSpy destroyed(&m, &QObject::destroyed);
        if (byExit)
            m.mnuFileExit->trigger();
        else
            m.close();
        QVERIFY(!watchdog->isActive());
        QCOMPARE(hFtpConnection, HINTERNET(0));
        // Closed once: the handle is no longer known.
        QVERIFY(!InternetCloseHandle(held));
        QTRY_VERIFY(server.receivedCommand("QUIT"));
        // The server must log exactly one QUIT.
        QCOMPARE(server.log().count("<- QUIT"), 1);
        QTRY_COMPARE(destroyed.size(), 1);
        // The server form is gone along with the main window.
        QVERIFY(!frmServer::exists());
    }

    // Closing the window while the menu or toolbar connect paints its first
    // line ends the connect there: no login follows, no watchdog runs, no
    // message comes after the window, and a frozen server does not hold the
    // program for the connect's timeout. A connection made before gets its
    // QUIT from the shut-down.
    void closingInsideTheConnect_data()
    {
        // frozen makes the server stop answering before the connect. connectedBefore makes a
        // working connection first, which must get its QUIT from the shut-down.
        QTest::addColumn<Road>("road");
        QTest::addColumn<FtpTestServer::Kind>("kind");
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<bool>("connectedBefore");
        QTest::newRow("menu, pyftpdlib")
            << Road::Menu << FtpTestServer::Kind::Pyftpdlib << false << false;
        QTest::newRow("toolbar, vsftpd")
            << Road::Toolbar << FtpTestServer::Kind::Vsftpd << false << false;
        QTest::newRow("menu, frozen server")
            << Road::Menu << FtpTestServer::Kind::Pyftpdlib << true << false;
        QTest::newRow("toolbar, over a live connection")
            << Road::Toolbar << FtpTestServer::Kind::Pyftpdlib << false << true;
    }
    void closingInsideTheConnect()
    {
        QFETCH(Road, road);
        QFETCH(FtpTestServer::Kind, kind);
        QFETCH(bool, frozen);
        QFETCH(bool, connectedBefore);
        FtpTestServer server(kind);
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        if (connectedBefore) {
            connectBy(Road::Menu);
            QVERIFY(hFtpConnection != 0);
        }
        // The login count before the connect. The same count at the end shows that the interrupted
        // connect never logged in.
        const int logins = server.loginCount();
        SetInternetTimeout(30000);
        if (frozen)
            server.freeze();
        mdiMain &m = mdiMain::instance();
        QTimer *watchdog = m.timIsConnected;
        QSignalSpy destroyed(&m, &QObject::destroyed);

        // The close is queued, so it runs the first time the connect enters the event loop, before
        // any login.
        QTimer::singleShot(0, &m, [&m] { m.close(); });
        QElapsedTimer took;
        took.start();
        connectBy(road);
        // Far below the 30 s a connect to the frozen server would wait.
        QVERIFY2(took.elapsed() < 15000, qPrintable(QString::number(took.elapsed())));
        // After the close, no watchdog runs, no handle is held, no box was shown and the hourglass
        // is off.
        QVERIFY(!watchdog->isActive());
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QVERIFY(boxes()->boxes.isEmpty());
        QVERIFY(!Ui::isHourglass());
        QTRY_COMPARE(destroyed.size(), 1);
        if (frozen)
            server.resume();
        if (connectedBefore)
            QTRY_VERIFY(server.receivedCommand("QUIT"));
        QCOMPARE(server.loginCount(), logins);
    }

    // Closed once the connect has logged in, while it lists the root: the
    // new connection gets its QUIT and the watchdog it started stops.
    void closingInTheConnectsListing_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("menu") << Road::Menu;
        QTest::newRow("Enter") << Road::Enter;
    }
    void closingInTheConnectsListing()
    {
        QFETCH(Road, road);
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        fillConnectionBar(server);
        mdiMain &m = mdiMain::instance();
        QTimer *watchdog = m.timIsConnected;
        QSignalSpy destroyed(&m, &QObject::destroyed);
        // closer runs on every pass of the event loop. It closes the window the first time
        // hFtpConnection is set, which is after the login but while the connect is still listing
        // the root.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, &m, [&] {
            if (hFtpConnection == 0)
                return;
            closer.stop();
            m.close();
        });
        closer.start();
        connectBy(road);
        // Stopped here too, so the timer cannot fire after the connect has returned.
        closer.stop();
        QVERIFY(!watchdog->isActive());
        QCOMPARE(hFtpConnection, HINTERNET(0));
        QVERIFY(boxes()->boxes.isEmpty());
        QTRY_COMPARE(destroyed.size(), 1);
        // Exactly one login, the connect's own, and that new connection then receives its QUIT.
        QCOMPARE(server.loginCount(), 1);
        QTRY_VERIFY(server.receivedCommand("QUIT"));
    }
};

// QTEST_MAIN creates the application object and runs the private slots as tests, with init and
// cleanup around each test and each data row.
QTEST_MAIN(TestConnectionBar)
#include "tst_connectionbar.moc"
