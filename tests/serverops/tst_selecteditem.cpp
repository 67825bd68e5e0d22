// A command for one item acts on the one selected item of its list, never
// on a row that is only the current one: Ctrl+click takes an item out of the
// selection and Ctrl+arrow moves on without selecting, and the row left
// current that way is not picked. Both panes, driven by mouse and keys, the
// server side against pyftpdlib and vsftpd.

#include "../localops/localopshelpers.h"
#include "core/mdatabase.h"
#include "localpane/frmpopupfrmlocal.h"
#include "localpane/frmuploadals.h"
#include "platform/toolbar.h"
#include "serveropshelpers.h"
#include "serverpane/frmpopupfrmserver.h"

#include <QLabel>
#include <QMenu>
#include <QTreeView>

using namespace localopstest;
using namespace serveropstest;
using Kind = FtpTestServer::Kind;

namespace {

// Plays the user's steps on a list: "f.txt" clicks the item, "^f.txt" clicks
// it with Ctrl held, "^Down" presses Ctrl+Down.
void play(ListView *list, const QStringList &steps)
{
    // Focus goes to the details view first, so that the key presses and the Ctrl+clicks reach the
    // view that holds the selection.
    QTreeView *view = list->detailsView();
    view->setFocus();
    for (const QString &step : steps) {
        // A leading "^" means Ctrl: "^g.txt" becomes a click on "g.txt" with Qt::ControlModifier,
        // and "^Down" becomes Ctrl+Down.
        const bool ctrl = step.startsWith(QLatin1Char('^'));
        const QString what = ctrl ? step.mid(1) : step;
        const Qt::KeyboardModifiers mods = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        if (what == QLatin1String("Down")) {
            QTest::keyClick(view, Qt::Key_Down, mods);
            continue;
        }
        // The row is found by its shown text, and the last match wins. If no item has the name, -1
        // stays and QVERIFY2 reports the missing name.
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->text(i) == what)
                row = i;
        QVERIFY2(row >= 0, qPrintable(what));
        // The click lands on the centre of the item's first-column rectangle, in the viewport
        // coordinates that visualRect gives.
        const QRect rect = view->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, rect.center());
    }
}

// The gestures and the item each leaves as the one selected ("" for none).
void addGestureRows(const QStringList &commands, const QList<Kind> &kinds = {Kind::Pyftpdlib})
{
    // Each gesture has the row's name, the steps handed to play, and the name expected to be the
    // one selected.
    struct Gesture {
        const char *name;
        QStringList steps;
        const char *picked;
    };
    // Traces: the second Ctrl+click on g.txt takes it back out, so f.txt stays selected while
    // g.txt is current. Ctrl+Down moves the current row without selecting it. Ctrl+clicking the
    // only selected item leaves nothing, hence "".
    const Gesture gestures[] = {
        {"Ctrl+click twice on another item", {"f.txt", "^g.txt", "^g.txt"}, "f.txt"},
        {"Ctrl+Down to another item", {"f.txt", "^Down"}, "f.txt"},
        {"the only selected item Ctrl+clicked off", {"f.txt", "^f.txt"}, ""},
        {"plain click", {"f.txt", "g.txt"}, "g.txt"},
    };
    // One row is made per kind, command and gesture. The default single kind with three commands
    // gives 12 rows, each named by the kind, the command and the gesture.
    for (const Kind kind : kinds)
        for (const QString &command : commands)
            for (const Gesture &g : gestures)
                QTest::newRow(qPrintable(FtpTestServer::kindName(kind) + QLatin1Char(' ') +
                                         command + QStringLiteral(", ") + QLatin1String(g.name)))
                    << kind << command << g.steps << QString::fromLatin1(g.picked);
}

} // namespace

