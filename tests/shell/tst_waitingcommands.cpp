// The busy rule: while a long operation runs, every command that waits
// (shell/waitingcommands.h), whether started through a menu item, a toolbar
// button, a key, the server combo, the server list's double-click, Enter in
// the password box, a dialog's button or the watchdog's tick, does nothing;
// the view modes and the log's menu still act.
// Each command is fired once while an operation runs (nothing may happen:
// no box, log line, program, window, file, listing or server command) and
// once after it (something must happen, so that the row can tell).

#include "../localops/localopshelpers.h"
#include "localpane/frmpopupfrmlocal.h"
#include "platform/toolbar.h"
#include "platform/ui.h"
#include "serverpane/frmpopupfrmserver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

using namespace localopstest;

namespace {

enum class Via {
    MenuBar,           // an item of the menu bar
    LocalMenu,         // an item of the local list's context menu
    ServerMenu,        // an item of the server list's context menu
    Toolbar,           // the button `detail` of the toolbar `name`
    Key,               // the key pressed in the list `name`
    ServerCombo,       // a pick of the server combo's other folder
    ServerDoubleClick, // a double-click on the server folder "sub"
    PasswordEnter,     // Enter in the password box
    Watchdog,          // a tick of the connection watchdog
    DialogButton,      // the button `detail` of the dialog the menu item `name` opens
};

struct Command {
    const char *row;
    Via via;
    const char *name = nullptr;
    const char *detail = nullptr;
    int key = 0;
};

// Every command that waits, each fired the way a user starts it.
const Command Waiting[] = {
    {"local list: Delete", Via::Key, "lsvDirFile", nullptr, Qt::Key_Delete},
    {"local list: F5", Via::Key, "lsvDirFile", nullptr, Qt::Key_F5},
    {"local toolbar: new folder", Via::Toolbar, "tlbDirOptions", "new"},
    {"local toolbar: properties", Via::Toolbar, "tlbDirOptions", "prop"},
    {"local toolbar: open", Via::Toolbar, "tlbDirOptions", "open"},
    {"local toolbar: refresh", Via::Toolbar, "tlbDirOptions", "refresh"},
    {"local toolbar: delete", Via::Toolbar, "tlbDirOptions", "del"},
    {"local toolbar: upload", Via::Toolbar, "tlbDirOptions", "upload"},
    {"local menu: upload", Via::LocalMenu, "mnuUpload"},
    {"local menu: upload as", Via::LocalMenu, "mnuUploadAls"},
    {"local menu: open", Via::LocalMenu, "mnuOeffnen"},
    {"local menu: open with", Via::LocalMenu, "mnuOeffnenMit"},
    {"local menu: rename", Via::LocalMenu, "mnuUmbenennen"},
    {"local menu: delete", Via::LocalMenu, "mnuLoeschen"},
    {"local menu: new folder", Via::LocalMenu, "mnuNeuVerzeichnis"},
    {"local menu: refresh", Via::LocalMenu, "mnuAktualisieren"},
    {"local menu: properties", Via::LocalMenu, "mnuEigenschaften"},
    {"server combo: pick", Via::ServerCombo},
    {"server list: double-click", Via::ServerDoubleClick},
    {"server list: Delete", Via::Key, "lsvServer", nullptr, Qt::Key_Delete},
    {"server list: F5", Via::Key, "lsvServer", nullptr, Qt::Key_F5},
    {"server toolbar: delete", Via::Toolbar, "tlbServerLinks", "del"},
    {"server toolbar: open", Via::Toolbar, "tlbServerLinks", "open"},
    {"server toolbar: new folder", Via::Toolbar, "tlbServerLinks", "new"},
    {"server toolbar: up", Via::Toolbar, "tlbServerLinks", "oben"},
    {"server toolbar: refresh", Via::Toolbar, "tlbServerLinks", "actualize"},
    {"server toolbar: download", Via::Toolbar, "tlbServerLinks", "download"},
    {"server menu: download", Via::ServerMenu, "mnuDownload"},
    {"server menu: download as", Via::ServerMenu, "mnuDownloadAls"},
    {"server menu: open", Via::ServerMenu, "mnuOeffnen"},
    {"server menu: open with", Via::ServerMenu, "mnuOeffnenMit"},
    {"server menu: rename", Via::ServerMenu, "mnuUmbenennen"},
    {"server menu: delete", Via::ServerMenu, "mnuLoeschen"},
    {"server menu: new folder", Via::ServerMenu, "mnuNeuVerzeichnis"},
    {"server menu: refresh", Via::ServerMenu, "mnuAktualisieren"},
    {"strip: upload", Via::Toolbar, "tlbUpload", "upload"},
    {"strip: download", Via::Toolbar, "tlbDownload", "del"},
    {"connection toolbar: connect", Via::Toolbar, "tlbConnect", "connect"},
    {"connection toolbar: ASCII list", Via::Toolbar, "tlbConnect", "ascii"},
    {"password box: Enter", Via::PasswordEnter},
    {"watchdog tick", Via::Watchdog},
    {"menu bar: connect", Via::MenuBar, "mnuVerbindungVerbinden"},
    {"menu bar: ASCII list", Via::MenuBar, "mnuVerbindungASCIIListe"},
    {"menu bar: local upload", Via::MenuBar, "mnuMyComputerUpload"},
    {"menu bar: local upload as", Via::MenuBar, "mnuMyComputerUploadAls"},
    {"menu bar: local open", Via::MenuBar, "mnuMyComputerOeffnen"},
    {"menu bar: local open with", Via::MenuBar, "mnuMyComputerOeffnenMit"},
    {"menu bar: local rename", Via::MenuBar, "mnuMyComputerUmbenennen"},
    {"menu bar: local delete", Via::MenuBar, "mnuMyComputerLoeschen"},
    {"menu bar: local new folder", Via::MenuBar, "mnuMyComputerNeuOrdner"},
    {"menu bar: local refresh", Via::MenuBar, "mnuMyComputerAktualisieren"},
    {"menu bar: local properties", Via::MenuBar, "mnuMyComputerEigenschaften"},
    {"menu bar: server download", Via::MenuBar, "mnuMyServerDownload"},
    {"menu bar: server download as", Via::MenuBar, "mnuMyServerDownloadAls"},
    {"menu bar: server open", Via::MenuBar, "mnuMyServerOeffnen"},
    {"menu bar: server open with", Via::MenuBar, "mnuMyServerOeffnenMit"},
    {"menu bar: server rename", Via::MenuBar, "mnuMyServerUmbenennen"},
    {"menu bar: server delete", Via::MenuBar, "mnuMyServerLoeschen"},
    {"menu bar: server new folder", Via::MenuBar, "mnuMyServerNeuOrdner"},
    {"menu bar: server refresh", Via::MenuBar, "mnuMyServerAktualisieren"},
    {"menu bar: info", Via::MenuBar, "mnuInfoInfo"},
    {"upload as dialog: upload", Via::DialogButton, "mnuMyComputerUploadAls", "cmdUpload"},
    {"download as dialog: download", Via::DialogButton, "mnuMyServerDownloadAls", "cmdDownload"},
};

FakeDesktop *desktop = nullptr;

template <class T> T *child(QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QAction *action(const Command &c)
{
    switch (c.via) {
    case Via::LocalMenu:
        return child<QAction>(&frmPopUpfrmLocal::instance(), c.name);
    case Via::ServerMenu:
        return child<QAction>(&frmPopUpfrmServer::instance(), c.name);
    default:
        return child<QAction>(&mdiMain::instance(), c.name);
    }
}

// Fires the command as the user would (a dialog's button: the dialog is
// open already).
void fire(const Command &c)
{
    mdiMain &m = mdiMain::instance();
    switch (c.via) {
    case Via::MenuBar:
    case Via::LocalMenu:
    case Via::ServerMenu:
        action(c)->trigger();
        break;
    case Via::Toolbar:
        child<Toolbar>(&m, c.name)->click(QLatin1String(c.detail));
        break;
    case Via::Key:
        QTest::keyClick(child<ListView>(&m, c.name)->activeView(), Qt::Key(c.key));
        break;
    case Via::ServerCombo: {
        QComboBox *combo = frmServer::instance().cboServer;
        combo->setCurrentIndex(1);
        Q_EMIT combo->activated(1);
        break;
    }
    case Via::ServerDoubleClick: {
        QTreeView *view = serverList()->detailsView();
        const QPoint at =
            view->visualRect(view->model()->index(itemIndex(QStringLiteral("sub")), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        break;
    }
    case Via::PasswordEnter:
        QTest::keyClick(m.txtPassword, Qt::Key_Return);
        break;
    case Via::Watchdog: {
        QSignalSpy tick(m.timIsConnected, &QTimer::timeout);
        m.timIsConnected->start(0);
        QVERIFY(tick.wait());
        m.timIsConnected->stop();
        m.timIsConnected->setInterval(1000);
        break;
    }
    case Via::DialogButton:
        child<QPushButton>(QApplication::activeModalWidget(), c.detail)->click();
        break;
    }
}

// Closes every modal dialog that shows up (a command that opened one while
// it should have waited must not hang the test) and notes its class; the
// dialog a row works in gets the row's steps first.
class ModalWatch : public QObject {
public:
    explicit ModalWatch(std::function<void()> inDialog = {}) : m_inDialog(std::move(inDialog))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(5);
    }
    QStringList opened;
    bool worked = false; // the row's steps ran in its dialog

private:
    void look()
    {
        QPointer<QDialog> dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (m_inside || !dialog || !dialog->isVisible())
            return;
        if (m_inDialog && !worked) {
            worked = true;
            m_inside = true;
            m_inDialog();
            m_inside = false;
        } else {
            opened << QLatin1String(dialog->metaObject()->className());
        }
        if (dialog && dialog->isVisible())
            dialog->reject();
    }

    std::function<void()> m_inDialog;
    QTimer m_poll;
    bool m_inside = false;
};

// Everything a command could change where the user or the server sees it.
struct Seen {
    int boxes = 0;
    QStringList log;
    QList<QStringList> launches;
    QStringList properties;
    QStringList windows; // visible top-level windows
    QStringList opened;  // modal dialogs that were opened
    QMap<QString, QByteArray> localFiles, serverFiles;
    QStringList localList, serverList;
    QString combo;
    int serverCommands = 0;

    bool operator==(const Seen &) const = default;
};

} // namespace

class TestWaitingCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    std::unique_ptr<FtpTestServer> m_server;
    RecordingLauncher *m_launcher = nullptr;

    QString work() const { return m_program->home() + QStringLiteral("/work/"); }

    Seen seen(const QStringList &opened = {}, const QWidget *besides = nullptr) const
    {
        Seen s;
        s.boxes = int(m_program->dialogs->boxes.size());
        s.log = logLines();
        s.launches = m_launcher->launches + m_launcher->detached;
        s.properties = m_launcher->properties;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != besides)
                s.windows << QLatin1String(w->metaObject()->className());
        s.windows.sort();
        s.opened = opened;
        s.localFiles = treeOf(work());
        s.serverFiles = treeOf(m_server->rootPath());
        s.localList = localNames();
        s.serverList = itemTexts();
        s.combo = frmServer::instance().cboServer->currentText();
        s.serverCommands = int(m_server->log().count("<- "));
        return s;
    }

