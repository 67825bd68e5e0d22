// The editor of the ASCII-extension list: loading the user's or the default
// "ascii.dat", adding, removing, applying and cancelling, and the upload's
// reading of what the editor wrote.

#include "apphelpers.h"
#include "core/asciilist.h"
#include "core/mdatabase.h"
#include "fakedialogs.h"
#include "modal.h"
#include "platform/programfolder.h"
#include "platform/toolbar.h"
#include "platform/ui.h"
#include "shell/frmasciiliste.h"
#include "shell/mdimain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
// Returns the marker "<missing>" instead of bytes when the file cannot be opened, so one QCOMPARE
// can check both content and absence; a file that really held those bytes would read the same.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Creates the parent folders first, so the user's copy can be written before anything has made its
// folder; a failed open records a failure and returns from this helper only, not from the calling
// test.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// Reads the list top to bottom, the order the editor shows and the order Apply writes, which is
// what the expected lists compare against.
QStringList entries(const frmASCIIListe &d)
{
    QStringList list;
    for (int i = 0; i < d.lstASCIIList->count(); ++i)
        list << d.lstASCIIList->item(i)->text();
    return list;
}

// The file Apply writes and load prefers; init checks it lies under the test's home and not in the
// program folder, so writing it never touches the default copy.
QString userCopy()
{
    return ProgramFolder::asciiDatWritePath();
}
// The program folder's copy, read when there is no user copy, as the row "the user's copy before
// the default" shows.
QString defaultCopy()
{
    return ProgramFolder::file(QStringLiteral("ascii.dat"));
}

// Opens the editor through the menu bar's ASCII-list action and runs steps while it is modal;
// notOpenedWhileBusy relies on the result being false when no editor appears.
bool openEditor(const std::function<void(frmASCIIListe &)> &steps)
{
    return whileModal<frmASCIIListe>([] { mdiMain::instance().mnuVerbindungASCIIListe->trigger(); },
                                     steps);
}
} // namespace

class TestAsciiListe : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> m_program;
    // Scripted box answers: inputs feed the input box, answers the yes/no boxes, and boxes records
    // every box shown in order; it is taken from m_program in init and is only valid while that
    // program lives.
    ScriptedDialogs *m_dialogs = nullptr;

