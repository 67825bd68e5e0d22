// The local pane on a temporary home folder: its load, the folder tree, the
// current-folder rule, the path combo, the list's keys and double-click, the
// toolbars, the drive list and the new-folder action.

#include "apphelpers.h"
#include "bytefiles.h"
#include "core/mdatabase.h"
#include "fakedialogs.h"
#include "localfiles.h"
#include "localpane/frmlocal.h"
#include "localpanetest.h"
#include "platform/listview.h"
#include "platform/places.h"
#include "platform/toolbar.h"
#include "platform/treeview.h"
#include "platform/ui.h"
#include "shell/frmtransferhistory.h"
#include "shell/mdimain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

using namespace LocalFiles;
using namespace LocalPaneTest;

namespace {

// Row of a name in the pane's list as listNames() returns it, or -1 when the name is not shown.
// The int cast narrows indexOf's size type so results compare directly with plain row numbers such
// as 4.
int listRow(const QString &name)
{
    return int(listNames().indexOf(name));
}

// Returns the keys of the node's direct children in the tree's order, without descending. A null
// node yields an empty list because the loop tests the pointer before it reads childCount.
QStringList childKeys(const QTreeWidgetItem *node)
{
    QStringList keys;
    for (int i = 0; node && i < node->childCount(); ++i)
        keys << TreeView::key(node->child(i));
    return keys;
}

// Two folders that a lossy decoding would show alike ("d\xe9" and
// "d" U+FFFD), each holding one file named after its bytes.
bool makeLookAlikeFolders(const QByteArray &root)
{
    // The POSIX mkdir takes the raw bytes, so the folder name never passes through QString
    // decoding. The file inside is named from the folder's hex bytes, so a listing shows which of
    // the two folders was really opened. The helper stops at the first failure and leaves any
    // folder already made in place.
    for (const QByteArray &folder : {QByteArray("d\xe9"), QByteArray("d\xef\xbf\xbd")})
        if (::mkdir(root + folder, 0755) != 0 ||
            !ByteFiles::writeBytes(root + folder + "/in-" + folder.toHex() + ".txt", "x"))
            return false;
    return true;
}

} // namespace

// Each test gets a fresh home and program folder from init, and cleanup tears them down. Most
// steps call the pane's handlers directly (cboLocal_Click, trwPaths_NodeClick,
// tlbDirOptions_ButtonClick and others); only the F5, Delete and A keys go through
// QTest::keyClick.
class TestLocalPane : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TestProgramFolder> m_program;
    // Not owned. Tests queue answers in inputs before a prompt and read the recorded message boxes
    // afterwards.
    ScriptedDialogs *m_dialogs = nullptr;
    QString m_root; // the home place's root, ending in "/"

    // Builds the absolute path under the home root. The relative part must not start with "/",
    // since m_root already ends in one. Folder keys in the tree end in "/", so callers append it
    // when comparing keys.
    QString home(const QString &relative = QString()) const { return m_root + relative; }
    // Showing the main window is what loads the pane, and tests read the list right after this
    // returns. A failing QVERIFY here only leaves this helper; the calling test goes on with the
    // failure recorded.
    void load()
    {
        mdiMain::instance().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
    }
    // Folders Docs/Inner/Deep, docs, .hidden, empty and the file f.txt.
    void makeHomeTree()
    {
        // Docs and docs differ only in case, which the ordering checks in several tests rely on.
        // .hidden gets a subfolder so that it is not a childless node.
        QVERIFY(makeFolder(home(QStringLiteral("Docs/Inner/Deep"))));
        QVERIFY(makeFolder(home(QStringLiteral("docs"))));
        QVERIFY(makeFolder(home(QStringLiteral(".hidden/sub"))));
        QVERIFY(makeFolder(home(QStringLiteral("empty"))));
        QVERIFY(makeFile(home(QStringLiteral("f.txt"))));
        QVERIFY(makeFile(home(QStringLiteral("Docs/in-docs.txt"))));
    }