    // Fires the command, while an operation runs or not; what the user and
    // the server saw just before and after.
    std::pair<Seen, Seen> run(const Command &c, bool busy)
    {
        std::unique_ptr<BusyScope> operation;
        Seen before;
        if (c.via == Via::DialogButton) {
            ModalWatch watch([&] {
                before = seen({}, QApplication::activeModalWidget());
                if (busy)
                    operation = std::make_unique<BusyScope>();
                fire(c);
                operation.reset();
            });
            child<QAction>(&mdiMain::instance(), c.name)->trigger();
            if (!watch.worked)
                qFatal("%s opened no dialog", c.name);
            return {before, seen(watch.opened)};
        }
        ModalWatch watch;
        before = seen();
        if (busy)
            operation = std::make_unique<BusyScope>();
        fire(c);
        operation.reset();
        return {before, seen(watch.opened)};
    }

private Q_SLOTS:
    void initTestCase() { desktop = new FakeDesktop; }
    void cleanupTestCase() { delete desktop; }

    // Connected, the server pane on "/" with "/sub" in its combo and
    // "get.txt" selected, the local pane on a folder with "a.txt" selected;
    // a file in each that the last listings do not show yet.
    void init()
    {
        m_program = std::make_unique<Program>();
        m_launcher = &installRecordingLauncher();
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        QVERIFY(writeFile(m_server->localPath(QStringLiteral("/get.txt")), "get"));
        QVERIFY(writeFile(m_server->localPath(QStringLiteral("/sub/inner.txt")), "inner"));
        QVERIFY(writeFile(work() + QStringLiteral("a.txt"), "A"));
        QVERIFY(QDir().mkpath(work() + QStringLiteral("dir")));
        showLocalFolder(work());
        selectLocal({QStringLiteral("a.txt")});
        QVERIFY(connectTo(*m_server));
        mdiMain::instance().timIsConnected->stop();
        frmServer::instance().selectServerFolder(QStringLiteral("/sub"));
        frmServer::instance().selectServerFolder(QStringLiteral("/"));
        QCOMPARE(frmServer::instance().cboServer->count(), 2);
        serverList()->setSelectedItem(itemIndex(QStringLiteral("get.txt")));
        QVERIFY(writeFile(work() + QStringLiteral("later.txt"), "L"));
        QVERIFY(writeFile(m_server->localPath(QStringLiteral("/later.txt")), "L"));
        clearLog();
    }
    void cleanup()
    {
        m_program.reset();
        m_server.reset();
        Desktop::setLauncher(nullptr);
    }