private Q_SLOTS:
    // The main window must be shown and exposed before the menu or toolbar can open the editor as
    // a modal child.
    void init()
    {
        m_program = std::make_unique<TestProgram>();
        m_dialogs = m_program->dialogs;
        mdiMain::instance().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
        QVERIFY(!userCopy().startsWith(m_program->folder.path()));
        QVERIFY(userCopy().startsWith(m_program->home.path()));
    }
    void cleanup()
    {
        resetApplication();
        m_program.reset();
    }

    void captions()
    {
        QVERIFY(whileModal<frmASCIIListe>(
            [] { mdiMain::instance().tlbConnect->click(QStringLiteral("ascii")); },
            [](frmASCIIListe &d) {
                QCOMPARE(d.windowTitle(), GetText("FRMASCIILISTE_CAPTION"));
                QCOMPARE(d.lblHilfe->text(), GetText("FRMASCIILISTE_ASCII_HELP"));
                QCOMPARE(d.cmdAdd->text(), GetText("FERMASCIILISTE_ADD"));
                QCOMPARE(d.cmdRemove->text(), GetText("FERMASCIILISTE_REMOVE"));
                QCOMPARE(d.cmdUebernehmen->text(), GetText("FERMASCIILISTE_TAKE"));
                QCOMPARE(d.cmdAbbrechen->text(), GetText("FERMASCIILISTE_CANCEL"));
                QVERIFY(!d.windowTitle().contains(QLatin1String("########")));
                // The shipped default list.
                QVERIFY(entries(d).contains(QStringLiteral("TXT")));
            }));
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("defaultFile"); // "<none>": missing
        QTest::addColumn<QByteArray>("userFile");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two on one line")
            << QByteArray("TXT,HTM\r\n") << QByteArray("<none>") << QStringList{"TXT", "HTM"};
        QTest::newRow("quoted field without its quotes")
            << QByteArray("\"TXT\",PHP\r\nCSS\r\n") << QByteArray("<none>")
            << QStringList{"TXT", "PHP", "CSS"};
        QTest::newRow("a comma inside quotes belongs to the field")
            << QByteArray("\"A,B\",TXT\r\n") << QByteArray("<none>") << QStringList{"A,B", "TXT"};
        QTest::newRow("blanks around fields dropped, kept inside quotes")
            << QByteArray("  TXT , \" HTM\"  ,\tCSS\r\n") << QByteArray("<none>")
            << QStringList{"TXT", " HTM", "CSS"};
        QTest::newRow("text after a closing quote skipped")
            << QByteArray("\"PHP\"x,TXT\r\n") << QByteArray("<none>") << QStringList{"PHP", "TXT"};
        QTest::newRow("an unclosed quote ends at its line")
            << QByteArray("\"PHP,TXT\r\nCSS\r\n") << QByteArray("<none>")
            << QStringList{"PHP,TXT", "CSS"};
        QTest::newRow("empty fields and lines give no entry")
            << QByteArray("\r\n,,\"\"\r\nTXT,\r\n") << QByteArray("<none>") << QStringList{"TXT"};
        QTest::newRow("last line without its end")
            << QByteArray("TXT\r\nHTM") << QByteArray("<none>") << QStringList{"TXT", "HTM"};
        QTest::newRow("lines ended by LF")
            << QByteArray("TXT\nHTM\n") << QByteArray("<none>") << QStringList{"TXT", "HTM"};
        QTest::newRow("the user's copy before the default")
            << QByteArray("TXT\r\n") << QByteArray("PHP\r\n") << QStringList{"PHP"};
        // The default holds TXT yet the expected list is empty: an existing user copy, not its
        // content, decides which file is read.
        QTest::newRow("an empty user copy is a list")
            << QByteArray("TXT\r\n") << QByteArray("") << QStringList();
        QTest::newRow("no file at all")
            << QByteArray("<none>") << QByteArray("<none>") << QStringList();
    }

    // Each row ends with Cancel, then checks the editor is gone and that no message box was shown,
    // not even for malformed lines.
    void load()
    {
        QFETCH(QByteArray, defaultFile);
        QFETCH(QByteArray, userFile);
        QFETCH(QStringList, expected);
        QFile::remove(defaultCopy());
        if (defaultFile != "<none>")
            writeFile(defaultCopy(), defaultFile);
        if (userFile != "<none>")
            writeFile(userCopy(), userFile);
        QVERIFY(openEditor([&](frmASCIIListe &d) {
            QCOMPARE(entries(d), expected);
            d.cmdAbbrechen->click();
        }));
        QVERIFY(!frmASCIIListe::exists());
        QVERIFY(m_dialogs->boxes.isEmpty());
    }

    // Apply writes one entry per line, each ended by CRLF, into the user copy even when the list
    // came from the default copy.
    void twoOnOneLineAreWrittenOnTwoLines()
    {
        writeFile(defaultCopy(), "TXT,HTM\r\n");
        QVERIFY(openEditor([](frmASCIIListe &d) { d.cmdUebernehmen->click(); }));
        QVERIFY(!frmASCIIListe::exists());
        QCOMPARE(readFile(userCopy()), QByteArray("TXT\r\nHTM\r\n"));
        // The program folder's default copy is left alone.
        QCOMPARE(readFile(defaultCopy()), QByteArray("TXT,HTM\r\n"));
    }

    void add_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("new one, upper-cased")
            << QByteArray("TXT\r\n") << "log" << QStringList{"TXT", "LOG"} << false;
        QTest::newRow("lower case of a listed one")
            << QByteArray("TXT\r\n") << "txt" << QStringList{"TXT"} << true;
        // The answer is upper-cased before the duplicate check, so "txt" becomes "TXT", which
        // differs from the hand-written "txt"; it is added and no second box appears.
        QTest::newRow("listed only in lower case by hand")
            << QByteArray("txt\r\n") << "txt" << QStringList{"txt", "TXT"} << false;
        QTest::newRow("leading dot kept")
            << QByteArray("TXT\r\n") << ".log" << QStringList{"TXT", ".LOG"} << false;
        // An empty answer stands for a cancelled input box and leaves the list unchanged; the file
        // is still written with just "TXT\r\n".
        QTest::newRow("cancelled") << QByteArray("TXT\r\n") << "" << QStringList{"TXT"} << false;
        QTest::newRow("into an empty list")
            << QByteArray("") << "ini" << QStringList{"INI"} << false;
    }

    // The input box is always the first recorded box; only a duplicate adds an information box
    // after it, hence one or two boxes.
    void add()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        QFETCH(bool, duplicate);
        writeFile(defaultCopy(), file);
        m_dialogs->inputs << answer;
        QVERIFY(openEditor([&](frmASCIIListe &d) {
            d.cmdAdd->click();
            QCOMPARE(entries(d), expected);
            d.cmdUebernehmen->click();
        }));
        QCOMPARE(m_dialogs->boxes.size(), duplicate ? 2 : 1);
        const RecordedBox &input = m_dialogs->boxes[0];
        QVERIFY(input.input);
        QCOMPARE(input.text, GetText("FRMASCIILISTE_NEWEXT"));
        QCOMPARE(input.title, QString());
        QCOMPARE(input.defaultText, QString());
        if (duplicate) {
            const RecordedBox &box = m_dialogs->boxes[1];
            QCOMPARE(box.text, GetText("FRMASCIILISTE_ENTRYDA"));
            QCOMPARE(box.buttons, MsgButtons::Ok);
            QCOMPARE(box.icon, MsgIcon::Information);
            QCOMPARE(box.title, QString());
        }
        // Builds the expected file from the expected list, e.g. {"TXT", "LOG"} gives
        // "TXT\r\nLOG\r\n", so the check also covers entry order.
        QByteArray written;
        for (const QString &e : expected)
            written += e.toUtf8() + "\r\n";
        QCOMPARE(readFile(userCopy()), written);
    }

    void remove_data()
    {
        // -1 leaves nothing selected, so Remove must ask nothing.
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("expected");
        // Index 1 is "HTM" in the file below, so Yes leaves TXT and PHP.
        QTest::newRow("yes removes it") << 1 << true << QStringList{"TXT", "PHP"};
        QTest::newRow("no keeps it") << 1 << false << QStringList{"TXT", "HTM", "PHP"};
        QTest::newRow("nothing selected") << -1 << true << QStringList{"TXT", "HTM", "PHP"};
    }

    void remove()
    {
        QFETCH(int, selected);
        QFETCH(bool, yes);
        QFETCH(QStringList, expected);
        writeFile(defaultCopy(), "TXT\r\nHTM\r\nPHP\r\n");
        // The answer is queued for every row; in the "nothing selected" row it is never used,
        // which the empty boxes check confirms.
        m_dialogs->answers << (yes ? MsgAnswer::Yes : MsgAnswer::No);
        QVERIFY(openEditor([&](frmASCIIListe &d) {
            // The selection is cleared first so only the row under test is selected when Remove is
            // clicked.
            d.lstASCIIList->clearSelection();
            if (selected >= 0)
                d.lstASCIIList->item(selected)->setSelected(true);
            d.cmdRemove->click();
            QCOMPARE(entries(d), expected);
        }));
        if (selected < 0) {
            QVERIFY(m_dialogs->boxes.isEmpty());
            return;
        }
        QCOMPARE(m_dialogs->boxes.size(), 1);
        const RecordedBox &box = m_dialogs->boxes[0];
        // The confirmation is two text pieces with the entry name between them, padded by one
        // space on each side: " HTM ".
        QCOMPARE(box.text, GetText("FRMASCIILISTE_ENTRYDEL1") + QStringLiteral(" HTM ") +
                               GetText("FRMASCIILISTE_ENTRYDEL2"));
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.title, QString());
    }

    // Removing the only entry and applying must write an empty file rather than delete it, since a
    // missing user copy would bring the default back.
    void applyWithAnEmptyListLeavesAnEmptyFile()
    {
        writeFile(userCopy(), "TXT\r\n");
        m_dialogs->answers << MsgAnswer::Yes;
        QVERIFY(openEditor([](frmASCIIListe &d) {
            d.lstASCIIList->item(0)->setSelected(true);
            d.cmdRemove->click();
            QCOMPARE(d.lstASCIIList->count(), 0);
            d.cmdUebernehmen->click();
        }));
        QVERIFY(QFileInfo::exists(userCopy()));
        QCOMPARE(readFile(userCopy()), QByteArray());
        // An empty user list stays empty; the default does not come back.
        QVERIFY(!IsAsciiFile(QStringLiteral("readme.txt")));
    }

    void cancelKeepsTheFile_data()
    {
        QTest::addColumn<bool>("userCopyExists");
        QTest::newRow("user's copy") << true;
        QTest::newRow("default only") << false;
    }

    // Both rows add LOG and remove the first entry before cancelling; the Yes answer is used by
    // the remove confirmation, and neither file may change.
    void cancelKeepsTheFile()
    {
        QFETCH(bool, userCopyExists);
        if (userCopyExists)
            writeFile(userCopy(), "TXT\r\nHTM\r\n");
        // The default copy is snapshot before the dialog opens so any write to it by Cancel would
        // show.
        const QByteArray before = readFile(defaultCopy());
        m_dialogs->inputs << QStringLiteral("log");
        m_dialogs->answers << MsgAnswer::Yes;
        QVERIFY(openEditor([](frmASCIIListe &d) {
            d.cmdAdd->click();
            d.lstASCIIList->item(0)->setSelected(true);
            d.cmdRemove->click();
            d.cmdAbbrechen->click();
        }));
        QVERIFY(!frmASCIIListe::exists());
        QCOMPARE(readFile(userCopy()),
                 userCopyExists ? QByteArray("TXT\r\nHTM\r\n") : QByteArray("<missing>"));
        QCOMPARE(readFile(defaultCopy()), before);
        // The next opening shows the file again, not the dialog's changes.
        QVERIFY(openEditor(
            [&](frmASCIIListe &d) { QVERIFY(!entries(d).contains(QStringLiteral("LOG"))); }));
    }

    // Apply fails because the user copy's folder path is taken by a plain file; the edit must
    // survive in the open dialog and nothing may replace that file.
    void applyThatCannotWriteSaysSoAndKeepsTheEdits()
    {
        // The user's configuration folder of the program is a plain file, so
        // the list has nowhere to go.
        const QString folder = QFileInfo(userCopy()).absolutePath();
        // writeFile creates the parent folders and then a plain file named like the configuration
        // folder, so Apply's target folder cannot be created.
        writeFile(folder, "not a folder");
        const QByteArray before = readFile(defaultCopy());
        m_dialogs->inputs << QStringLiteral("log");
        QVERIFY(openEditor([&](frmASCIIListe &d) {
            d.cmdAdd->click();
            d.cmdUebernehmen->click();
            // The failure is told and the dialog stays open with the edit.
            QVERIFY(frmASCIIListe::exists());
            // The message text starts with the failure text and a space; what follows is not
            // checked.
            QCOMPARE(m_dialogs->boxes.size(), 2); // the input box, then the message
            QVERIFY(m_dialogs->boxes.last().text.startsWith(GetText("FRMASCIILISTE_WRITEFAILED") +
                                                            QLatin1Char(' ')));
            QVERIFY(entries(d).contains(QStringLiteral("LOG")));
            d.cmdAbbrechen->click();
        }));
        QVERIFY(!frmASCIIListe::exists());
        QCOMPARE(readFile(folder), QByteArray("not a folder"));
        QCOMPARE(readFile(defaultCopy()), before);
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(folder).absolutePath())
                     .entryList({QFileInfo(folder).fileName() + QLatin1Char('*')},
                                QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(folder).fileName()});
    }

    // Before Apply, notes.log is not ASCII; afterwards IsAsciiFile reads the new user copy, where
    // the upper-cased entry "LOG" matches the lower-case extension, and TXT from the former
    // default still counts.
    void uploadReadsWhatTheEditorWrote()
    {
        writeFile(defaultCopy(), "TXT\r\n");
        QVERIFY(!IsAsciiFile(QStringLiteral("notes.log")));
        m_dialogs->inputs << QStringLiteral("log");
        QVERIFY(openEditor([](frmASCIIListe &d) {
            d.cmdAdd->click();
            d.cmdUebernehmen->click();
        }));
        QVERIFY(IsAsciiFile(QStringLiteral("notes.log")));
        QVERIFY(IsAsciiFile(QStringLiteral("readme.txt")));
    }

    // The BusyScope is held for the whole test, so the menu action must open no editor at all.
    void notOpenedWhileBusy()
    {
        BusyScope busy;
        QVERIFY(!openEditor([](frmASCIIListe &) {}));
        QVERIFY(!frmASCIIListe::exists());
    }
};

QTEST_MAIN(TestAsciiListe)
#include "tst_asciiliste.moc"
