// Handing local files to the desktop: the program of a file type, opening
// the local pane's selection, the choice of a program and a file's
// properties, from the functions and from the pane's toolbar and context
// menu. The desktop is the test's own; its programs are scripts that record
// their arguments, and most cases record the starts instead of making them.

#include "buildinfo.h"
#include "bytefiles.h"
#include "core/mdatabase.h"
#include "core/shellservices.h"
#include "core/shellwindows.h"
#include "localopshelpers.h"
#include "localpane/frmpopupfrmlocal.h"
#include "platform/toolbar.h"
#include "platform/treeview.h"
#include "shell/mdimain.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

using namespace localopstest;

namespace {

// One fake desktop serves every test function. It is made in initTestCase and deleted in
// cleanupTestCase, so it outlives each Program that init creates.
FakeDesktop *desktop = nullptr;

// Scans QApplication::allWidgets with qobject_cast, so a widget of type W counts until it is
// actually deleted, hidden or not. The tests use it to count windows that the code under test
// opened itself.
template <class W> QList<W *> windows()
{
    QList<W *> found;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *window = qobject_cast<W *>(w))
            found << window;
    return found;
}

// Reads the list's texts in row order, so comparing the result also checks the order the dialog
// offers the programs in.
QStringList programNames(const frmOpenWith &dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.lstPrograms->count(); ++i)
        names << dialog.lstPrograms->item(i)->text();
    return names;
}

} // namespace

class TestShellServices : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    RecordingLauncher *m_launcher = nullptr;
    // Most cases swap this recorder's launches for the starts, so tests compare recorded
    // application ids instead of waiting for programs to run. The pointer is replaced in every
    // init.
    QString m_docs; // the folder the local pane shows, ending in "/"

    // The current Program's scripted message boxes: answers queued before an action are used in
    // turn, and each box shown is recorded with its text, buttons, title and icon.
    ScriptedDialogs &boxes() { return *m_program->dialogs; }

