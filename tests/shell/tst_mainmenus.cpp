// The main window's menus "Mein Computer" and "Mein Server": the server
// items' connection test, the menu's download, every shortcut reaching its
// own command.

#include "../localops/localopshelpers.h"
#include "core/mdatabase.h"
#include "localpane/frmlocal.h"
#include "shell/mainmenus.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>

using namespace localopstest;

namespace {

// What a shortcut's command leaves behind, so that each command is told
// from every other.
enum class Effect {
    OnServer,     // the file arrived on the server
    Launched,     // the local file was handed to its program
    Asked,        // the local delete asked about the file
    ListedLocal,  // a file made meanwhile shows in the local list
    Downloaded,   // the file arrived in the local folder
    OpenLine,     // the main menu's Open logged its start line
    GoneOnServer, // the file was deleted on the server, without a question
    ListedServer, // a file made meanwhile shows in the server list
};

// One row of the shortcut table. The keys are pressed once on the passive-transfer checkbox. The
// server flag picks the list where the name is selected before the press. The effect picks the
// single check the switch makes afterwards.
struct Press {
    // Passed to QTest::newRow as the data row's name, so it appears in the output of a failing
    // row.
    const char *row;
    // Split into key() and keyboardModifiers() for QTest::keyClick, and compared as a whole
    // against the menu table's shortcuts in everyShortcutIsPressed.
    QKeyCombination keys;
    bool server; // the name is selected in the server list, else the local one
    // The file that is selected before the press and checked afterwards. Ctrl+F2 and Ctrl+F3 both
    // name get.txt because each acts on the same server file.
    const char *name;
    Effect effect;
};

// Order matters. everyShortcutIsPressed compares these keys, in this order, with the shortcuts of
// mainMenuTable() in table order, so a shortcut added to the menu table needs a row at the same
// position here. The refresh rows name later.txt, which is written after the selection, so only a
// fresh listing can show it.
const Press Presses[] = {
    {"F2 upload", Qt::Key_F2, false, "up.txt", Effect::OnServer},
    {"F3 open", Qt::Key_F3, false, "open.txt", Effect::Launched},
    {"Del delete", Qt::Key_Delete, false, "del.txt", Effect::Asked},
    {"F5 refresh", Qt::Key_F5, false, "later.txt", Effect::ListedLocal},
    {"Ctrl+F2 download", Qt::CTRL | Qt::Key_F2, true, "get.txt", Effect::Downloaded},
    {"Ctrl+F3 open", Qt::CTRL | Qt::Key_F3, true, "get.txt", Effect::OpenLine},
    {"Shift+Del delete", Qt::SHIFT | Qt::Key_Delete, true, "gone.txt", Effect::GoneOnServer},
    {"Ctrl+F5 refresh", Qt::CTRL | Qt::Key_F5, true, "later.txt", Effect::ListedServer},
};

// Created once in initTestCase and deleted in cleanupTestCase, so the same fake outlives every
// per-test Program.
FakeDesktop *desktop = nullptr;

} // namespace

class TestMainMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;

    // Points the local pane at the home folder, with a trailing slash. It first reveals the folder
    // in case-ignoring order, then lists it with the "*.*" mask. Tests that select local files or
    // expect a download there call this before connecting.
    void showHome()
    {
        frmLocal::instance().revealFolder(m_program->home() + QLatin1Char('/'),
                                          FolderOrder::IgnoreCase);
        frmLocal::instance().ViewFolder(m_program->home() + QLatin1Char('/'),
                                        QStringLiteral("*.*"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything asks the desktop.
        desktop = new FakeDesktop;
    }
    // Runs once after all tests, when the last cleanup has already dropped its Program.
    void cleanupTestCase() { delete desktop; }
    // Each test function starts with its own Program, so the boxes it records and the inputs
    // queued for it belong to that test only.
    void init() { m_program = std::make_unique<Program>(); }
    void cleanup()
    {
        // The Program goes first; the launcher is cleared afterwards.
        m_program.reset();
        // Removes any launcher that installRecordingLauncher put in place, so the next test starts
        // without one.
        Desktop::setLauncher(nullptr);
    }

    // One row per server-menu item, each found by its object name on the main window.
    void serverItemsNeedAConnection_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *item :
             {"mnuMyServerDownload", "mnuMyServerDownloadAls", "mnuMyServerOeffnen",
              "mnuMyServerOeffnenMit", "mnuMyServerUmbenennen", "mnuMyServerLoeschen",
              "mnuMyServerNeuOrdner", "mnuMyServerAktualisieren"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    // No connection is made here. Each server item must therefore show exactly one information box
    // with the no-connection text, show no input box, and write nothing to the log.
    void serverItemsNeedAConnection()
    {
        QFETCH(QString, item);
        QAction *action = mdiMain::instance().findChild<QAction *>(item);
        QVERIFY(action);
        // Empties the log before the trigger, so the final check sees only what the item wrote.
        clearLog();
        action->trigger();
        const auto &boxes = m_program->dialogs->boxes;
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!boxes[0].input); // New folder tests before its input box
        QCOMPARE(boxes[0].text, GetText("FRMSERVER_NOCONNECTION"));
        QCOMPARE(boxes[0].icon, MsgIcon::Information);
        QVERIFY(logLines().isEmpty());
    }

    // Connects, changes into /pub and lists it, then downloads a.txt through the menu. The file
    // must arrive in the home folder over a new connection that is again in /pub.
    void downloadReconnectsInTheShownFolder()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/pub/a.txt")), "menu"));
        showHome();
        fillConnectionBar(server);
        ConnectFromMainWindow();
        QVERIFY(FtpChangeDir(QStringLiteral("/pub")));
        RefreshServerList(hFtpConnection);
        // The handle is kept so the later check can show that the download worked on a different,
        // non-zero connection.
        const HINTERNET before = hFtpConnection;
        serverList()->setSelected(itemIndex(QStringLiteral("a.txt")), true);
        mdiMain::instance().mnuMyServerDownload->trigger();
        QFile f(m_program->home() + QStringLiteral("/a.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("menu"));
        QVERIFY(hFtpConnection != 0 && hFtpConnection != before);
        // The new connection was taken back to the folder the list showed.
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/pub"));
    }

    void shortcuts()
    {
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/gone.txt")), "x"));
        showHome();
        fillConnectionBar(server);
        ConnectFromMainWindow();
        RefreshServerList(hFtpConnection);
        mdiMain &m = mdiMain::instance();
        m.activateWindow();
        // The address box lies outside both lists, so F5 pressed there goes to the window's
        // refresh shortcut.
        m.txtAddress->setFocus();
        // F5 lists the local folder again.
        QVERIFY(writeFile(m_program->home() + QStringLiteral("/later.txt"), "l"));
        QTest::keyClick(m.txtAddress, Qt::Key_F5);
        // QTRY_VERIFY keeps processing events until the relisted pane has entries; the loop below
        // then looks for the new file by its row text.
        QTRY_VERIFY(frmLocal::instance().listing().entries().size() > 0);
        // Stays true once any row matches, so every row is scanned without stopping early.
        bool listed = false;
        for (int i = 0; i < frmLocal::instance().lsvDirFile->count(); ++i)
            listed =
                listed || frmLocal::instance().lsvDirFile->text(i) == QLatin1String("later.txt");
        QVERIFY(listed);
        // Shift+Del in the server list deletes its selection without asking.
        serverList()->setSelected(itemIndex(QStringLiteral("gone.txt")), true);
        // Here the focus goes into the server list's active view, so that list receives the
        // Shift+Del itself.
        QWidget *list = serverList()->activeView();
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete, Qt::ShiftModifier);
        QTRY_VERIFY(!QFile::exists(server.localPath(QStringLiteral("/gone.txt"))));
        // No recorded box may offer Yes/No; such a box would mean the delete asked. The box's text
        // is printed on failure.
        for (const RecordedBox &b : m_program->dialogs->boxes)
            QVERIFY2(b.buttons != MsgButtons::YesNo, qPrintable(b.text));
    }

    // Each shortcut, pressed once with the focus outside the lists (which
    // keep Delete and F5 for themselves), runs its own item's command.
    void everyShortcutReachesItsHandler_data()
    {
        // The row data is only an index into Presses, and the test reads the whole row from the
        // table.
        QTest::addColumn<int>("press");
        for (int i = 0; i < int(std::size(Presses)); ++i)
            QTest::newRow(Presses[i].row) << i;
    }
    void everyShortcutReachesItsHandler()
    {
        QFETCH(int, press);
        const Press &p = Presses[press];
        const QString name = QLatin1String(p.name);
        // The Launched check reads the recorded launch instead of starting a program; cleanup
        // removes this launcher.
        RecordingLauncher &launcher = installRecordingLauncher();
        FtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        // Each file's content is its own name, so the upload and download checks compare the
        // arrived file with p.name.
        for (const char *file : {"get.txt", "gone.txt"})
            QVERIFY(writeFile(server.localPath(QLatin1Char('/') + QLatin1String(file)), file));
        for (const char *file : {"up.txt", "open.txt", "del.txt"})
            QVERIFY(writeFile(m_program->home() + QLatin1Char('/') + QLatin1String(file), file));
        showHome();
        QVERIFY(connectTo(server));
        // The selection is made before later.txt exists, so the listings that hold it predate that
        // file.
        if (p.server)
            selectItems(serverList(), {name});
        else
            selectLocal({name});
        // The refreshes must find what appeared after the last listing.
        QVERIFY(writeFile(m_program->home() + QStringLiteral("/later.txt")));
        QVERIFY(writeFile(server.localPath(QStringLiteral("/later.txt"))));
        // Empties the log, so the OpenLine check's first line comes from the press.
        clearLog();
        mdiMain &m = mdiMain::instance();
        m.activateWindow();
        m.chkPassiveTransfer->setFocus();

        // The press goes to the checkbox, outside both lists, with the row's key and modifiers
        // passed separately.
        QTest::keyClick(m.chkPassiveTransfer, p.keys.key(), p.keys.keyboardModifiers());

        const QList<RecordedBox> &boxes = m_program->dialogs->boxes;
        // Where a local file of this name lies, or where a download must put it.
        const QString local = m_program->home() + QLatin1Char('/') + name;
        switch (p.effect) {
        case Effect::OnServer:
            QCOMPARE(readFile(server.localPath(QLatin1Char('/') + name)), QByteArray(p.name));
            break;
        case Effect::Launched:
            QCOMPARE(launcher.launches.size(), 1);
            // The launch's last argument is the file's full local path.
            QCOMPARE(launcher.launches[0].last(), local);
            break;
        case Effect::Asked:
            // Exactly one box, naming the file and offering Yes/No. The file still exists
            // afterwards.
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].text.contains(name), qPrintable(boxes[0].text));
            QCOMPARE(boxes[0].buttons, MsgButtons::YesNo);
            QVERIFY(QFile::exists(local)); // answered No
            break;
        case Effect::ListedLocal:
            QVERIFY(localNames().contains(name));
            break;
        case Effect::Downloaded:
            QCOMPARE(readFile(local), QByteArray(p.name));
            break;
        case Effect::OpenLine:
            QVERIFY(!logLines().isEmpty());
            // The first log line is "[black]" followed by the start-download text, a space and the
            // name, for example the start text and then " get.txt".
            QCOMPARE(logLines().first(), QStringLiteral("[black]") +
                                             GetText("FRMPUSERVER_STARTDOWN") + QLatin1Char(' ') +
                                             name);
            break;
        case Effect::GoneOnServer:
            QVERIFY(!QFile::exists(server.localPath(QLatin1Char('/') + name)));
            // Shift+Del must delete without recording any box.
            QVERIFY(boxes.isEmpty());
            break;
        case Effect::ListedServer:
            QVERIFY(itemTexts().contains(name));
            break;
        }
    }

    // The shortcuts pressed above are all the menu table gives.
    void everyShortcutIsPressed()
    {
        // Table entries whose shortcut key is Key_unknown have no shortcut and are skipped.
        // QCOMPARE on the lists checks both count and order, so a table reordered without changing
        // Presses fails.
        QList<QKeyCombination> inTable, pressed;
        for (const MainMenuEntry &e : mainMenuTable())
            if (e.shortcut.key() != Qt::Key_unknown)
                inTable << e.shortcut;
        for (const Press &p : Presses)
            pressed << p.keys;
        QCOMPARE(pressed, inTable);
    }

    void localRenameRelistsThePane()
    {
        showHome();
        QVERIFY(writeFile(m_program->home() + QStringLiteral("/old.txt"), "o"));
        frmLocal &local = frmLocal::instance();
        // old.txt was written after showHome listed the folder, so the pane is listed again before
        // the row is searched for.
        local.ViewFolder(m_program->home() + QLatin1Char('/'), QStringLiteral("*.*"));
        for (int i = 0; i < local.lsvDirFile->count(); ++i)
            if (local.lsvDirFile->text(i) == QLatin1String("old.txt"))
                local.lsvDirFile->setSelectedItem(i);
        // Queued as the answer to the rename's input box before the menu item runs.
        m_program->dialogs->inputs << QStringLiteral("new.txt");
        mdiMain::instance().mnuMyComputerUmbenennen->trigger();
        QVERIFY(QFile::exists(m_program->home() + QStringLiteral("/new.txt")));
        QVERIFY(!QFile::exists(m_program->home() + QStringLiteral("/old.txt")));
        // The rows are read back after the trigger, with no further listing here, so new.txt can
        // only appear if the rename relisted the pane itself.
        QStringList names;
        for (int i = 0; i < local.lsvDirFile->count(); ++i)
            names << local.lsvDirFile->text(i);
        QVERIFY(names.contains(QStringLiteral("new.txt")));
        QVERIFY(!names.contains(QStringLiteral("old.txt")));
    }
};

QTEST_MAIN(TestMainMenus)
#include "tst_mainmenus.moc"