    void commandsWaitWhileAnOperationRuns_data()
    {
        QTest::addColumn<int>("command");
        for (int i = 0; i < int(std::size(Waiting)); ++i)
            QTest::newRow(Waiting[i].row) << i;
    }
    void commandsWaitWhileAnOperationRuns()
    {
        QFETCH(int, command);
        const Command &c = Waiting[command];
        const auto [before, during] = run(c, true);
        QCOMPARE(during.boxes, before.boxes);
        QCOMPARE(during.log, before.log);
        QCOMPARE(during.launches, before.launches);
        QCOMPARE(during.properties, before.properties);
        QCOMPARE(during.windows, before.windows);
        QCOMPARE(during.opened, before.opened);
        QCOMPARE(during.localFiles, before.localFiles);
        QCOMPARE(during.serverFiles, before.serverFiles);
        QCOMPARE(during.localList, before.localList);
        QCOMPARE(during.serverList, before.serverList);
        // A pick that waits leaves the combo on the folder the list shows.
        QCOMPARE(during.combo, before.combo);
        QCOMPARE(during.serverCommands, before.serverCommands);
        QVERIFY(!Ui::isHourglass());

        // Once the operation has ended, the same command acts.
        const auto [idle, after] = run(c, false);
        QVERIFY(!(after == idle));
    }

