// The server pane's context menu against a real server: the menu on the
// right button, rename, new folder, delete with the pruning of the path
// combo, download, download as and refresh.

#include "core/mdatabase.h"
#include "core/serverdelete.h"
#include "platform/ui.h"
#include "serveropshelpers.h"
#include "serverpane/frmpopupfrmserver.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

using namespace serveropstest;

namespace {

// Every test reaches the menu and its actions through the form's shared instance returned here.
frmPopUpfrmServer &popup()
{
    return frmPopUpfrmServer::instance();
}

// Builds a log line as the tests expect it: the colour in brackets, the text looked up by key and,
// only when object is not null, a space and the object. For example, line("black",
// "FRMPUSERVER_RENAMEOF", "f.txt") gives "[black]", then the looked-up text, then " f.txt". A
// default QString is null, so calls without an object get no trailing space.
QString line(const char *colour, const char *key, const QString &object = QString())
{
    QString text = QLatin1Char('[') + QLatin1String(colour) + QLatin1Char(']') + GetText(key);
    if (!object.isNull())
        text += QLatin1Char(' ') + object;
    return text;
}

// A right click on the item with this text, as the user would give it.
void rightClick(const QString &text)
{
    // The item is found in the details view through the row that itemIndex gives for its text, in
    // column 0.
    QTreeView *view = serverList()->detailsView();
    const QRect item = view->visualRect(view->model()->index(itemIndex(text), 0));
    // visualRect is in viewport coordinates, so the press goes to the viewport, at the centre of
    // the item's rectangle, rather than to the view itself.
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, item.center());
}

// Walks the rows from the first, so the list comes back in row order whatever order the items were
// selected in; the data rows' "after" lists rely on that order.
QStringList selectedTexts()
{
    QStringList texts;
    for (int i = 0; i < serverList()->count(); ++i)
        if (serverList()->isSelected(i))
            texts << serverList()->text(i);
    return texts;
}

} // namespace

// init gives each test its own Program, a freshly started FtpTestServer holding the same seeded
// files, and a connection to it; cleanup drops both, so no test sees another's files, log or
// selection.
class TestServerPopup : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    std::unique_ptr<FtpTestServer> m_server;
    // The local folder downloads land in; it ends in a slash so file names can be appended
    // directly.
    QString m_target;
    // The program's scripted dialogs: each box shown is recorded in boxes, and an input box takes
    // its answer from inputs.
    ScriptedDialogs &boxes() { return *m_program->dialogs; }

    // Maps a path on the server to the file the test server keeps for it, so files can be seeded
    // and checked directly on disk.
    QString onServer(const QString &path) const { return m_server->localPath(path); }

