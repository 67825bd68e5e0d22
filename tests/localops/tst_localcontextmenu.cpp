// The local pane's context menu on a real temporary home: its items, the
// pop-up, rename, new folder, delete with the tree and path combo rebuilt,
// refresh, and the upload commands' refusals.

#include "../local/localfiles.h"
#include "bytefiles.h"
#include "core/mdatabase.h"
#include "localopshelpers.h"
#include "localpane/frmpopupfrmlocal.h"
#include "localpane/frmuploadals.h"
#include "platform/places.h"
#include "platform/toolbar.h"
#include "platform/treeview.h"
#include "platform/ui.h"

#include <QComboBox>
#include <QMenu>
#include <QTreeView>

#include <sys/stat.h>

using namespace localopstest;

namespace {

frmPopUpfrmLocal &menu()
{
    return frmPopUpfrmLocal::instance();
}

frmLocal &pane()
{
    return frmLocal::instance();
}

QStringList comboEntries()
{
    QStringList entries;
    for (int i = 0; i < pane().cboLocal->count(); ++i)
        entries << pane().cboLocal->itemText(i);
    return entries;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A right click on the item with this name, as the user would give it.
void rightClick(const QString &name)
{
    QTreeView *view = localList()->detailsView();
    const QRect item = view->visualRect(view->model()->index(int(localNames().indexOf(name)), 0));
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, item.center());
}

// Names of the selected rows, in list order.
QStringList selectedNames()
{
    QStringList names;
    for (int i = 0; i < localList()->count(); ++i)
        if (localList()->isSelected(i))
            names << localList()->text(i);
    return names;
}

} // namespace

class TestLocalContextMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    // Holds a.txt, " a.txt" with a leading blank, b.txt and the folder dir, made fresh in init for
    // each test.
    QString m_work; // home/work/, shown in the local pane
    // The log's length once setup is done, so newLines() returns only what the test itself wrote.
    int m_logStart = 0;

    ScriptedDialogs &boxes() { return *m_program->dialogs; }
    QStringList newLines() const { return logSince(m_logStart); }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<Program>();
        // A recording launcher is installed so no command opens a real program; cleanup removes it
        // again.
        installRecordingLauncher();
        m_work = m_program->home() + QStringLiteral("/work/");
        QVERIFY(writeFile(m_work + QStringLiteral("a.txt"), "A"));
        QVERIFY(writeFile(m_work + QStringLiteral(" a.txt"), " A"));
        QVERIFY(writeFile(m_work + QStringLiteral("b.txt"), "B"));
        QVERIFY(QDir().mkpath(m_work + QStringLiteral("dir")));
        showLocalFolder(m_work);
        // The start is taken after showLocalFolder, so the listing's own log lines are not
        // counted.
        m_logStart = int(logLines().size());
    }
    void cleanup()
    {
        Desktop::setLauncher(nullptr);
        m_program.reset();
    }

    void menuItemsAndCaptions()
    {
        struct Item {
            const char *name;
            const char *key; // nullptr: a separator
        };
        // The expected top-level entries in menu order; a submenu is known by its menu's object
        // name, and a null key marks a separator.
        const Item items[] = {
            {"mnuUpload", "FRMPULOC_UPLOAD"},
            {"mnuUploadAls", "FRMPULOC_UPLOADAS"},
            {"mnuTrennlinie1", nullptr},
            {"mnuOeffnen", "FRMPULOC_OPEN"},
            {"mnuOeffnenMit", "FRMPULOC_OPENWITH"},
            {"mnuTrennlinie2", nullptr},
            {"mnuUmbenennen", "FRMPULOC_RENAME"},
            {"mnuTrennlinie3", nullptr},
            {"mnuLoeschen", "FRMPULOC_DELETE"},
            {"mnuTrennlinie4", nullptr},
            {"mnuNeu", "FRMPULOC_NEW"},
            {"mnuTrennlinie5", nullptr},
            {"mnuAktualisieren", "FRMPULOC_REFRESH"},
            {"mnuTrennlinie6", nullptr},
            {"mnuEigenschaften", "FRMPULOC_PROP"},
        };
        const QList<QAction *> actions = menu().mnu->actions();
        // The counts must match, so an added or missing entry fails before the names are compared.
        QCOMPARE(actions.size(), int(std::size(items)));
        for (int i = 0; i < actions.size(); ++i) {
            QAction *a = actions[i];
            const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
            QCOMPARE(name, QLatin1String(items[i].name));
            QCOMPARE(a->isSeparator(), items[i].key == nullptr);
            if (items[i].key)
                QCOMPARE(a->text(), GetText(items[i].key));
        }
        // The "new" submenu holds only the new-folder command.
        QCOMPARE(menu().mnuNeu->actions(), QList<QAction *>{menu().mnuNeuVerzeichnis});
        QCOMPARE(menu().mnuNeuVerzeichnis->text(), GetText("FRMPULOC_NEWFOLDER"));
        // The caption is compared literally, which pins the tests to the German texts.
        QCOMPARE(GetText("FRMPULOC_UPLOADAS"), QStringLiteral("U&pload als ...")); // German
        QVERIFY(!menu().isVisible()); // the window only carries the menu
    }

    void rightButtonPopsTheMenuUp_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << 2;
        QTest::newRow("left") << 1;
    }
    void rightButtonPopsTheMenuUp()
    {
        QFETCH(int, button);
        // Button 2 is the right button; only it creates the popup form and shows the menu, while
        // button 1 creates nothing.
        Q_EMIT pane().lsvDirFile->MouseDown(button);
        QCOMPARE(frmPopUpfrmLocal::exists(), button == 2);
        if (button != 2)
            return;
        QTRY_VERIFY(menu().mnu->isVisible());
        // Upload is the default action of the popped-up menu.
        QCOMPARE(menu().mnu->defaultAction(), menu().mnuUpload);
        menu().mnu->close();
    }

    // The right button makes the item under the pointer the selection
    // before the menu opens; inside a multi-selection it keeps it.
    void rightClickSelectsTheItemUnderThePointer_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("after");
        // A click outside the selection replaces it with the clicked item; a click inside a
        // multi-selection keeps it.
        QTest::newRow("another item selected")
            << QStringList{"a.txt"} << "b.txt" << QStringList{"b.txt"};
        QTest::newRow("nothing selected") << QStringList{} << "dir" << QStringList{"dir"};
        QTest::newRow("inside a multi-selection")
            << QStringList{"a.txt", "b.txt"} << "b.txt" << QStringList{"a.txt", "b.txt"};
        QTest::newRow("outside a multi-selection")
            << QStringList{"a.txt", "b.txt"} << " a.txt" << QStringList{" a.txt"};
    }
    void rightClickSelectsTheItemUnderThePointer()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, clicked);
        QFETCH(QStringList, after);
        selectLocal(selected);
        rightClick(clicked);
        QTRY_VERIFY(menu().mnu->isVisible());
        menu().mnu->close();
        QCOMPARE(selectedNames(), after);
        // In every case the current item is the one clicked, even when the multi-selection stays.
        QCOMPARE(localList()->text(localList()->selectedItem()), clicked);
    }

    // A right click on blank space pops the menu up over the whole list, in
    // every view, and keeps the selection the menu acts on.
    void rightClickOnBlankSpacePopsTheMenuUp_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("selected");
        const QStringList one{QStringLiteral("b.txt")};
        QTest::newRow("large icons") << int(ListView::LargeIcons) << one;
        QTest::newRow("small icons") << int(ListView::SmallIcons) << one;
        QTest::newRow("list") << int(ListView::List) << one;
        QTest::newRow("details") << int(ListView::Details) << one;
        QTest::newRow("details, nothing selected") << int(ListView::Details) << QStringList{};
    }
    void rightClickOnBlankSpacePopsTheMenuUp()
    {
        QFETCH(int, view);
        QFETCH(QStringList, selected);
        localList()->setView(view);
        selectLocal(selected);
        QAbstractItemView *shown = localList()->activeView();
        // A point 3 pixels inside the bottom-right corner of the viewport is checked to hold no
        // item before it is clicked.
        const QPoint blank(shown->viewport()->width() - 3, shown->viewport()->height() - 3);
        QVERIFY(!shown->indexAt(blank).isValid());
        QTest::mousePress(shown->viewport(), Qt::RightButton, Qt::NoModifier, blank);
        QTRY_VERIFY(menu().mnu->isVisible());
        QCOMPARE(menu().mnu->defaultAction(), menu().mnuUpload);
        menu().mnu->close();
        // The selection after the blank click equals the one set before, including none.
        QCOMPARE(selectedNames(), selected);
    }

    void theMenuRenamesTheRightClickedItem()
    {
        // a.txt is selected first so that the rename can be seen to act on the right-clicked b.txt
        // instead.
        selectLocal({QStringLiteral("a.txt")});
        rightClick(QStringLiteral("b.txt"));
        QTRY_VERIFY(menu().mnu->isVisible());
        menu().mnu->close();
        boxes().inputs << QStringLiteral("c.txt");
        menu().mnuUmbenennen_Click();
        // b.txt became c.txt while a.txt is untouched.
        QCOMPARE(folderEntries(m_work), (QStringList{" a.txt", "a.txt", "c.txt", "dir"}));
    }

    void rename_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("result"); // the key of the result line
        QTest::addColumn<QStringList>("after");
        // Names are in QDir's name order, where the leading blank puts " a.txt" before "a.txt".
        const QStringList before{" a.txt", "a.txt", "b.txt", "dir"};
        QTest::newRow("renamed") << "a.txt"
                                 << "c.txt" << false << "FRMPULOC_RENOK"
                                 << QStringList{" a.txt", "b.txt", "c.txt", "dir"};
        QTest::newRow("a name with a leading blank")
            << " a.txt"
            << "d.txt" << false << "FRMPULOC_RENOK"
            << QStringList{"a.txt", "b.txt", "d.txt", "dir"};
        // Renaming a folder, onto an existing name, onto the same name, or with a path in the new
        // name fails and leaves the folder as before.
        QTest::newRow("a folder is refused") << "dir"
                                             << "dir2" << false << "FRMPULOC_RENFAILED" << before;
        QTest::newRow("an existing target is kept")
            << "a.txt"
            << "b.txt" << false << "FRMPULOC_RENFAILED" << before;
        QTest::newRow("the same name") << "a.txt"
                                       << "a.txt" << false << "FRMPULOC_RENFAILED" << before;
        // With a read-only file the rename fails and no second file is left behind.
        QTest::newRow("a read-only file stays, its copy goes")
            << "a.txt"
            << "c.txt" << true << "FRMPULOC_RENFAILED" << before;
        QTest::newRow("no way into another folder")
            << "a.txt"
            << "dir/a.txt" << false << "FRMPULOC_RENFAILED" << before;
        // An empty answer counts as cancel, with its own result line.
        QTest::newRow("cancel") << "a.txt"
                                << "" << false << "FRMPULOC_RENCANCEL" << before;
    }
    void rename()
    {
        QFETCH(QString, selected);
        QFETCH(QString, answer);
        QFETCH(bool, readOnly);
        QFETCH(QString, result);
        QFETCH(QStringList, after);
        const QString old = m_work + selected;
        // The file's modification time is set to 1'300'000'000 so a successful rename can be seen
        // to keep it.
        QVERIFY(LocalFiles::setTime(old, 1'300'000'000));
        if (readOnly)
            QVERIFY(::chmod(QFile::encodeName(old).constData(), 0444) == 0);
        selectLocal({selected});
        boxes().inputs << answer;
        menu().mnuUmbenennen_Click();

        // Exactly one box is shown, the input box, asking for the new name with the old one as its
        // default, no title, at the position inputBoxPositionTwips gives.
        QCOMPARE(boxes().boxes.size(), 1);
        const RecordedBox &box = boxes().boxes[0];
        QVERIFY(box.input);
        QCOMPARE(box.text,
                 GetText("FRMPULOC_NEWNAME") + QLatin1Char(' ') + selected + QStringLiteral(" ?"));
        QCOMPARE(box.defaultText, selected);
        QCOMPARE(box.title, QString());
        int x = 0, y = 0;
        inputBoxPositionTwips(x, y);
        QCOMPARE(QPoint(box.x, box.y), QPoint(x, y));

        const bool ok = result == QLatin1String("FRMPULOC_RENOK");
        // Each rename writes two lines: a black one naming the file, then green on success or red
        // for failure and cancel.
        QCOMPARE(newLines(), (QStringList{
                                 logLine("black", GetText("FRMPULOC_RENAME2") + ' ' + selected),
                                 logLine(ok ? "green" : "red", GetText(result)),
                             }));
        QCOMPARE(folderEntries(m_work), after);
        // b.txt keeps its content even when the answer was its name.
        QCOMPARE(readFile(m_work + QStringLiteral("b.txt")), QByteArray("B"));
        if (ok) {
            const QString renamed = m_work + answer;
            // The renamed file has the old content and modification time and replaces the old name
            // in the list.
            QCOMPARE(readFile(renamed),
                     selected == QLatin1String("a.txt") ? QByteArray("A") : QByteArray(" A"));
            QCOMPARE(QFileInfo(renamed).lastModified().toSecsSinceEpoch(), 1'300'000'000);
            QVERIFY(localNames().contains(answer)); // listed again
            QVERIFY(!localNames().contains(selected));
        }
    }

    // Two names a lossy decoding would show alike: the rename takes the
    // selected row's bytes, and the prompt shows the name.
    void renameTakesTheRowsOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("selected");
        QTest::addColumn<QByteArray>("other");
        QTest::newRow("Latin-1 name") << ByteFiles::Latin1Name << ByteFiles::ReplacementName;
        QTest::newRow("U+FFFD name") << ByteFiles::ReplacementName << ByteFiles::Latin1Name;
    }
    void renameTakesTheRowsOwnBytes()
    {
        using namespace ByteFiles;
        QFETCH(QByteArray, selected);
        QFETCH(QByteArray, other);
        const QByteArray dir = QFile::encodeName(m_work);
        // Both names are written as bytes, and the folder is listed again so the list holds both
        // rows.
        QVERIFY(writeBytes(dir + selected, "selected"));
        QVERIFY(writeBytes(dir + other, "other"));
        showLocalFolder(m_work);
        selectLocal({carried(selected)});
        boxes().inputs << QStringLiteral("c.txt");
        menu().mnuUmbenennen_Click();
        // The prompt shows the selected name with U+FFFD in place of its invalid byte.
        QCOMPARE(boxes().boxes[0].text,
                 GetText("FRMPULOC_NEWNAME") + QStringLiteral(" a\uFFFD.txt ?"));
        QCOMPARE(newLines().last(), logLine("green", GetText("FRMPULOC_RENOK")));
        // Only the selected row's bytes were renamed; the other file keeps its name and content.
        QVERIFY(!present(dir + selected));
        QCOMPARE(readBytes(dir + "c.txt"), QByteArray("selected"));
        QCOMPARE(readBytes(dir + other), QByteArray("other"));
    }

    // The names of the list are those of the folder it shows, also when that
    // folder was typed into the path combo and has no node in the tree.
    void renameWorksInTheListedFolder()
    {
        QVERIFY(writeFile(m_work + QStringLiteral("dir/a.txt"), "inner"));
        // The folder is entered through the combo's edit text and its click handler, not the tree.
        pane().cboLocal->setEditText(m_work + QStringLiteral("dir"));
        pane().cboLocal_Click();
        QCOMPARE(localNames(), QStringList{"a.txt"});
        selectLocal({QStringLiteral("a.txt")});
        boxes().inputs << QStringLiteral("moved.txt");
        menu().mnuUmbenennen_Click();
        // The rename happened inside dir, and work's own a.txt stays with its content.
        QCOMPARE(folderEntries(m_work + QStringLiteral("dir")), QStringList{"moved.txt"});
        QCOMPARE(readFile(m_work + QStringLiteral("a.txt")), QByteArray("A"));
    }

    void oneItemOnly_data()
    {
        // The message column is the key of the one information box expected, empty when none may
        // appear.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("message"); // "" for none
        // The rename refusal has its own key, FRMPOPLOC_ONEFILE, as distinct from the upload
        // commands' keys.
        QTest::newRow("rename, two selected")
            << "rename" << 2 << false << false << "FRMPOPLOC_ONEFILE";
        QTest::newRow("upload as, two selected")
            << "upload as" << 2 << true << false << "FRMPULOC_ONEFILE";
        QTest::newRow("upload as, no connection")
            << "upload as" << 1 << false << false << "FRMPULOC_NOCONN";
        // Without a connection, upload as is refused with NOCONN even when nothing is selected.
        QTest::newRow("upload as, nothing selected, no connection")
            << "upload as" << 0 << false << false << "FRMPULOC_NOCONN";
        QTest::newRow("upload, no connection")
            << "upload" << 1 << false << false << "FRMPULOC_NOCONN";
        // While a transfer runs the commands do nothing at all, not even show a box.
        QTest::newRow("upload as while a transfer runs") << "upload as" << 1 << false << true << "";
        QTest::newRow("rename while a transfer runs") << "rename" << 1 << false << true << "";
    }
    void oneItemOnly()
    {
        QFETCH(QString, command);
        QFETCH(int, selected);
        QFETCH(bool, connected);
        QFETCH(bool, busy);
        QFETCH(QString, message);
        // A handle that is never used: the refusals come before any FTP call.
        if (connected)
            hFtpConnection = 999999;
        // The first n of a.txt and b.txt are selected, none for 0.
        selectLocal(QStringList{"a.txt", "b.txt"}.mid(0, selected));
        {
            // The BusyScope exists only while the command is triggered; for the non-busy rows the
            // pointer stays empty.
            std::unique_ptr<BusyScope> scope(busy ? new BusyScope : nullptr);
            if (command == QLatin1String("rename"))
                menu().mnuUmbenennen->trigger();
            else if (command == QLatin1String("upload as"))
                menu().mnuUploadAls->trigger();
            else
                menu().mnuUpload->trigger();
        }
        // The handle is reset so a later test does not see a connection.
        hFtpConnection = 0;
        // A refusal is an information box with only OK; no upload-as window, log line or change on
        // disk follows in any row.
        QCOMPARE(boxes().boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(boxes().boxes[0].text, GetText(message));
            QCOMPARE(boxes().boxes[0].icon, MsgIcon::Information);
            QCOMPARE(boxes().boxes[0].buttons, MsgButtons::Ok);
            QVERIFY(!boxes().boxes[0].input);
        }
        QVERIFY(!frmUploadAls::exists());
        QCOMPARE(newLines(), QStringList{});
        QCOMPARE(folderEntries(m_work), (QStringList{" a.txt", "a.txt", "b.txt", "dir"}));
    }

    // While an operation runs and yields, the pane's toolbar buttons and keys
    // start nothing, like the menu items that run the same commands.
    void toolbarAndKeysWaitWhileBusy_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new folder button") << "new";
        QTest::newRow("properties button") << "prop";
        QTest::newRow("open button") << "open";
        QTest::newRow("refresh button") << "refresh";
        QTest::newRow("delete button") << "del";
        QTest::newRow("F5 key") << "F5";
        QTest::newRow("Delete key") << "Delete";
    }
    void toolbarAndKeysWaitWhileBusy()
    {
        QFETCH(QString, command);
        // The recording launcher shows whether open or properties started anything.
        RecordingLauncher &launcher = installRecordingLauncher();
        selectLocal({QStringLiteral("a.txt")});
        // later.txt is written after the listing, so a refresh that ran would list it.
        QVERIFY(writeFile(m_work + QStringLiteral("later.txt"), "L"));
        // An input and two Yes answers are queued so that new folder or delete would go ahead if
        // they ran; no box appearing proves they did not.
        boxes().inputs << QStringLiteral("made");
        boxes().answers << MsgAnswer::Yes << MsgAnswer::Yes;
        {
            const BusyScope busy;
            if (command == QLatin1String("F5"))
                QTest::keyClick(localList()->activeView(), Qt::Key_F5);
            else if (command == QLatin1String("Delete"))
                QTest::keyClick(localList()->activeView(), Qt::Key_Delete);
            else
                pane().tlbDirOptions->click(command);
        }
        QCOMPARE(boxes().boxes.size(), 0);
        QVERIFY(launcher.startedNothing());
        QCOMPARE(launcher.properties, QStringList{});
        QCOMPARE(newLines(), QStringList{});
        QCOMPARE(folderEntries(m_work),
                 (QStringList{" a.txt", "a.txt", "b.txt", "dir", "later.txt"}));
        // The list still shows the folder as it was listed, the selection kept.
        QVERIFY(!localNames().contains(QStringLiteral("later.txt")));
        QCOMPARE(selectedNames(), QStringList{"a.txt"});

        // Once the operation has ended the same command works again.
        pane().tlbDirOptions->click(QStringLiteral("refresh"));
        QVERIFY(localNames().contains(QStringLiteral("later.txt")));
    }

    void newFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("made");
        QTest::newRow("made") << "neu" << true;
        QTest::newRow("a folder of that name exists") << "dir" << false;
        QTest::newRow("a file of that name exists") << "a.txt" << false;
        // 300 characters make a name the file system refuses.
        QTest::newRow("a name the file system refuses") << QString(300, QLatin1Char('n')) << false;
        QTest::newRow("inside a folder that is missing") << "missing/neu" << false;
        // Names with a slash are refused whether or not the folder they point into exists, as are
        // "." and "..".
        QTest::newRow("into the parent folder") << "../escaped" << false;
        QTest::newRow("inside a folder that exists") << "dir/neu" << false;
        QTest::newRow("the folder itself") << "." << false;
        QTest::newRow("the parent folder") << ".." << false;
    }
    void newFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, made);
        boxes().inputs << name;
        menu().mnuNeuVerzeichnis_Click();
        QCOMPARE(boxes().boxes.size(), 1);
        QCOMPARE(boxes().boxes[0].text, GetText("FRMPULOC_DIRNAME"));
        QCOMPARE(boxes().boxes[0].defaultText, QString());
        const QString created = m_work + name;
        // One black line with the full path between two texts, then green on success or red on
        // failure.
        QCOMPARE(newLines(),
                 (QStringList{logLine("black", GetText("FRMPUSERVER_DIRNEW1") + ' ' + created +
                                                   ' ' + GetText("FRMPUSERVER_DIRNEW2")),
                              made ? logLine("green", GetText("FRMPULOC_GENOK"))
                                   : logLine("red", GetText("FRMPULOC_GENFAIL"))}));
        const QStringList existing{"dir", ".", ".."};
        // The path is a folder after the command only if one was made, or for "dir", "." and "..",
        // which were folders already.
        QCOMPARE(QFileInfo(created).isDir(), made || existing.contains(name));
        // Nothing is made outside the folder, nor below one of its folders.
        QVERIFY(!QFileInfo::exists(m_program->home() + QStringLiteral("/escaped")));
        QVERIFY(!QFileInfo::exists(m_work + QStringLiteral("dir/neu")));
        if (made) {
            // The tree is read again down to the folder, which is selected and
            // shows the new folder; the list shows it too.
            TreeView *tree = pane().trwPaths;
            // Tree node keys end in a separator, so the new folder is looked up with one added.
            QCOMPARE(tree->selectedNode(), tree->node(m_work));
            QVERIFY(tree->node(m_work)->isExpanded());
            QVERIFY(tree->node(created + QLatin1Char('/')));
            QVERIFY(localNames().contains(name));
        }
    }

    void newFolderCancelled()
    {
        // An empty input cancels: no log line and no new entry.
        boxes().inputs << QString();
        menu().mnuNeuVerzeichnis_Click();
        QCOMPARE(newLines(), QStringList{});
        QCOMPARE(folderEntries(m_work), (QStringList{" a.txt", "a.txt", "b.txt", "dir"}));
    }

    void deleteRebuildsTreeAndCombo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("context menu") << "menu" << MsgAnswer::Yes;
        QTest::newRow("toolbar") << "toolbar" << MsgAnswer::Yes;
        QTest::newRow("the user says No") << "menu" << MsgAnswer::No;
    }
    void deleteRebuildsTreeAndCombo()
    {
        QFETCH(QString, how);
        QFETCH(MsgAnswer, answer);
        // dir gets Gone with a folder inside, kept and Zeta, and the list shows dir.
        const QString del = m_work + QStringLiteral("dir/");
        for (const char *sub : {"Gone/inner", "kept", "Zeta"})
            QVERIFY(QDir().mkpath(del + QLatin1String(sub)));
        showLocalFolder(del);
        // The path combo learns the folders as they are visited.
        for (const char *sub : {"Gone", "kept", "Gone/inner", "Zeta"})
            pane().cboLocal->addItem(del + QLatin1String(sub));
        const QStringList entriesBefore = comboEntries();
        selectLocal({QStringLiteral("Gone")});
        // The answer is for the delete confirmation; Yes deletes Gone with its contents, No keeps
        // everything.
        boxes().answers << answer;
        if (how == QLatin1String("toolbar"))
            pane().tlbDirOptions->click(QStringLiteral("del"));
        else
            menu().mnuLoeschen_Click();

        const bool deleted = answer == MsgAnswer::Yes;
        QCOMPARE(QFileInfo::exists(del + QStringLiteral("Gone")), !deleted);
        TreeView *tree = pane().trwPaths;
        // The tree is read again: Gone's node goes only when deleted, kept stays, and dir is
        // selected, expanded and tagged "*".
        QCOMPARE(tree->node(del + QStringLiteral("Gone/")) == nullptr, deleted);
        QVERIFY(tree->node(del + QStringLiteral("kept/")));
        QCOMPARE(tree->selectedNode(), tree->node(del));
        QVERIFY(tree->node(del)->isExpanded());
        QCOMPARE(TreeView::tag(tree->node(del)), QStringLiteral("*"));
        const QTreeWidgetItem *node = tree->node(del);
        QStringList children;
        for (int i = 0; i < node->childCount(); ++i)
            children << TreeView::text(node->child(i));
        // The children are sorted because only which nodes exist is checked, not their order.
        children.sort();
        QCOMPARE(children,
                 deleted ? QStringList({"Zeta", "kept"}) : QStringList({"Gone", "Zeta", "kept"}));
        QStringList entriesAfter = entriesBefore;
        // Every combo entry containing Gone goes, Gone/inner included, and the others keep their
        // order.
        if (deleted)
            entriesAfter.removeIf(
                [&](const QString &e) { return e.contains(QLatin1String("Gone")); });
        QCOMPARE(comboEntries(), entriesAfter);
    }

    // A folder whose bytes are not UTF-8 stays in the path combo after a
    // delete while it is there, and leaves it when it is the one deleted.
    void deletePrunesByteNamedComboEntriesByTheirPath_data()
    {
        QTest::addColumn<QString>("deleted");
        QTest::newRow("another item deleted") << "a.txt";
        QTest::newRow("the folder itself deleted") << ByteFiles::carried("d\xe9");
    }
    void deletePrunesByteNamedComboEntriesByTheirPath()
    {
        QFETCH(QString, deleted);
        const QString folder = m_work + ByteFiles::carried("d\xe9");
        // The folder is made from raw bytes; its QString comes from carried().
        QVERIFY(::mkdir(QFile::encodeName(m_work) + "d\xe9", 0755) == 0);
        showLocalFolder(folder);
        // Entered through its node, as the user does, then back.
        pane().trwPaths_NodeClick(pane().trwPaths->node(folder + QLatin1Char('/')));
        pane().trwPaths_NodeClick(pane().trwPaths->node(m_work));
        // The combo entry's data is the folder's carried path, and its text shows U+FFFD, so the
        // lookup goes by data.
        const int entry = pane().cboLocal->findData(folder);
        QVERIFY(entry >= 0);
        QCOMPARE(pane().cboLocal->itemText(entry), m_work + QStringLiteral("d\uFFFD"));
        selectLocal({deleted});
        boxes().answers << MsgAnswer::Yes;
        menu().mnuLoeschen_Click();
        QVERIFY(!QFileInfo::exists(m_work + deleted));
        // The entry stays when another item is deleted and leaves only when its own folder is.
        QCOMPARE(pane().cboLocal->findData(folder) >= 0, deleted == QLatin1String("a.txt"));
    }

    // Without a selected tree node the delete works on the place's root: the
    // tree is read again at its first level, and the root the list shows
    // again is the selected node.
    void deleteWithoutATreeNode()
    {
        const QString home = m_program->home() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(home + QStringLiteral("old")));
        // The tree is read from the drive's root and the list shows home, then the tree selection
        // is cleared so no node is selected.
        pane().ReadDrive(pane().drvDrive->Drive());
        pane().ViewFolder(home, QStringLiteral("*.*"));
        pane().trwPaths->clearSelection();
        pane().cboLocal->addItem(home + QStringLiteral("old"));
        QCOMPARE(pane().trwPaths->selectedNode(), nullptr);
        selectLocal({QStringLiteral("old")});
        boxes().answers << MsgAnswer::Yes;
        menu().mnuLoeschen_Click();
        QVERIFY(!QFileInfo::exists(home + QStringLiteral("old")));
        // After the delete the first node is selected, work is still in the tree, old is gone from
        // tree and combo, and the combo still has entries.
        QCOMPARE(pane().trwPaths->selectedNode(), pane().trwPaths->firstNode());
        QVERIFY(pane().trwPaths->node(home + QStringLiteral("work/")));
        QVERIFY(!pane().trwPaths->node(home + QStringLiteral("old/")));
        QVERIFY(!comboEntries().contains(home + QStringLiteral("old")));
        QVERIFY(!comboEntries().isEmpty());
    }

    // The menu's own listing: names by character code, attribute letters
    // without the folder's D.
    void refreshListsWithTheMenusRules()
    {
        // B.txt is added so that case in the sort order can be seen.
        QVERIFY(writeFile(m_work + QStringLiteral("B.txt"), "upper"));
        menu().mnuAktualisieren_Click();
        // dir comes before every file; files follow by character code: the blank, then upper case,
        // then lower case.
        QCOMPARE(localNames(), (QStringList{"dir", " a.txt", "B.txt", "a.txt", "b.txt"}));
        // Column 4 of the folder's row is empty, so no D for directories.
        QCOMPARE(localList()->subItem(0, 4), QString());
        // The menu's own listing holds the five entries just shown.
        QCOMPARE(int(menu().listing().entries().size()), 5);
    }
};

// One QApplication and one run of every test function in the class.
QTEST_MAIN(TestLocalContextMenu)
#include "tst_localcontextmenu.moc"
