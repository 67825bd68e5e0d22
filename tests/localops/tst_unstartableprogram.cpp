// Opening a file whose program cannot be started, on the desktop's real
// launcher: the program of plain text is a terminal program and no terminal
// is installed; the program of PNG pictures names an executable that does
// not exist. Local Open (F3, the context menu, the toolbar) and the server's
// Open (toolbar, context menu, main menu, against real servers) say so and
// offer the choice of another program; nothing claims the file was opened.

#include "core/mdatabase.h"
#include "core/shellservices.h"
#include "core/shellwindows.h"
#include "localopshelpers.h"
#include "localpane/frmpopupfrmlocal.h"
#include "platform/toolbar.h"
#include "platform/ui.h"
#include "serverpane/frmpopupfrmserver.h"
#include "shell/mdimain.h"

#include <QListWidget>
#include <QPushButton>

using namespace localopstest;

namespace {

// The desktop the program sees: its applications and the defaults in the
// user's folders, the system's type database, and a PATH
// that holds the editor but no terminal emulator.
class TerminalDesktop {
public:
    // Builds a throwaway XDG tree. It holds the user's applications and defaults under home, empty
    // system data and config folders, a link to the system MIME database and a bin folder with
    // only the editor.
    TerminalDesktop()
    {
        const QString root = m_dir.path();
        for (const char *sub : {"data", "config", "home/data/applications", "home/config", "bin"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
        // The system's type database is linked in, so file types come from real MIME data and not
        // from the test.
        QFile::link(QStringLiteral("/usr/share/mime"), root + QStringLiteral("/data/mime"));
        editor = root + QStringLiteral("/bin/qftp-editor");
        // When run, the editor script touches "<its path>.started", which is what editorStarted
        // looks for.
        writeFile(editor, "#!/bin/sh\ntouch \"$0.started\"\n");
        // The editor is executable by its owner only, enough for the test's own user to run it.
        QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString apps = root + QStringLiteral("/home/data/applications/");
        // The text/plain entry needs a terminal. PATH holds none, so it cannot be started even
        // though its executable is found.
        writeFile(apps + QStringLiteral("qftp-editor.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Terminal Editor\nExec=qftp-editor "
                  "%f\nTerminal=true\nMimeType=text/plain;\n");
        // This entry's Exec names a file in bin that is never created.
        writeFile(apps + QStringLiteral("qftp-gone.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Gone Viewer\nExec=" + root.toUtf8() +
                      "/bin/not-installed %f\nMimeType=image/png;\n");
        // The user's defaults tie each type to one of the two entries.
        writeFile(root + QStringLiteral("/home/config/mimeapps.list"),
                  "[Default Applications]\ntext/plain=qftp-editor.desktop\n"
                  "image/png=qftp-gone.desktop\n");
        qputenv("XDG_DATA_DIRS", (root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/home/data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/home/config")).toUtf8());
        // Unset so that no desktop-specific defaults are looked up beside mimeapps.list.
        qunsetenv("XDG_CURRENT_DESKTOP");
        // PATH is only the temporary bin, so neither a terminal emulator nor any other installed
        // program can be found.
        qputenv("PATH", (root + QStringLiteral("/bin")).toUtf8());
        // The desktop reads its folders once, now: each test's own home
        // changes XDG_DATA_HOME and XDG_CONFIG_HOME later.
        Desktop::defaultApplication(QStringLiteral("text/plain"));
    }
    // True only if the editor script ever ran.
    bool editorStarted() const { return QFile::exists(editor + QStringLiteral(".started")); }

    QString editor;

private:
    // The whole tree is removed when the TerminalDesktop is destroyed.
    QTemporaryDir m_dir;
};

// Set in main before any test runs.
TerminalDesktop *desktop = nullptr;

// "F3" triggers the main menu's My Computer Open, "context menu" the local popup's Open, and any
// other value the local toolbar's "open" button.
void startLocal(const QString &road)
{
    if (road == QLatin1String("F3"))
        mdiMain::instance().mnuMyComputerOeffnen->trigger();
    else if (road == QLatin1String("context menu"))
        frmPopUpfrmLocal::instance().mnuOeffnen->trigger();
    else
        frmLocal::instance().tlbDirOptions->click(QStringLiteral("open"));
}

// "toolbar" clicks the server toolbar's "open" button, "context menu" triggers the server popup's
// Open, and any other value the main menu's My Server Open.
void startServer(const QString &road)
{
    if (road == QLatin1String("toolbar"))
        frmServer::instance().tlbServerLinks->click(QStringLiteral("open"));
    else if (road == QLatin1String("context menu"))
        frmPopUpfrmServer::instance().mnuOeffnen->trigger();
    else
        mdiMain::instance().mnuMyServerOeffnen->trigger();
}

} // namespace

// Lets FtpTestServer::Kind be a column of the test data.
Q_DECLARE_METATYPE(FtpTestServer::Kind)

class TestUnstartableProgram : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    QString m_docs; // the folder the local pane shows, ending in "/"

    ScriptedDialogs &boxes() { return *m_program->dialogs; }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<Program>();
        m_docs = m_program->home() + QStringLiteral("/docs/");
        for (const char *name : {"notes.txt", "pic.png"})
            QVERIFY(writeFile(m_docs + QLatin1String(name), "x"));
        showLocalFolder(m_docs);
    }
    void cleanup() { m_program.reset(); }

    // The desktop is as the test means it: plain text has its program, an
    // installed one; the entry of a missing program counts as none.
    void theDesktop()
    {
        // The terminal program still counts as the associated one; only the start fails.
        QCOMPARE(FindAssociatedProgram(m_docs + QStringLiteral("notes.txt")), desktop->editor);
        QCOMPARE(FindAssociatedProgram(m_docs + QStringLiteral("pic.png")), QString());
    }

    // The reason key is the first line of the box. FRMOPENWITH_FAILED is for a program that was
    // found but failed, MPUB_NOAPP for a type whose entry counts as none.
    void localOpen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("reasonKey");
        QTest::newRow("F3, terminal program") << "F3"
                                              << "notes.txt" << false << "FRMOPENWITH_FAILED";
        QTest::newRow("F3, terminal program, another one chosen")
            << "F3"
            << "notes.txt" << true << "FRMOPENWITH_FAILED";
        QTest::newRow("context menu, terminal program")
            << "context menu"
            << "notes.txt" << false << "FRMOPENWITH_FAILED";
        QTest::newRow("toolbar, terminal program") << "toolbar"
                                                   << "notes.txt" << false << "FRMOPENWITH_FAILED";
        QTest::newRow("F3, program not installed") << "F3"
                                                   << "pic.png" << false << "MPUB_NOAPP";
    }
    void localOpen()
    {
        QFETCH(QString, road);
        QFETCH(QString, file);
        QFETCH(bool, yes);
        QFETCH(QString, reasonKey);
        selectLocal({file});
        // The queued answer decides whether the choice dialog opens after the box.
        boxes().answers << (yes ? MsgAnswer::Yes : MsgAnswer::No);
        startLocal(road);
        QCOMPARE(boxes().boxes.size(), 1);
        QCOMPARE(boxes().boxes[0].text,
                 GetText(reasonKey) + QStringLiteral("\r\n") + GetText("MPUB_PROGSEL"));
        QCOMPARE(boxes().boxes[0].buttons, MsgButtons::YesNo);
        // windowsOf is the helpers' widget search, as in the other test.
        const QList<frmOpenWith *> choices = windowsOf<frmOpenWith>();
        QCOMPARE(choices.size(), yes ? 1 : 0);
        if (yes) {
            // The type's own program is offered first; it fails again, and
            // says so.
            frmOpenWith &d = *choices[0];
            QCOMPARE(d.file(), m_docs + file);
            QCOMPARE(d.lstPrograms->item(0)->text(), QStringLiteral("Terminal Editor"));
            d.lstPrograms->setCurrentRow(0);
            d.cmdOeffnen->click();
            // The retry adds a second box, a failure notice without the question.
            QCOMPARE(boxes().boxes.size(), 2);
            QCOMPARE(boxes().boxes[1].text, GetText("FRMOPENWITH_FAILED"));
            QVERIFY(d.isVisible());
        }
        // Whatever the road, the editor must never have run.
        QVERIFY(!desktop->editorStarted());
        // The busy cursor set while opening must be cleared again on failure.
        QVERIFY(!Ui::isHourglass());
    }

    // Each row runs against a real server of the named kind, pyftpdlib or vsftpd.
    void serverOpen_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<FtpTestServer::Kind>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("yes");
        QTest::newRow("toolbar, terminal program, pyftpdlib")
            << "toolbar" << FtpTestServer::Kind::Pyftpdlib << "notes.txt" << false;
        QTest::newRow("context menu, terminal program, vsftpd")
            << "context menu" << FtpTestServer::Kind::Vsftpd << "notes.txt" << false;
        QTest::newRow("main menu, terminal program, another one chosen, pyftpdlib")
            << "main menu" << FtpTestServer::Kind::Pyftpdlib << "notes.txt" << true;
        QTest::newRow("context menu, program not installed, vsftpd")
            << "context menu" << FtpTestServer::Kind::Vsftpd << "pic.png" << false;
    }
    void serverOpen()
    {
        QFETCH(QString, road);
        QFETCH(FtpTestServer::Kind, kind);
        QFETCH(QString, file);
        QFETCH(bool, yes);
        FtpTestServer server(kind);
        // The server's error is reported if it does not start.
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QString work = server.workFolder();
        // The file is written straight into the server's work folder through its local path.
        QVERIFY(writeFile(server.localPath(work + QLatin1Char('/') + file), "on the server"));
        QVERIFY(connectTo(server, work));
        // The log is cleared after connecting, so the comparison below starts at the download.
        clearLog();
        selectItems(serverList(), {file});
        serverList()->setSelectedItem(itemIndex(file));
        boxes().answers << (yes ? MsgAnswer::Yes : MsgAnswer::No);
        startServer(road);

        // The toolbar's keys are its own; the menus share the context menu's.
        const bool toolbar = road == QLatin1String("toolbar");
        // Builds the text key for the road; for example, key("NOAPP2") gives FRMSERVER_NOAPP2 from
        // the toolbar and FRMPUSERVER_NOAPP2 from either menu.
        const auto key = [toolbar](const char *name) {
            return GetText(
                (QLatin1String(toolbar ? "FRMSERVER_" : "FRMPUSERVER_") + QLatin1String(name))
                    .toLatin1()
                    .constData());
        };
        const bool terminal = file == QLatin1String("notes.txt");
        QCOMPARE(boxes().boxes.size(), 1);
        // A terminal program gives the shared failure text as the first line. A type with no
        // usable program gives the pane's own NOAPP1 text.
        QCOMPARE(boxes().boxes[0].text, (terminal ? GetText("FRMOPENWITH_FAILED") : key("NOAPP1")) +
                                            QStringLiteral("\r\n") + key("NOAPP2"));
        QCOMPARE(boxes().boxes[0].buttons, MsgButtons::YesNo);
        // The download always starts and succeeds. The terminal case adds the open line with the
        // accelerators removed, and declining adds a red cancellation line.
        QStringList lines{logLine("black", key("STARTDOWN") + QLatin1Char(' ') + file),
                          logLine("green", key("DOWNOK"))};
        if (terminal)
            lines << logLine("black", withoutAccelerators(key(toolbar ? "OPENFILE" : "OPEN")) +
                                          QLatin1Char(' ') + file);
        if (!yes)
            lines << logLine("red", key("OPENCANCEL"));
        QCOMPARE(logLines(), lines);
        const QList<frmOpenWith *> choices = windowsOf<frmOpenWith>();
        QCOMPARE(choices.size(), yes ? 1 : 0);
        // The choice dialog is offered the downloaded temporary copy, not the server path.
        if (yes)
            QCOMPARE(choices[0]->file(), GetTempFilePath(file));
        QVERIFY(!desktop->editorStarted());
        QVERIFY(!Ui::isHourglass());
    }
};

// The fake desktop is built before QApplication, so the environment is set before the application
// starts. Being declared first, it is also destroyed after the test and the application.
int main(int argc, char **argv)
{
    TerminalDesktop fake;
    desktop = &fake;
    QApplication app(argc, argv);
    TestUnstartableProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unstartableprogram.moc"