private Q_SLOTS:
    // m_root is read after TestHome is made, so it names the home that object sets up. The
    // scripted dialogs are installed last and replace real prompts for the whole test.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_program = std::make_unique<TestProgramFolder>();
        m_root = QDir::homePath() + QLatin1Char('/');
        chooseLanguage();
        m_dialogs = &installScriptedDialogs();
    }
    // The steps run in the reverse order of init: the application is reset while its home and
    // program folder still exist, then both are removed.
    void cleanup()
    {
        resetApplication();
        m_program.reset();
        m_home.reset();
    }

    void loadShowsTheHomePlace()
    {
        makeHomeTree();
        load();
        frmLocal &p = pane();
        // The frame's title, the column count and the header texts all come from the language
        // chosen in init.
        QCOMPARE(p.fraLocal->title(), GetText("FRMLOCAL_MYCOMPUTER"));
        QCOMPARE(p.lsvDirFile->columnCount(), 5);
        const QStringList headers{GetText("FRMLOCAL_FILENAME"), GetText("FRMLOCAL_SIZE"),
                                  GetText("FRMLOCAL_TYP"), GetText("FRMLOCAL_CHANGED"),
                                  GetText("FRMLOCAL_ATTRIBUTE")};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(p.lsvDirFile->columnHeader(c), headers[c]);
        // The toolbar keys are compared as an ordered list, so adding or reordering a button fails
        // here.
        QCOMPARE(p.tlbDirOptions->keys(),
                 (QStringList{QStringLiteral("del"), QStringLiteral("prop"), QStringLiteral("new"),
                              QStringLiteral("open"), QStringLiteral("refresh"),
                              QStringLiteral("upload")}));
        QCOMPARE(p.tlbDirOptions->button(QStringLiteral("upload"))->toolTip(),
                 GetText("FRMLOCAL_UPLOAD"));
        QCOMPARE(p.tlbDirOptions->button(QStringLiteral("del"))->toolTip(),
                 GetText("FRMLOCAL_DELETE"));
        QCOMPARE(p.tlbLocal->keys(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei"),
                                                  QStringLiteral("drei"), QStringLiteral("vier")}));
        QCOMPARE(p.tlbLocal->button(QStringLiteral("vier"))->toolTip(), GetText("FRMLOCAL_DETAIL"));
        QCOMPARE(p.tlbdrvDrive->keys(), QStringList{QStringLiteral("refresh")});
        QCOMPARE(p.drvDrive->Drive(), QDir::homePath());
        // A fresh load starts in the Details view.
        QCOMPARE(p.lsvDirFile->view(), int(ListView::Details));
        // Docs and docs are equal when case is ignored: either may come first.
        QStringList names = listNames();
        // Five names with entries 1 and 2 equal under case folding. Both are then overwritten with
        // "docs", so the comparison holds whichever of Docs or docs came first.
        QVERIFY(names.size() == 5 && names[2].compare(names[1], Qt::CaseInsensitive) == 0);
        names[1] = names[2] = QStringLiteral("docs");
        QCOMPARE(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("docs"),
                                     QStringLiteral("docs"), QStringLiteral("empty"),
                                     QStringLiteral("f.txt")}));
        // The combo's first entry is the home root with its trailing separator.
        QCOMPARE(p.cboLocal->itemText(0), m_root);
        QVERIFY(!Ui::isHourglass());
        // The controls lie inside the window: toolbars and combos above tree and list.
        QVERIFY(p.trwPaths->geometry().top() > p.cboLocal->geometry().bottom());
        QVERIFY(p.lsvDirFile->geometry().left() > p.trwPaths->geometry().right());
        QVERIFY(p.lsvDirFile->geometry().right() <= p.fraLocal->width());
        QVERIFY(p.trwPaths->height() > 50);
    }

    void treeHoldsFoldersOneLevelAhead()
    {
        makeHomeTree();
        load();
        TreeView *tree = pane().trwPaths;
        QTreeWidgetItem *top = tree->firstNode();
        QVERIFY(top);
        QCOMPARE(TreeView::key(top), m_root);
        QCOMPARE(TreeView::text(top), QDir::homePath());
        // The top node is the home place itself, with the trailing "/" as its key and the plain
        // home path as its text.
        QVERIFY(top->isExpanded());
        // Both folders that differ only in case, the hidden one, never the file.
        const QStringList keys = childKeys(top);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()),
                 (QSet<QString>{home(QStringLiteral(".hidden/")), home(QStringLiteral("Docs/")),
                                home(QStringLiteral("docs/")), home(QStringLiteral("empty/"))}));
        // The first and last children are checked one by one, because the middle two (Docs and
        // docs) have no fixed order between them.
        QCOMPARE(childKeys(top).first(), home(QStringLiteral(".hidden/")));
        QCOMPARE(childKeys(top).last(), home(QStringLiteral("empty/")));
        QTreeWidgetItem *docs = tree->node(home(QStringLiteral("Docs/")));
        QCOMPARE(TreeView::text(docs), QStringLiteral("Docs"));
        // The first level knows its children; their children come on expanding.
        QCOMPARE(childKeys(docs), QStringList{home(QStringLiteral("Docs/Inner/"))});
        QCOMPARE(TreeView::tag(docs), QStringLiteral("*"));
        QTreeWidgetItem *inner = tree->node(home(QStringLiteral("Docs/Inner/")));
        // Inner already has the subfolder Deep on disk, yet has no child node: loading reaches
        // only one level below the nodes that are shown.
        QCOMPARE(inner->childCount(), 0);
        QTreeWidgetItem *empty = tree->node(home(QStringLiteral("empty/")));
        QCOMPARE(empty->childCount(), 0);
        // A folder with nothing in it shows no expander.
        QCOMPARE(empty->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

        // Expanding Docs loads the level below Inner.
        docs->setExpanded(true);
        QCOMPARE(childKeys(inner), QStringList{home(QStringLiteral("Docs/Inner/Deep/"))});
        const int nodes = tree->nodeCount();
        // Collapsing and expanding Docs again must leave the node count unchanged, so a second
        // load adds no duplicates.
        docs->setExpanded(false);
        docs->setExpanded(true);
        QCOMPARE(tree->nodeCount(), nodes);
        QVERIFY(!Ui::isHourglass());
    }

    void treeOfThePaneIgnoresCase()
    {
        // The folders are made out of order under sort/. The pane must list them as A, a2, b, C,
        // which is the order when case is ignored; ordering by character code would give A, C, a2,
        // b.
        for (const char *f : {"b", "A", "C", "a2"})
            QVERIFY(makeFolder(home(QStringLiteral("sort/") + QLatin1String(f))));
        load();
        frmLocal &p = pane();
        QTreeWidgetItem *sort = p.trwPaths->node(home(QStringLiteral("sort/")));
        const QStringList names{QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("b"),
                                QStringLiteral("C")};
        QStringList expected;
        for (const QString &n : names)
            expected << home(QStringLiteral("sort/") + n + QLatin1Char('/'));
        QCOMPARE(childKeys(sort), expected);
    }

    void contextMenuTreeCopy()
    {
        QTemporaryDir place;
        for (const char *f : {"b", "A", "C", "a2"})
            QVERIFY(makeFolder(place.filePath(QLatin1String(f))));
        load();
        frmLocal &p = pane();
        TreeView *tree = p.trwPaths;
        // The tree is rebuilt by hand over a place outside home, so the scan below is tested on
        // its own, apart from load.
        tree->clearNodes();
        const QString root = place.path() + QLatin1Char('/');
        tree->addNode(QString(), root, place.path(), 1, 1);
        // The path ends in a doubled separator, yet the expected keys have a single one.
        // FolderOrder::ByCode puts upper case first, giving A, C, a2, b.
        p.GetFilestrwPaths(place.path() + QLatin1String("//"), FolderOrder::ByCode);
        QStringList expected;
        for (const char *n : {"A", "C", "a2", "b"})
            expected << root + QLatin1String(n) + QLatin1Char('/');
        QCOMPARE(childKeys(tree->firstNode()), expected);
        // A second scan adds nothing twice.
        p.GetFilestrwPaths(root, FolderOrder::IgnoreCase);
        QCOMPARE(tree->nodeCount(), 5);
    }

    void currentFolder()
    {
        makeHomeTree();
        load();
        frmLocal &p = pane();
        // The listed root's node is the selected one.
        QCOMPARE(p.trwPaths->selectedNode(), p.trwPaths->firstNode());
        QCOMPARE(currentLocalFolder(), m_root);
        // While a node is selected, the DrivePlace choice also returns that node's folder.
        QCOMPARE(currentLocalFolder(NoNodeFolder::DrivePlace), m_root);
        p.trwPaths->firstNode()->child(1)->setExpanded(true);
        // Inner can be selected by key without further loading, because first-level nodes already
        // hold their children.
        p.trwPaths->selectNode(p.trwPaths->node(home(QStringLiteral("Docs/Inner/"))));
        QCOMPARE(currentLocalFolder(), home(QStringLiteral("Docs/Inner/")));
        p.trwPaths->selectNode(p.trwPaths->firstNode());
        QCOMPARE(currentLocalFolder(), m_root);

        // The root place: no doubled separator after "/".
        p.ReadDrive(QStringLiteral("/"));
        QCOMPARE(TreeView::text(p.trwPaths->firstNode()), QStringLiteral("/"));
        QCOMPARE(currentLocalFolder(), QStringLiteral("/"));
        // This step needs a /tmp folder on the machine that runs the tests.
        QTreeWidgetItem *tmp = p.trwPaths->node(QStringLiteral("/tmp/"));
        QVERIFY(tmp);
        p.trwPaths->selectNode(tmp);
        QCOMPARE(currentLocalFolder(), QStringLiteral("/tmp/"));
        // Without a node, the drive list's place is the fallback of some callers.
        p.trwPaths->clearSelection();
        QCOMPARE(currentLocalFolder(), QStringLiteral("/"));
        QCOMPARE(currentLocalFolder(NoNodeFolder::DrivePlace), m_root);
    }

    void pathComboChoosesNodesAndLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selectedKey");
        QTest::addColumn<QStringList>("listed");
        // Texts are relative to home, and an empty text means the home root itself. Only Docs and
        // f.txt exist in these rows, so the root listing holds exactly those two names.
        QTest::newRow("the root selects the top node")
            << QString() << QString()
            << QStringList{QStringLiteral("Docs"), QStringLiteral("f.txt")};
        QTest::newRow("a folder without its closing separator")
            << QStringLiteral("Docs") << QStringLiteral("Docs/")
            << QStringList{QStringLiteral("Inner"), QStringLiteral("in-docs.txt")};
        // Deep lies two levels down and has no node after load. Choosing it through the combo must
        // create that node.
        QTest::newRow("a folder not loaded into the tree yet gets its node")
            << QStringLiteral("Docs/Inner/Deep/") << QStringLiteral("Docs/Inner/Deep/")
            << QStringList{QStringLiteral("x.txt")};
    }
    void pathComboChoosesNodesAndLists()
    {
        QFETCH(QString, text);
        QFETCH(QString, selectedKey);
        QFETCH(QStringList, listed);
        QVERIFY(makeFolder(home(QStringLiteral("Docs/Inner/Deep"))));
        QVERIFY(makeFile(home(QStringLiteral("Docs/in-docs.txt"))));
        QVERIFY(makeFile(home(QStringLiteral("Docs/Inner/Deep/x.txt"))));
        QVERIFY(makeFile(home(QStringLiteral("f.txt"))));
        load();
        frmLocal &p = pane();
        // Setting the edit text and then calling cboLocal_Click is how a typed path is confirmed.
        p.cboLocal->setEditText(home(text));
        p.cboLocal_Click();
        QCOMPARE(listNames(), listed);
        QTreeWidgetItem *selected = p.trwPaths->selectedNode();
        QCOMPARE(TreeView::key(selected), home(selectedKey));
        // The chosen node must also be expanded, not just selected.
        QVERIFY(selected->isExpanded());
        QCOMPARE(currentLocalFolder(), home(selectedKey));
        QVERIFY(!Ui::isHourglass());
    }

    // Folders made, renamed or removed from outside while a folder is shown:
    // each way of listing it again brings the tree's level below it in step
    // with the list, in the tree's order, one level ahead where it is open.
    void relistingBringsTheTreeInStep_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("F5") << "F5";
        QTest::newRow("toolbar refresh") << "toolbar";
        QTest::newRow("click on the shown folder's node") << "node";
    }
    void relistingBringsTheTreeInStep()
    {
        QFETCH(QString, how);
        for (const char *f : {"b", "d/inner", "old"})
            QVERIFY(makeFolder(home(QStringLiteral("work/") + QLatin1String(f))));
        load();
        frmLocal &p = pane();
        // work is revealed in the tree and listed, then expanded, so its level and the level below
        // it are loaded before the disk changes.
        p.revealFolder(home(QStringLiteral("work/")), FolderOrder::IgnoreCase);
        p.ViewFolder(home(QStringLiteral("work/")), QStringLiteral("*.*"));
        QTreeWidgetItem *work = p.trwPaths->node(home(QStringLiteral("work/")));
        QVERIFY(work);
        work->setExpanded(true);
        // The changes made from outside are a new A holding sub, a new c, and old renamed to E.
        // The folder d/inner is left as it was.
        QVERIFY(makeFolder(home(QStringLiteral("work/A/sub"))));
        QVERIFY(makeFolder(home(QStringLiteral("work/c"))));
        QVERIFY(QDir().rename(home(QStringLiteral("work/old")), home(QStringLiteral("work/E"))));

        if (how == QLatin1String("F5"))
            QTest::keyClick(p.lsvDirFile->activeView(), Qt::Key_F5);
        else if (how == QLatin1String("toolbar"))
            p.tlbDirOptions_ButtonClick(QStringLiteral("refresh"));
        else
            p.trwPaths_NodeClick(work);

        // The list uses case-ignoring order: A, b, c, d, E.
        QCOMPARE(listNames(), (QStringList{"A", "b", "c", "d", "E"}));
        QStringList expected;
        for (const char *f : {"A/", "b/", "c/", "d/", "E/"})
            expected << home(QStringLiteral("work/") + QLatin1String(f));
        // The tree's children of work must match the list exactly: old is gone and the new folders
        // appear in the same order.
        QCOMPARE(childKeys(work), expected);
        // Because work is open, the new folder A gets its own child node sub.
        QCOMPARE(childKeys(p.trwPaths->node(home(QStringLiteral("work/A/")))),
                 QStringList{home(QStringLiteral("work/A/sub/"))});
        // Relisting keeps work selected, whichever of the three ways was used.
        QCOMPARE(p.trwPaths->selectedNode(), work);
        QVERIFY(!Ui::isHourglass());
    }

    // A shown folder removed from outside, then revealed again (as a finished
    // download does with its target): the tree selects the nearest folder
    // that is still there, the one the list shows, and the commands that
    // take the tree's folder act on it.
    void revealingAGoneFolderSelectsTheListedOne_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("new folder") << "new";
    }
    void revealingAGoneFolderSelectsTheListedOne()
    {
        QFETCH(QString, command);
        QVERIFY(makeFolder(home(QStringLiteral("work/gone/deeper"))));
        QVERIFY(makeFile(home(QStringLiteral("work/w.txt"))));
        load();
        frmLocal &p = pane();
        const QString gone = home(QStringLiteral("work/gone/deeper/"));
        // The deep folder is revealed and listed first, then its parent gone is removed from disk.
        p.revealFolder(gone, FolderOrder::IgnoreCase);
        p.ViewFolder(gone, QStringLiteral("*.*"));
        QVERIFY(QDir(home(QStringLiteral("work/gone"))).removeRecursively());

        // Listing and revealing the removed folder must fall back to work, the nearest folder that
        // still exists. The list and the tree must agree on it.
        p.ViewFolder(gone, QStringLiteral("*.*"));
        p.revealFolder(gone, FolderOrder::IgnoreCase);

        const QString work = home(QStringLiteral("work/"));
        QCOMPARE(p.listedFolder(), work);
        QCOMPARE(currentLocalFolder(), work);
        QVERIFY(p.trwPaths->selectedNode());
        QCOMPARE(TreeView::key(p.trwPaths->selectedNode()), work);
        // A name is queued for both rows, so that the new-folder command has one to take.
        m_dialogs->inputs << QStringLiteral("made");
        p.tlbDirOptions_ButtonClick(command);
        QCOMPARE(p.listedFolder(), work);
        QCOMPARE(currentLocalFolder(), work);
        if (command == QLatin1String("new")) {
            QVERIFY(QFileInfo(home(QStringLiteral("work/made"))).isDir());
            // The folder must be made in work, the folder the tree selects, and not in the home
            // root.
            QVERIFY(!QFileInfo::exists(home(QStringLiteral("made"))));
        }
        QVERIFY(listNames().contains(QStringLiteral("w.txt")));
    }

    void keysOfTheList()
    {
        QVERIFY(makeFile(home(QStringLiteral("a.txt"))));
        load();
        frmLocal &p = pane();
        QCOMPARE(listNames(), QStringList{QStringLiteral("a.txt")});
        QVERIFY(makeFile(home(QStringLiteral("b.txt"))));
        QWidget *view = p.lsvDirFile->activeView();
        // F5 relists the folder, picking up b.txt, which was made after load.
        QTest::keyClick(view, Qt::Key_F5);
        QCOMPARE(listNames(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

        // Delete asks before anything is touched; the script answers No.
        p.lsvDirFile->setSelectedItem(listRow(QStringLiteral("b.txt")));
        QTest::keyClick(view, Qt::Key_Delete);
        // Exactly one Yes/No box is shown, and its text names the selected file. With the answer
        // No, the file stays on disk.
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QCOMPARE(m_dialogs->boxes[0].buttons, MsgButtons::YesNo);
        QVERIFY(m_dialogs->boxes[0].text.contains(QStringLiteral("b.txt")));
        QVERIFY(QFileInfo::exists(home(QStringLiteral("b.txt"))));
        // A plain letter key shows no further box, so only Delete leads to the question.
        QTest::keyClick(view, Qt::Key_A);
        QCOMPARE(m_dialogs->boxes.size(), 1);
    }

    void doubleClickOpensFoldersOnly()
    {
        makeHomeTree();
        load();
        frmLocal &p = pane();
        p.lsvDirFile->setSelectedItem(listRow(QStringLiteral("f.txt")));
        // Double-clicking a file leaves the listing as it was; f.txt is still in row 4.
        p.lsvDirFile_DblClick();
        QCOMPARE(listRow(QStringLiteral("f.txt")), 4);

        p.lsvDirFile->setSelectedItem(listRow(QStringLiteral("Docs")));
        p.lsvDirFile_DblClick();
        QCOMPARE(listNames(),
                 (QStringList{QStringLiteral("Inner"), QStringLiteral("in-docs.txt")}));
        QCOMPARE(TreeView::key(p.trwPaths->selectedNode()), home(QStringLiteral("Docs/")));
        // The combo shows the folder without its closing separator, while currentLocalFolder keeps
        // the separator.
        QCOMPARE(p.cboLocal->currentText(), home(QStringLiteral("Docs")));
        QCOMPARE(currentLocalFolder(), home(QStringLiteral("Docs/")));

        // And one level further down, from the folder the tree now shows.
        p.lsvDirFile->setSelectedItem(listRow(QStringLiteral("Inner")));
        p.lsvDirFile_DblClick();
        // The second double-click starts from Docs, the folder now shown, so Inner lists only
        // Deep.
        QCOMPARE(listNames(), QStringList{QStringLiteral("Deep")});
        QCOMPARE(currentLocalFolder(), home(QStringLiteral("Docs/Inner/")));
        QVERIFY(!Ui::isHourglass());
    }

    void nodeClickListsTheFolder()
    {
        makeHomeTree();
        load();
        frmLocal &p = pane();
        // The lower-case docs is empty, so its listing is empty as well.
        QTreeWidgetItem *docs = p.trwPaths->node(home(QStringLiteral("docs/")));
        p.trwPaths->selectNode(docs);
        p.trwPaths_NodeClick(docs);
        QCOMPARE(listNames(), QStringList{});
        QCOMPARE(p.cboLocal->currentText(), home(QStringLiteral("docs")));
        QTreeWidgetItem *top = p.trwPaths->firstNode();
        p.trwPaths->selectNode(top);
        p.trwPaths_NodeClick(top);
        QCOMPARE(p.cboLocal->currentText(), m_root);
        // Two entries: the home root and docs. Clicking the root again adds no second root entry.
        QCOMPARE(p.cboLocal->count(), 2); // the root entry was there already
        QCOMPARE(listRow(QStringLiteral("f.txt")), 4);
    }

    // A folder whose name is not valid UTF-8 shows U+FFFD in the tree and
    // keeps its bytes: clicking it lists that folder, not the folder a
    // lossy decoding would name, and a new folder goes inside it.
    void byteNamedFolderInTheTree()
    {
        using namespace ByteFiles;
        // encodeName gives the root as bytes, so the raw folder names can be appended to it.
        const QByteArray root = QFile::encodeName(m_root);
        QVERIFY(makeLookAlikeFolders(root));
        load();
        frmLocal &p = pane();
        // The node's key is built with ByteFiles::carried from the raw bytes, not from the text
        // the tree shows.
        const QString folder = m_root + carried("d\xe9") + QLatin1Char('/');
        QTreeWidgetItem *node = p.trwPaths->node(folder);
        QVERIFY(node);
        // The shown text replaces the invalid byte with U+FFFD.
        QCOMPARE(node->text(0), QStringLiteral("d\uFFFD"));
        p.trwPaths->selectNode(node);
        p.trwPaths_NodeClick(node);
        QCOMPARE(currentLocalFolder(), folder);
        // The listing must show the file that makeLookAlikeFolders put in the first folder, not
        // the look-alike's file.
        QCOMPARE(listNames(), QStringList{QStringLiteral("in-64e9.txt")});
        m_dialogs->inputs << QStringLiteral("Neu");
        p.tlbDirOptions->click(QStringLiteral("new"));
        // present checks the byte path, so the new folder must sit in the first folder and not in
        // its look-alike.
        QVERIFY(present(root + "d\xe9/Neu"));
        QVERIFY(!present(root + "d\xef\xbf\xbd/Neu"));
    }

    // The path combo shows such a folder with U+FFFD, as the tree does; its
    // entry, chosen again or confirmed as shown, still lists that folder and
    // not its look-alike.
    void byteNamedFolderInTheCombo_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("tree click, then Enter") << "tree";
        QTest::newRow("double-click, then the entry picked") << "double click";
    }
    void byteNamedFolderInTheCombo()
    {
        QFETCH(QString, way);
        using namespace ByteFiles;
        const QByteArray root = QFile::encodeName(m_root);
        QVERIFY(makeLookAlikeFolders(root));
        load();
        frmLocal &p = pane();
        const QString folder = m_root + carried("d\xe9") + QLatin1Char('/');
        // This text is exactly the valid name of the look-alike folder. Both ways below must still
        // lead to the byte-named folder and not to the folder this text names literally.
        const QString shownEntry = m_root + QStringLiteral("d\uFFFD");
        if (way == QLatin1String("tree")) {
            QTreeWidgetItem *node = p.trwPaths->node(folder);
            QVERIFY(node);
            p.trwPaths->selectNode(node);
            p.trwPaths_NodeClick(node);
        } else {
            // The list row is found by the carried name, the same form the list keeps for it.
            p.lsvDirFile->setSelectedItem(listRow(carried("d\xe9")));
            p.lsvDirFile_DblClick();
        }
        QCOMPARE(p.cboLocal->currentText(), shownEntry);
        // Both the edit text and the selected entry show the U+FFFD form.
        QCOMPARE(p.cboLocal->itemText(p.cboLocal->currentIndex()), shownEntry);
        // Away to the root and back through the combo.
        p.trwPaths_NodeClick(p.trwPaths->firstNode());
        if (way == QLatin1String("tree")) {
            // The tree row types the shown text and confirms it; the other row picks the existing
            // entry by its index.
            p.cboLocal->setEditText(shownEntry);
        } else {
            const int entry = p.cboLocal->findText(shownEntry);
            QVERIFY(entry >= 0);
            p.cboLocal->setCurrentIndex(entry);
        }
        p.cboLocal_Click();
        QCOMPARE(currentLocalFolder(), folder);
        QCOMPARE(listNames(), QStringList{QStringLiteral("in-64e9.txt")});
    }

    void toolbarButtons()
    {
        makeHomeTree();
        load();
        frmLocal &p = pane();
        // The keys are given in mixed case on purpose: matching ignores case, and views 0 to 3
        // follow eins to Vier.
        const QList<std::pair<QString, int>> views{{QStringLiteral("eins"), 0},
                                                   {QStringLiteral("ZWEI"), 1},
                                                   {QStringLiteral("drei"), 2},
                                                   {QStringLiteral("Vier"), 3}};
        for (const auto &[key, view] : views) {
            p.tlbLocal_ButtonClick(key);
            QCOMPARE(p.lsvDirFile->view(), view);
        }
        // A key the toolbar does not know leaves the view at 3.
        p.tlbLocal_ButtonClick(QStringLiteral("fuenf"));
        QCOMPARE(p.lsvDirFile->view(), 3);

        QVERIFY(makeFile(home(QStringLiteral("new.txt"))));
        p.tlbDirOptions->click(QStringLiteral("refresh"));
        QVERIFY(listRow(QStringLiteral("new.txt")) >= 0);
        // "open" and "prop" hand files to the desktop; they are tested with a
        // desktop of the test's own in tests/localops.
        p.tlbDirOptions->click(QStringLiteral("unknown"));
        QCOMPARE(m_dialogs->boxes.size(), 0);
        // Upload without a connection says so and sends nothing.
        p.tlbDirOptions->click(QStringLiteral("upload"));
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QCOMPARE(m_dialogs->boxes.last().text, GetText("FRMSERVER_NOCONNECTION"));
        p.lsvDirFile->setSelectedItem(listRow(QStringLiteral("new.txt")));
        p.tlbDirOptions_ButtonClick(QStringLiteral("DEL")); // keys are compared ignoring case
        QCOMPARE(m_dialogs->boxes.size(), 2);               // the delete asks; the script says No
        QVERIFY(QFileInfo::exists(home(QStringLiteral("new.txt"))));
        // Refreshing the drive list keeps the home place selected.
        p.tlbdrvDrive->click(QStringLiteral("refresh"));
        QCOMPARE(p.drvDrive->Drive(), QDir::homePath());
    }

    void driveChange()
    {
        QTemporaryDir other;
        QVERIFY(makeFolder(other.filePath(QStringLiteral("there"))));
        QVERIFY(makeFile(other.filePath(QStringLiteral("x.txt"))));
        makeHomeTree();
        load();
        frmLocal &p = pane();
        const QString missing = home(QStringLiteral("unplugged"));
        // The middle place does not exist on disk; the third one does.
        p.drvDrive->setPlaces({QDir::homePath(), missing, other.path()});

        p.drvDrive->setCurrentIndex(1);
        // Choosing the place that does not exist shows one exclamation box whose text is assembled
        // from two language strings around the path. The drive list goes back to home, and the
        // tree and list stay unchanged.
        p.drvDrive_Change();
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QCOMPARE(m_dialogs->boxes[0].text, GetText("FRMLOCAL_INSERTDEVICE") + QLatin1Char(' ') +
                                               missing + GetText("FRMLOCAL_INTO"));
        QCOMPARE(m_dialogs->boxes[0].icon, MsgIcon::Exclamation);
        QCOMPARE(p.drvDrive->Drive(), QDir::homePath());
        QCOMPARE(TreeView::key(p.trwPaths->firstNode()), m_root);
        QCOMPARE(listRow(QStringLiteral("f.txt")), 4);

        p.drvDrive->setCurrentIndex(2);
        p.drvDrive_Change();
        // A place that exists shows no further box. The tree, the combo (reset to a single entry)
        // and the list all move to that place.
        QCOMPARE(m_dialogs->boxes.size(), 1);
        const QString root = other.path() + QLatin1Char('/');
        QCOMPARE(TreeView::key(p.trwPaths->firstNode()), root);
        QCOMPARE(childKeys(p.trwPaths->firstNode()), QStringList{root + QLatin1String("there/")});
        QCOMPARE(p.cboLocal->count(), 1);
        QCOMPARE(p.cboLocal->itemText(0), root);
        QCOMPARE(listNames(), (QStringList{QStringLiteral("there"), QStringLiteral("x.txt")}));
        QCOMPARE(p.trwPaths->selectedNode(), p.trwPaths->firstNode());
        // Moves the process's working directory out of other, which is removed when the test
        // returns.
        QDir::setCurrent(QDir::tempPath());
    }

    void newFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("made");
        QTest::newRow("made") << QStringLiteral("Neu") << true;
        // Inner already exists inside Docs, and in-docs.txt is a file there, so both names are
        // refused.
        QTest::newRow("a name that exists") << QStringLiteral("Inner") << false;
        QTest::newRow("a file of that name exists") << QStringLiteral("in-docs.txt") << false;
        // The missing parent makes the creation fail rather than build the intermediate folders.
        QTest::newRow("a creation the file system refuses")
            << QStringLiteral("missing/deeper") << false;
        // Each remaining name would leave Docs, go below a subfolder of Docs, or name Docs or its
        // parent, and all of them are refused.
        QTest::newRow("into the parent folder") << QStringLiteral("../escaped") << false;
        QTest::newRow("inside a folder that exists") << QStringLiteral("Inner/deeper") << false;
        QTest::newRow("the folder itself") << QStringLiteral(".") << false;
        QTest::newRow("the parent folder") << QStringLiteral("..") << false;
    }
    void newFolder()
    {
        QFETCH(QString, name);
        QFETCH(bool, made);
        makeHomeTree();
        load();
        frmLocal &p = pane();
        // Docs is selected and expanded so that the new folder must appear as a child node of
        // Docs.
        p.trwPaths->selectNode(p.trwPaths->node(home(QStringLiteral("Docs/"))));
        p.trwPaths->node(home(QStringLiteral("Docs/")))->setExpanded(true);
        // The log is counted first, so only the lines this command writes are checked.
        const int linesBefore = int(logLines().size());
        m_dialogs->inputs << name;
        p.tlbDirOptions->click(QStringLiteral("new"));
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QVERIFY(m_dialogs->boxes[0].input);
        QCOMPARE(m_dialogs->boxes[0].text, GetText("FRMPULOC_DIRNAME"));

        const auto lines = logLines().mid(linesBefore);
        // Each try writes two lines: first the intent, which names the full target path, then the
        // result. Success is shown in green (0, 200, 0) and failure in red (200, 0, 0).
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].first, GetText("FRMPUSERVER_DIRNEW1") + QLatin1Char(' ') +
                                     home(QStringLiteral("Docs/")) + name + QLatin1Char(' ') +
                                     GetText("FRMPUSERVER_DIRNEW2"));
        QCOMPARE(lines[1].first, GetText(made ? "FRMPULOC_GENOK" : "FRMPULOC_GENFAIL"));
        QCOMPARE(lines[1].second, made ? QColor(0, 200, 0) : QColor(200, 0, 0));
        if (made) {
            QVERIFY(QFileInfo(home(QStringLiteral("Docs/Neu"))).isDir());
            QVERIFY(p.trwPaths->node(home(QStringLiteral("Docs/Neu/"))));
            // Making a folder keeps Docs selected and adds the new name to the list.
            QCOMPARE(TreeView::key(p.trwPaths->selectedNode()), home(QStringLiteral("Docs/")));
            QVERIFY(listRow(QStringLiteral("Neu")) >= 0);
        }
        // These checks run for every row, so a refused name must leave nothing behind, not even
        // part of a path.
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("Docs/missing"))));
        // Nothing is made outside the folder, nor below one of its folders.
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("escaped"))));
        QVERIFY(!QFileInfo::exists(home(QStringLiteral("Docs/Inner/deeper"))));
        QVERIFY(!Ui::isHourglass());
    }

    void newFolderCancelled()
    {
        // No input is queued, so the prompt ends without a name. The log must gain no lines.
        load();
        const int linesBefore = int(logLines().size());
        pane().tlbDirOptions->click(QStringLiteral("new"));
        QCOMPARE(m_dialogs->boxes.size(), 1);
        QCOMPARE(int(logLines().size()), linesBefore);
    }
};

// QTEST_MAIN builds the application and runs each private slot, with init before it and cleanup
// after it.
QTEST_MAIN(TestLocalPane)
#include "tst_localpane.moc"