class TestSelectedItem : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    std::unique_ptr<FtpTestServer> m_server;
    // Set in init by installRecordingLauncher. In cleanup it is taken off again with
    // Desktop::setLauncher(nullptr).
    RecordingLauncher *m_launcher = nullptr;
    QString m_local; // the local folder shown, ending in "/"

    ScriptedDialogs &boxes() { return *m_program->dialogs; }
    QString serverFolder() const
    {
        // The local disk path of the server folder "t", ending in "/" so that file names can be
        // appended.
        return m_server->localPath(below(*m_server, QStringLiteral("t"))) + QLatin1Char('/');
    }
    void startServer(Kind kind)
    {
        // The server files share their names with the local ones but hold other contents, so a
        // copy shows which side it came from.
        m_server = std::make_unique<FtpTestServer>(kind);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        QVERIFY(QDir().mkpath(serverFolder()));
        QVERIFY(writeFile(serverFolder() + QStringLiteral("f.txt"), "f on the server"));
        QVERIFY(writeFile(serverFolder() + QStringLiteral("g.txt"), "g on the server"));
        // Opening the work folder to everyone lets the server process rename files there.
        letEveryoneWrite(m_server->localPath(m_server->workFolder()));
        // The connection goes straight into "t", so the server list shows f.txt and g.txt.
        QVERIFY(connectTo(*m_server, below(*m_server, QStringLiteral("t"))));
    }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<Program>();
        // Waiting for the main window to be exposed lets the mouse clicks in play reach a shown
        // view.
        QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
        m_launcher = &installRecordingLauncher();
        m_local = m_program->home() + QStringLiteral("/work/");
        QVERIFY(writeFile(m_local + QStringLiteral("f.txt"), "f here"));
        QVERIFY(writeFile(m_local + QStringLiteral("g.txt"), "g here"));
        showLocalFolder(m_local);
    }
    void cleanup()
    {
        // The launcher is cleared before the program goes, then the server is stopped.
        Desktop::setLauncher(nullptr);
        m_program.reset();
        m_server.reset();
    }

    void localCommands_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("picked");
        // These rows use pyftpdlib only, and a server is needed just for "upload as".
        addGestureRows({"rename", "properties", "upload as"});
    }
    void localCommands()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, command);
        QFETCH(QStringList, steps);
        QFETCH(QString, picked);
        if (command == QLatin1String("upload as"))
            startServer(kind);
        play(localList(), steps);
        if (command == QLatin1String("rename")) {
            // The scripted input answers the new-name prompt that the rename asks.
            boxes().inputs << QStringLiteral("renamed.txt");
            frmPopUpfrmLocal::instance().mnuUmbenennen->trigger();
            QStringList left{"f.txt", "g.txt"};
            // With nothing picked, no file is renamed and both originals stay. The list is sorted
            // to match entryList's QDir::Name order.
            if (!picked.isEmpty()) {
                left.removeOne(picked);
                left << QStringLiteral("renamed.txt");
                QCOMPARE(readFile(m_local + QStringLiteral("renamed.txt")),
                         picked == QLatin1String("f.txt") ? QByteArray("f here")
                                                          : QByteArray("g here"));
            }
            left.sort();
            QCOMPARE(QDir(m_local).entryList(QDir::Files, QDir::Name), left);
            // The log line ends in the picked name. With none picked, it ends in the key's text
            // and a space.
            QVERIFY(logLines().contains(QStringLiteral("[black]") + GetText("FRMPULOC_RENAME2") +
                                        QLatin1Char(' ') + picked));
        } else if (command == QLatin1String("properties")) {
            frmLocal::instance().tlbDirOptions->click(QStringLiteral("prop"));
            // Properties are asked for the picked path only. With nothing picked, that path is the
            // folder m_local itself.
            QCOMPARE(m_launcher->properties, QStringList{m_local + picked});
        } else {
            QCOMPARE(frmUploadAls::instance().lblName->text(), picked);
        }
    }

    void serverCommands_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("picked");
        // The server commands run against both pyftpdlib and vsftpd.
        addGestureRows({"rename", "open", "download as"}, {Kind::Pyftpdlib, Kind::Vsftpd});
    }
    void serverCommands()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, command);
        QFETCH(QStringList, steps);
        QFETCH(QString, picked);
        startServer(kind);
        // The log is cleared after connecting, so the first line is the command's own.
        clearLog();
        play(serverList(), steps);
        frmPopUpfrmServer &menu = frmPopUpfrmServer::instance();
        if (command == QLatin1String("rename")) {
            boxes().inputs << QStringLiteral("renamed.txt");
            menu.mnuUmbenennen->trigger();
            QStringList left{"f.txt", "g.txt"};
            if (!picked.isEmpty()) {
                left.removeOne(picked);
                left << QStringLiteral("renamed.txt");
            }
            left.sort();
            QCOMPARE(QDir(serverFolder()).entryList(QDir::Files, QDir::Name), left);
            QCOMPARE(logLines().first(), QStringLiteral("[black]") +
                                             GetText("FRMPUSERVER_RENAMEOF") + QLatin1Char(' ') +
                                             picked);
        } else if (command == QLatin1String("open")) {
            menu.mnuOeffnen->trigger();
            QCOMPARE(logLines().first(), QStringLiteral("[black]") +
                                             GetText("FRMPUSERVER_STARTDOWN") + QLatin1Char(' ') +
                                             picked);
        } else {
            // The download dialog is built and loaded directly, and its label is read without
            // showing it.
            frmDownloadAls dialog;
            dialog.Form_Load();
            QCOMPARE(dialog.lblName->text(), picked);
        }
        // The local f.txt is still present after the server command.
        QVERIFY(treeOf(m_local).contains(QStringLiteral("f.txt")));
    }
};

QTEST_MAIN(TestSelectedItem)
#include "tst_selecteditem.moc"