private Q_SLOTS:
    // The order matters: the local pane shows the target folder before any download, and the files
    // exist on the server before connecting, so the first listing already holds them. a..b has two
    // dots inside its name for the download-as test, and sub/inner gives newFolder a name that
    // exists already. clearLog at the end leaves only each test's own lines in the log.
    void init()
    {
        m_program = std::make_unique<Program>();
        m_target = m_program->home() + QStringLiteral("/target/");
        QVERIFY(QDir().mkpath(m_target));
        showLocalFolder(m_target);
        m_server = std::make_unique<FtpTestServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        QVERIFY(writeFile(onServer(QStringLiteral("/f.txt")), "contents of f"));
        QVERIFY(writeFile(onServer(QStringLiteral("/g.txt")), "g"));
        QVERIFY(writeFile(onServer(QStringLiteral("/a..b")), "two dots"));
        QVERIFY(QDir().mkpath(onServer(QStringLiteral("/sub/inner"))));
        QVERIFY(connectTo(*m_server));
        clearLog();
    }
    void cleanup()
    {
        // The program, and with it its connection, goes before the server it is connected to.
        m_program.reset();
        m_server.reset();
    }

    void rightButtonPopsTheMenuUp()
    {
        selectOnly(QStringLiteral("f.txt"));
        QTreeView *view = serverList()->detailsView();
        const QRect item = view->visualRect(view->model()->index(itemIndex("f.txt"), 0));
        QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, item.center());
        // QTRY_VERIFY polls, so the menu may appear some time after the press returns.
        QTRY_VERIFY(popup().mnu->isVisible());
        QCOMPARE(popup().mnu->defaultAction(), popup().mnuDownload);
        popup().mnu->hide();
        // Captions from the texts, in the menu's order.
        QStringList captions;
        // Separators read as "-", so the expected list checks the grouping as well as the order.
        for (const QAction *a : popup().mnu->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(
            captions,
            (QStringList{GetText("FRMPUSERVER_DOWNLOAD"), GetText("FRMPUSERVER_DOWNLOADAS"), "-",
                         GetText("FRMPUSERVER_OPEN"), GetText("FRMPUSERVER_OPENWITH"), "-",
                         GetText("FRMPUSERVER_RENAME"), "-", GetText("FRMPUSERVER_DELETE"), "-",
                         GetText("FRMPUSERVER_NEW"), "-", GetText("FRMPUSERVER_REFRESH")}));
        // The new-folder entry belongs to the New submenu, whose own entry is the one in the
        // top-level list above, so it is checked on its own.
        QCOMPARE(popup().mnuNeuVerzeichnis->text(), GetText("FRMPUSERVER_NEWFOLDER"));
        // Only the menu shows; the form that owns it stays hidden.
        QVERIFY(!popup().isVisible());
    }

    // The right button makes the item under the pointer the selection
    // before the menu opens; inside a multi-selection it keeps it.
    void rightClickSelectsTheItemUnderThePointer_data()
    {
        // Each row gives the items selected before the click, the item right-clicked, and the
        // selection expected afterwards, in row order.
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("another item selected")
            << QStringList{"f.txt"} << "g.txt" << QStringList{"g.txt"};
        QTest::newRow("nothing selected") << QStringList{} << "g.txt" << QStringList{"g.txt"};
        QTest::newRow("inside a multi-selection")
            << QStringList{"f.txt", "g.txt"} << "g.txt" << QStringList{"f.txt", "g.txt"};
        // A click on an item outside the selection replaces the whole selection with that item.
        QTest::newRow("outside a multi-selection")
            << QStringList{"f.txt", "g.txt"} << "sub" << QStringList{"sub"};
    }
    void rightClickSelectsTheItemUnderThePointer()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, clicked);
        QFETCH(QStringList, after);
        // The current item is set to the first of the selected ones, or to none with -1, before
        // the selection itself is made.
        serverList()->setSelectedItem(selected.isEmpty() ? -1 : itemIndex(selected.first()));
        selectItems(serverList(), selected);
        rightClick(clicked);
        QTRY_VERIFY(popup().mnu->isVisible());
        popup().mnu->hide();
        QCOMPARE(selectedTexts(), after);
        // In every row, even inside a multi-selection, the clicked item becomes the current item.
        QCOMPARE(serverList()->text(serverList()->selectedItem()), clicked);
    }

    void theMenuDownloadsTheRightClickedItem()
    {
        selectOnly(QStringLiteral("f.txt"));
        // f.txt is selected, but g.txt is clicked, which moves the selection to g.txt.
        rightClick(QStringLiteral("g.txt"));
        QTRY_VERIFY(popup().mnu->isVisible());
        popup().mnu->hide();
        popup().mnuDownload->trigger();
        QCOMPARE(readFile(m_target + QStringLiteral("g.txt")), QByteArray("g"));
        // The earlier selection, f.txt, must not be downloaded.
        QVERIFY(!QFileInfo::exists(m_target + QStringLiteral("f.txt")));
    }

    void noMenuWithoutASelectedItemOrOnTheLeftButton()
    {
        serverList()->setSelectedItem(-1);
        // lsvServer_MouseDown is called directly with a button value: first with no item current,
        // then with f.txt selected and the other value. Neither call may leave the menu showing.
        frmServer::instance().lsvServer_MouseDown(2);
        selectOnly(QStringLiteral("f.txt"));
        frmServer::instance().lsvServer_MouseDown(1);
        // exists() is tested first, so popup() is reached only when the form has been made; a form
        // that was never made has no menu showing.
        QVERIFY(!frmPopUpfrmServer::exists() || !popup().mnu->isVisible());
    }

    // With two items selected the commands that take one item only show
    // the message.
    void twoSelectedShowOnlyTheMessage_data()
    {
        QTest::addColumn<QString>("item");
        // The row values are the object names of the menu's actions, found with findChild below.
        QTest::newRow("rename") << "mnuUmbenennen";
        QTest::newRow("download as") << "mnuDownloadAls";
        QTest::newRow("open") << "mnuOeffnen";
        QTest::newRow("open with") << "mnuOeffnenMit";
    }
    void twoSelectedShowOnlyTheMessage()
    {
        QFETCH(QString, item);
        selectItems(serverList(), {"f.txt", "g.txt"});
        // Cancels the download-as dialog should it open; the test expects that it never does.
        const DownloadAlsHandler dialog([](frmDownloadAls &d) { d.cmdAbbrechen_Click(); });
        popup().findChild<QAction *>(item)->trigger();
        // Exactly one information box with the one-file text, and nothing more: no log line and no
        // file in the target folder.
        QCOMPARE(boxes().boxes.size(), 1);
        QCOMPARE(boxes().boxes[0].text, GetText("FRMPUSERVER_ONEFILE"));
        QCOMPARE(boxes().boxes[0].icon, MsgIcon::Information);
        QVERIFY(!dialog.shown());
        QVERIFY(logLines().isEmpty());
        QVERIFY(treeOf(m_target).isEmpty());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("renamed");
        // The answer typed into the input box. The cancel row answers with an empty string, and
        // the refused row names a file in a folder that was never seeded on the server.
        QTest::newRow("ok") << "new.txt"
                            << "green"
                            << "FRMPUSERVER_RENAMEOK" << true;
        QTest::newRow("cancel") << ""
                                << "red"
                                << "FRMPUSERVER_RENAMECANCEL" << false;
        QTest::newRow("refused by the server") << "missing/new.txt"
                                               << "red"
                                               << "FRMPUSERVER_RENAMEFAILED" << false;
    }
    void rename()
    {
        QFETCH(QString, answer);
        QFETCH(QString, colour);
        QFETCH(QString, key);
        QFETCH(bool, renamed);
        const QString result = line(qPrintable(colour), qPrintable(key));
        selectOnly(QStringLiteral("f.txt"));
        // The answer is queued before the action runs, because the input box takes it while the
        // action is running.
        boxes().inputs << answer;
        popup().mnuUmbenennen->trigger();
        QCOMPARE(boxes().boxes.size(), 1);
        const RecordedBox &box = boxes().boxes[0];
        // The prompt ends with the old name and " ?", and the box offers the old name as its
        // default text, with an empty title.
        QCOMPARE(box.text, GetText("FRMPUSERVER_NEWNAME") + QStringLiteral(" f.txt ?"));
        QCOMPARE(box.defaultText, QStringLiteral("f.txt"));
        QVERIFY(box.title.isEmpty());
        // The box must appear at the position that inputBoxPositionTwips gives, in twips.
        int x = 0, y = 0;
        inputBoxPositionTwips(x, y);
        QCOMPARE(QPoint(box.x, box.y), QPoint(x, y));
        // The rename-of line is written first in every row, even when the input is cancelled, and
        // the result line follows it.
        QCOMPARE(logLines(), (QStringList{line("black", "FRMPUSERVER_RENAMEOF", "f.txt"), result}));
        // On success the file is renamed on the server and the list shows the new name; otherwise
        // f.txt stays, and new.txt appears nowhere.
        QCOMPARE(QFile::exists(onServer(QStringLiteral("/new.txt"))), renamed);
        QCOMPARE(QFile::exists(onServer(QStringLiteral("/f.txt"))), !renamed);
        QCOMPARE(itemTexts().contains(QStringLiteral("new.txt")), renamed);
    }

    void newFolder_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("result"); // colour and key of the result line
        QTest::newRow("made") << "made"
                              << "green FRMPUSERVER_DIROK";
        // "inner" already exists in /sub, the folder the new folder is made in, so the server
        // refuses it.
        QTest::newRow("exists already") << "inner"
                                        << "red FRMPUSERVER_DIRFAILED";
        // Names that would make the folder elsewhere never reach the server.
        QTest::newRow("climbing out") << "../escaped"
                                      << "red FRMPUSERVER_DIRFAILED";
        QTest::newRow("into a sub-folder") << "inner/made"
                                           << "red FRMPUSERVER_DIRFAILED";
        QTest::newRow("the folder itself") << "."
                                           << "red FRMPUSERVER_DIRFAILED";
        QTest::newRow("the parent") << ".."
                                    << "red FRMPUSERVER_DIRFAILED";
        // Cancel answers with an empty string, and no log line at all is written.
        QTest::newRow("cancel") << ""
                                << "";
    }
    void newFolder()
    {
        QFETCH(QString, answer);
        QFETCH(QString, result);
        QStringList lines;
        if (!answer.isEmpty()) {
            // Splits a value such as "green FRMPUSERVER_DIROK" into the colour and the key for
            // line().
            const QStringList r = result.split(QLatin1Char(' '));
            // The announcing line quotes the answer between two looked-up texts.
            lines << QStringLiteral("[black]") + GetText("FRMPUSERVER_DIRNEW1") + QLatin1Char(' ') +
                         answer + QLatin1Char(' ') + GetText("FRMPUSERVER_DIRNEW2")
                  << line(qPrintable(r[0]), qPrintable(r[1]));
        }
        // Makes /sub the server's current folder, where the new folder is made.
        QVERIFY(visit({"/sub"}));
        boxes().inputs << answer;
        popup().mnuNeuVerzeichnis->trigger();
        QCOMPARE(boxes().boxes.size(), 1);
        QCOMPARE(boxes().boxes[0].text, GetText("FRMPUSERVER_FOLDNAME"));
        QVERIFY(boxes().boxes[0].defaultText.isEmpty());
        QCOMPARE(logLines(), lines);
        // Made in the server's current folder, and shown; nothing elsewhere.
        QCOMPARE(QFileInfo(onServer(QStringLiteral("/sub/made"))).isDir(), answer == "made");
        QVERIFY(!QFileInfo::exists(onServer(QStringLiteral("/escaped"))));
        QVERIFY(!QFileInfo::exists(onServer(QStringLiteral("/sub/inner/made"))));
        // Names with a slash or a leading dot are refused before any MKD is sent: "../escaped",
        // "inner/made", "." and "..". Of the answers given, only "made" and "inner" reach the
        // server.
        if (answer.contains(QLatin1Char('/')) || answer.startsWith(QLatin1Char('.')))
            QVERIFY(!m_server->receivedCommand("MKD"));
        QCOMPARE(itemTexts().contains(QStringLiteral("made")), answer == "made");
    }

    // Delete asks nothing, removes the folders that are gone from the
    // combo (keeping the others in their order) and ends in the folder it
    // started in.
    void deletePrunesTheCombo()
    {
        // A folder outside /sub, so the combo keeps an entry that the delete does not touch.
        QVERIFY(QDir().mkpath(onServer(QStringLiteral("/other"))));
        // The visits fill the combo in their order and end in the root, the folder the delete
        // starts from.
        QVERIFY(visit({"/sub", "/sub/inner", "/other", "/"}));
        QCOMPARE(comboEntries(), (QStringList{"/", "/sub", "/sub/inner", "/other"}));
        selectOnly(QStringLiteral("sub"));
        // No confirmation is asked: boxes stays empty.
        popup().mnuLoeschen->trigger();
        QVERIFY(boxes().boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(onServer(QStringLiteral("/sub"))));
        // /sub and /sub/inner are both gone and leave the combo; "/" and "/other" keep their
        // order.
        QCOMPARE(comboEntries(), (QStringList{"/", "/other"}));
        QCOMPARE(FtpCurrentDir(), QStringLiteral("/"));
        QVERIFY(!itemTexts().contains(QStringLiteral("sub")));
        // The hourglass is off again once the delete returns.
        QVERIFY(!Ui::isHourglass());
    }

    void downloadAndRefresh()
    {
        selectOnly(QStringLiteral("f.txt"));
        // The connection handle before the download, to check that the download keeps the same
        // connection.
        const HINTERNET before = hFtpConnection;
        popup().mnuDownload->trigger();
        QCOMPARE(readFile(m_target + QStringLiteral("f.txt")), QByteArray("contents of f"));
        // No reconnect after the context menu's download.
        QCOMPARE(hFtpConnection, before);

        // A file put on the server behind the program's back shows only after the refresh.
        QVERIFY(writeFile(onServer(QStringLiteral("/later.txt")), "later"));
        popup().mnuAktualisieren->trigger();
        QVERIFY(itemTexts().contains(QStringLiteral("later.txt")));
        QVERIFY(!Ui::isHourglass());
    }

    // Download as with ".." or a name holding ".." opens no dialog and
    // says nothing.
    void downloadAsRefusesTwoDots_data()
    {
        QTest::addColumn<QString>("item");
        // ".." is the parent entry in the server list; "a..b" is the seeded file with two dots
        // inside its name.
        QTest::newRow("parent") << "..";
        QTest::newRow("name with two dots") << "a..b";
    }
    void downloadAsRefusesTwoDots()
    {
        QFETCH(QString, item);
        selectOnly(item);
        // Would cancel the dialog if it opened; it must not open.
        const DownloadAlsHandler dialog([](frmDownloadAls &d) { d.cmdAbbrechen_Click(); });
        popup().mnuDownloadAls->trigger();
        QVERIFY(!dialog.shown());
        QVERIFY(boxes().boxes.isEmpty());
        QVERIFY(logLines().isEmpty());
    }

    void downloadAsShowsTheDialog()
    {
        selectOnly(QStringLiteral("f.txt"));
        // Types the new name into the dialog and presses download, as a user would.
        const DownloadAlsHandler dialog([](frmDownloadAls &d) {
            d.txtNeuerName->setText(QStringLiteral("copy.txt"));
            d.cmdDownload->click();
        });
        popup().mnuDownloadAls->trigger();
        QVERIFY(dialog.shown());
        QCOMPARE(readFile(m_target + QStringLiteral("copy.txt")), QByteArray("contents of f"));
        // The file is saved only under the new name.
        QVERIFY(!QFile::exists(m_target + QStringLiteral("f.txt")));
    }
};

QTEST_MAIN(TestServerPopup)
#include "tst_serverpopup.moc"