private Q_SLOTS:
    // Runs once before all test functions; only the fake desktop's record of runs is cleared per
    // test, in init.
    void initTestCase()
    {
        // Before anything asks the desktop.
        desktop = new FakeDesktop;
    }
    void cleanupTestCase() { delete desktop; }

    // Each test row gets a fresh Program, a recording launcher, an empty run list and a docs
    // folder holding five files and one subfolder, shown in the local pane.
    void init()
    {
        m_program = std::make_unique<Program>();
        m_launcher = &installRecordingLauncher();
        // Runs from earlier rows are dropped, so the QTRY_COMPARE on one run sees only this row's
        // start.
        desktop->forgetRuns();
        m_docs = m_program->home() + QStringLiteral("/docs/");
        // The content does not matter; the rows rely on the names and their types.
        for (const char *name : {"notes.txt", "my notes.txt", "doc.pdf", "pic.png", "other.sh"})
            QVERIFY(writeFile(m_docs + QLatin1String(name), "x"));
        QVERIFY(QDir().mkpath(m_docs + QStringLiteral("sub")));
        // The folder is shown only after the files exist, so the pane lists them all for
        // selectLocal.
        showLocalFolder(m_docs);
    }
    void cleanup()
    {
        // The test's launcher, recording or real, is removed before the Program that installed it
        // is destroyed.
        Desktop::setLauncher(nullptr);
        m_program.reset();
    }

    // An expected "recorder" means the recorder's path and an empty one means no program. A
    // missing file and a folder still get the type's program, while a type with no default and an
    // entry whose program is absent get none. Neither the recorder itself nor a link to it does
    // either.
    void findAssociatedProgram_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("program"); // "recorder" or ""
        QTest::newRow("plain text") << "notes.txt"
                                    << "recorder";
        QTest::newRow("a name with blanks") << "my notes.txt"
                                            << "recorder";
        QTest::newRow("a file that does not exist") << "missing.txt"
                                                    << "recorder";
        QTest::newRow("a shell script") << "other.sh"
                                        << "recorder";
        QTest::newRow("a folder") << "sub"
                                  << "recorder";
        QTest::newRow("a type without a program") << "doc.pdf"
                                                  << "";
        QTest::newRow("a program that is not installed") << "pic.png"
                                                         << "";
        QTest::newRow("the program itself") << "<recorder>"
                                            << "";
        QTest::newRow("the program through a link") << "<link>"
                                                    << "";
    }
    void findAssociatedProgram()
    {
        QFETCH(QString, file);
        QFETCH(QString, program);
        QString path = m_docs + file;
        // These markers replace the docs path with the recorder executable or with a symbolic link
        // to it made in docs.
        if (file == QLatin1String("<recorder>"))
            path = desktop->recorder;
        if (file == QLatin1String("<link>")) {
            path = m_docs + QStringLiteral("link.sh");
            QVERIFY(QFile::link(desktop->recorder, path));
        }
        // An empty expected program maps to a null QString, which is what FindAssociatedProgram
        // must return when it finds nothing.
        QCOMPARE(FindAssociatedProgram(path), program.isEmpty() ? QString() : desktop->recorder);
    }

    // Names that a shell or an option parser would misread: one that looks like an option, command
    // substitutions that would create "pwned", quotes, and a name whose bytes are not UTF-8.
    void startProgramWithFileCases_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "notes.txt";
        QTest::newRow("blanks") << "my notes.txt";
        QTest::newRow("an option's look") << "-rf";
        QTest::newRow("shell syntax") << "a;b $(touch pwned) `touch pwned`";
        QTest::newRow("quotes") << "it's \"quoted\".txt";
        QTest::newRow("bytes that are not UTF-8") << ByteFiles::carried(ByteFiles::Latin1Name);
    }
    // The real start: the program gets the file as its one argument, and no
    // shell ever reads it.
    void startProgramWithFileCases()
    {
        QFETCH(QString, name);
        // The desktop's real launcher, so the recorder actually runs and writes what it was given.
        Desktop::setLauncher(Desktop::makeDesktopLauncher());
        const QString file = m_docs + name;
        // Only the first two names exist in docs; the start must succeed for every row all the
        // same.
        QVERIFY(startProgramWithFile(desktop->recorder, file));
        // The recorder runs apart from the test, so the run is awaited rather than checked at
        // once.
        QTRY_COMPARE(desktop->runs().size(), 1);
        // The recorded argument list must be exactly the program and the unchanged path, not split
        // at blanks or quoted.
        QCOMPARE(desktop->runs().first(), (QStringList{desktop->recorder, file}));
        // Neither the working folder nor docs may hold "pwned", which would mean a shell had run
        // the substitutions.
        QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(m_docs + QStringLiteral("pwned")));
    }

    // The "<docs>" placeholder in the launch column is replaced by the docs path at run time.
    // "asked" expects one yes/no box, and "openWith" expects a choice dialog for the file.
    void openLocalSelection_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("launch"); // application id and file, or none
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("openWith");
        QTest::newRow("a file with its program")
            << "my notes.txt" << MsgAnswer::No
            << QStringList{"qftp-recorder.desktop", "<docs>my notes.txt"} << false << false;
        QTest::newRow("no selection opens the folder")
            << "" << MsgAnswer::No << QStringList{"qftp-folders.desktop", "<docs>"} << false
            << false;
        QTest::newRow("no program, the user declines")
            << "doc.pdf" << MsgAnswer::No << QStringList{} << true << false;
        QTest::newRow("no program, the user chooses one")
            << "pic.png" << MsgAnswer::Yes << QStringList{} << true << true;
    }
    void openLocalSelection()
    {
        QFETCH(QString, selected);
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, launch);
        QFETCH(bool, asked);
        QFETCH(bool, openWith);
        // An empty cell clears the selection, which makes Open hand over the folder itself.
        selectLocal(selected.isEmpty() ? QStringList{} : QStringList{selected});
        // Queued for every row; it is consumed only where a box is shown.
        boxes().answers << answer;
        OpenLocalSelection();
        // With no selection the expected launch is the folder viewer's entry with m_docs, trailing
        // "/" included.
        launch.replaceInStrings(QStringLiteral("<docs>"), m_docs);
        QCOMPARE(m_launcher->launches,
                 launch.isEmpty() ? QList<QStringList>{} : QList<QStringList>{launch});
        QCOMPARE(boxes().boxes.size(), asked ? 1 : 0);
        if (asked) {
            // The box joins two texts with CRLF, the reason first and then the question, and has
            // no title.
            QCOMPARE(boxes().boxes[0].text,
                     GetText("MPUB_NOAPP") + QStringLiteral("\r\n") + GetText("MPUB_PROGSEL"));
            QCOMPARE(boxes().boxes[0].buttons, MsgButtons::YesNo);
            QCOMPARE(boxes().boxes[0].title, QString());
        }
        // A declined box or a launched file leaves no choice dialog; only a Yes opens one, for the
        // full path.
        const QList<frmOpenWith *> dialogs = windows<frmOpenWith>();
        QCOMPARE(dialogs.size(), openWith ? 1 : 0);
        if (openWith)
            QCOMPARE(dialogs[0]->file(), m_docs + selected);
    }

    // The desktop's own launcher starts the program of the type with the file,
    // also with a name a lossy decoding would take for another file's.
    void openLocalSelectionStartsTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "my notes.txt";
        QTest::newRow("bytes that are not UTF-8") << ByteFiles::carried(ByteFiles::Latin1Name);
    }
    void openLocalSelectionStartsTheProgram()
    {
        QFETCH(QString, name);
        // Both byte-named files exist in every row, so a launch that decoded the Latin-1 name
        // lossily would name the second file and the recorded path would differ.
        QVERIFY(ByteFiles::writeBytes(QFile::encodeName(m_docs) + ByteFiles::Latin1Name, "x"));
        QVERIFY(ByteFiles::writeBytes(QFile::encodeName(m_docs) + ByteFiles::ReplacementName, "x"));
        // Shown again so the pane lists the two files written after init.
        showLocalFolder(m_docs);
        Desktop::setLauncher(Desktop::makeDesktopLauncher());
        selectLocal({name});
        OpenLocalSelection();
        QTRY_COMPARE(desktop->runs().size(), 1);
        QCOMPARE(desktop->runs().first(), (QStringList{desktop->recorder, m_docs + name}));
        QCOMPARE(boxes().boxes.size(), 0);
    }

    void openWithListsTheTypesPrograms()
    {
        const QString file = m_docs + QStringLiteral("notes.txt");
        // OpenWithDialog shows a dialog that does not block the caller; the test finds it among
        // the widgets.
        OpenWithDialog(file);
        const QList<frmOpenWith *> dialogs = windows<frmOpenWith>();
        QCOMPARE(dialogs.size(), 1);
        frmOpenWith &d = *dialogs[0];
        QVERIFY(d.isVisible());
        QVERIFY(!d.isModal());
        // The type's programs, the default first, then the others by name.
        QCOMPARE(programNames(d),
                 (QStringList{"Recorder", "Second Viewer", "Folder Viewer", "Wrapped Browser"}));
        // The default program is preselected, so Open works without a choice.
        QCOMPARE(d.lstPrograms->currentRow(), 0);
        QCOMPARE(d.lblFile->text(), file);

        // A second file gets a dialog of its own; the first stays.
        OpenWithDialog(m_docs + QStringLiteral("doc.pdf"));
        // Two frmOpenWith widgets exist at once, one per file.
        QCOMPARE(windows<frmOpenWith>().size(), 2);
    }

    // "row" picks the list entry, "starts" is what the recording launcher reports, and "cancel"
    // clicks cmdAbbrechen instead of cmdOeffnen. "launched" is the expected application id, and
    // "closes" says whether the dialog goes away. A failed start is still recorded as a launch.
    void openWithStartsTheChosenProgram_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("launched");
        QTest::addColumn<bool>("closes");
        QTest::newRow("the second program") << 1 << true << false << "qftp-second.desktop" << true;
        QTest::newRow("a program that fails to start")
            << 0 << false << false << "qftp-recorder.desktop" << false;
        QTest::newRow("cancel") << 1 << true << true << "" << true;
    }
    void openWithStartsTheChosenProgram()
    {
        QFETCH(int, row);
        QFETCH(bool, starts);
        QFETCH(bool, cancel);
        QFETCH(QString, launched);
        QFETCH(bool, closes);
        const QString file = m_docs + QStringLiteral("my notes.txt");
        // The recording launcher answers each launch with this result.
        m_launcher->launchResult = starts;
        // QPointer turns null once the dialog is deleted, which is how closing is detected.
        QPointer<frmOpenWith> d = frmOpenWith::showFor(file);
        d->lstPrograms->setCurrentRow(row);
        (cancel ? d->cmdAbbrechen : d->cmdOeffnen)->click();
        const QList<QStringList> expected =
            launched.isEmpty() ? QList<QStringList>{} : QList<QStringList>{{launched, file}};
        QCOMPARE(m_launcher->launches, expected);
        if (closes) {
            // Waited for, since the dialog may be deleted after the click returns.
            QTRY_VERIFY(d.isNull());
            QCOMPARE(boxes().boxes.size(), 0);
        } else {
            // A failed start keeps the dialog open with one exclamation box and no question.
            QVERIFY(!d.isNull() && d->isVisible()); // another program may be chosen
            QCOMPARE(boxes().boxes.size(), 1);
            QCOMPARE(boxes().boxes[0].text, GetText("FRMOPENWITH_FAILED"));
            QCOMPARE(boxes().boxes[0].icon, MsgIcon::Exclamation);
        }
    }

    // A type without a program of its own still offers every installed one.
    void openWithATypeWithoutPrograms()
    {
        const QString file = m_docs + QStringLiteral("doc.pdf");
        frmOpenWith *d = frmOpenWith::showFor(file);
        // Without a default the list is sorted by name. Row 2 is therefore "Second Viewer", whose
        // entry is qftp-second.desktop.
        QCOMPARE(programNames(*d),
                 (QStringList{"Folder Viewer", "Recorder", "Second Viewer", "Wrapped Browser"}));
        QCOMPARE(d->lblPrompt->text(), GetText("FRMOPENWITH_PROMPT"));
        // Open stays enabled even though nothing is preselected here.
        QVERIFY(d->cmdOeffnen->isEnabled());
        d->lstPrograms->setCurrentRow(2);
        d->cmdOeffnen->click();
        QCOMPARE(m_launcher->launches,
                 (QList<QStringList>{{QStringLiteral("qftp-second.desktop"), file}}));
    }

    // The home page starts the browser as the desktop starts it, here
    // through a wrapper ("env VAR=1 program %u"), with the address.
    void homePageStartsTheBrowserThroughItsRecord()
    {
        Desktop::setLauncher(Desktop::makeDesktopLauncher());
        // The About menu's home page item is triggered directly, with no window shown.
        mdiMain::instance().mnuInfoWebHomepage->trigger();
        QTRY_COMPARE(desktop->runs().size(), 1);
        // The record holds only the recorder and the address, so the wrapper's "env VAR=1" part
        // was run by the launcher and not handed to the program.
        QCOMPARE(desktop->runs().first(),
                 (QStringList{desktop->recorder, QStringLiteral(QFTP_HOMEPAGE)}));
        QCOMPARE(boxes().boxes.size(), 0);
    }

    void propertiesFallBackToTheProgramsWindow_data()
    {
        QTest::addColumn<bool>("fileManager");
        QTest::newRow("no file manager answers") << false;
        QTest::newRow("a file manager shows them") << true;
    }
    void propertiesFallBackToTheProgramsWindow()
    {
        QFETCH(bool, fileManager);
        // Sets whether the recording launcher reports that a file manager showed the properties.
        m_launcher->fileManager = fileManager;
        const QString file = m_docs + QStringLiteral("notes.txt");
        ShowFileProperties(file);
        // The request always goes to the desktop first; only when no file manager answers does the
        // program's own frmProperties window appear.
        QCOMPARE(m_launcher->properties, QStringList{file});
        const QList<frmProperties *> shown = windows<frmProperties>();
        QCOMPARE(shown.size(), fileManager ? 0 : 1);
        if (!fileManager) {
            QVERIFY(shown[0]->isVisible());
            QVERIFY(!shown[0]->isModal());
            QCOMPARE(shown[0]->value("FRMPROPERTIES_NAME"), QStringLiteral("notes.txt"));
            // The folder is shown cleaned, without the trailing "/".
            QCOMPARE(shown[0]->value("FRMPROPERTIES_FOLDER"), QDir::cleanPath(m_docs));
        }
    }

    // The pane's toolbar and context menu hand the selected item, or the
    // folder when none is selected, to the desktop.
    void commandsOfThePane_data()
    {
        // A command starting "tlb " names a toolbar button by the rest of the text; any other is
        // the objectName of a QAction in the local context menu. An empty file cell expects the
        // docs folder itself.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("record"); // launch, properties or open with
        QTest::addColumn<QString>("file");
        QTest::newRow("toolbar open") << "tlb open"
                                      << "notes.txt"
                                      << "launch"
                                      << "notes.txt";
        QTest::newRow("menu open") << "mnuOeffnen"
                                   << "notes.txt"
                                   << "launch"
                                   << "notes.txt";
        QTest::newRow("toolbar properties") << "tlb prop"
                                            << "pic.png"
                                            << "properties"
                                            << "pic.png";
        QTest::newRow("toolbar properties of the folder") << "tlb prop"
                                                          << ""
                                                          << "properties"
                                                          << "";
        QTest::newRow("menu properties") << "mnuEigenschaften"
                                         << "doc.pdf"
                                         << "properties"
                                         << "doc.pdf";
        QTest::newRow("menu properties of the folder") << "mnuEigenschaften"
                                                       << ""
                                                       << "properties"
                                                       << "";
        QTest::newRow("menu open with") << "mnuOeffnenMit"
                                        << "notes.txt"
                                        << "open with"
                                        << "notes.txt";
        QTest::newRow("menu open with, no selection") << "mnuOeffnenMit"
                                                      << ""
                                                      << "open with"
                                                      << "";
    }
    void commandsOfThePane()
    {
        QFETCH(QString, command);
        QFETCH(QString, selected);
        QFETCH(QString, record);
        QFETCH(QString, file);
        // A file manager answers, so the properties rows open no window of the program's own.
        m_launcher->fileManager = true;
        selectLocal(selected.isEmpty() ? QStringList{} : QStringList{selected});
        frmPopUpfrmLocal &menu = frmPopUpfrmLocal::instance();
        // "tlb prop" becomes "prop" through mid(4), the button's key in tlbDirOptions.
        if (command.startsWith(QLatin1String("tlb ")))
            frmLocal::instance().tlbDirOptions->click(command.mid(4));
        else
            menu.mnu->findChild<QAction *>(command)->trigger();
        // With no file this is m_docs, ending in "/", the folder the pane shows.
        const QString path = m_docs + file;
        if (record == QLatin1String("launch")) {
            // Open starts the text type's default entry through the launcher with the full path.
            QCOMPARE(m_launcher->launches,
                     (QList<QStringList>{{QStringLiteral("qftp-recorder.desktop"), path}}));
        } else if (record == QLatin1String("properties")) {
            QCOMPARE(m_launcher->properties, QStringList{path});
        } else {
            // Open With with nothing selected still opens its dialog, for the folder.
            const QList<frmOpenWith *> dialogs = windows<frmOpenWith>();
            QCOMPARE(dialogs.size(), 1);
            QCOMPARE(dialogs[0]->file(), path);
        }
    }
};

QTEST_MAIN(TestShellServices)
#include "tst_shellservices.moc"