    // The view modes of both lists and the log's menu do not wait.
    void viewsAndTheLogKeepWorking_data()
    {
        QTest::addColumn<QString>("toolbar");
        QTest::addColumn<QString>("list");
        QTest::newRow("local views") << "tlbLocal"
                                     << "lsvDirFile";
        QTest::newRow("server views") << "tlbServerRechts"
                                      << "lsvServer";
        QTest::newRow("log menu") << QString() << QString();
    }
    void viewsAndTheLogKeepWorking()
    {
        QFETCH(QString, toolbar);
        QFETCH(QString, list);
        mdiMain &m = mdiMain::instance();
        writeLogLine(QStringLiteral("a line"));
        const BusyScope operation;
        if (toolbar.isEmpty()) {
            frmPopUpfrmTransferHistory::instance().mnuLoeschen->trigger();
            QCOMPARE(logLines(), QStringList{});
            return;
        }
        ListView *view = m.findChild<ListView *>(list);
        const std::pair<const char *, int> modes[] = {
            {"eins", ListView::LargeIcons}, {"drei", ListView::List}, {"vier", ListView::Details}};
        for (const auto &[key, mode] : modes) {
            m.findChild<Toolbar *>(toolbar)->click(QLatin1String(key));
            QCOMPARE(view->view(), mode);
        }
    }
};

QTEST_MAIN(TestWaitingCommands)
#include "tst_waitingcommands.moc"
