// The rules of the server delete and of the download-as target, without a
// server or a window.

#include "core/serverdelete.h"
#include "serverpane/frmdownloadals.h"

#include <QTest>

class TestServerOpsRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the delete rule: a name with a single leading dot takes part, but two dots
    // together anywhere in it keep it out, whether they stand alone, inside, at the end or before
    // a slash.
    void takesPartInDeleteCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("takesPart");
        QTest::newRow("plain") << "a.txt" << true;
        QTest::newRow("one dot") << ".profile" << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("inside") << "a..b" << false;
        QTest::newRow("at the end") << "name.." << false;
        QTest::newRow("climbing") << "../x" << false;
    }
    void takesPartInDeleteCases()
    {
        QFETCH(QString, text);
        QFETCH(bool, takesPart);
        QCOMPARE(takesPartInDelete(text), takesPart);
    }

    void selectionEntry_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("attr");
        // Expected values: a folder gets an empty Name and its whole path in Path ("/" plus "docs"
        // gives "/docs" at the root, "/pub/docs" below). A file keeps "docs" as Name and gets the
        // start folder with one closing slash as Path. Attr is "16" for folders and "128" for
        // files.
        QTest::newRow("folder at the root") << "/" << true << ""
                                            << "/docs"
                                            << "16";
        QTest::newRow("folder below") << "/pub" << true << ""
                                      << "/pub/docs"
                                      << "16";
        QTest::newRow("file at the root") << "/" << false << "docs"
                                          << "/"
                                          << "128";
        QTest::newRow("file below") << "/pub" << false << "docs"
                                    << "/pub/"
                                    << "128";
    }
    void selectionEntry()
    {
        QFETCH(QString, start);
        QFETCH(bool, isFolder);
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, attr);
        // The name is "docs" in every row, so the rows differ only in start folder and kind.
        const SelectionEntry e = deleteSelectionEntry(start, QStringLiteral("docs"), isFolder);
        QCOMPARE(e.Name, name);
        QCOMPARE(e.Path, path);
        QCOMPARE(e.Attr, attr);
    }

    void logPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("full");
        // The folder may come with or without a closing slash and without a leading one. The
        // result always has one leading slash and one slash before the name, e.g. "pub/" with
        // "f.txt" gives "/pub/f.txt".
        QTest::newRow("root") << "/"
                              << "/f.txt";
        QTest::newRow("closing slash") << "/pub/docs/"
                                       << "/pub/docs/f.txt";
        QTest::newRow("without closing slash") << "/pub/docs"
                                               << "/pub/docs/f.txt";
        QTest::newRow("without leading slash") << "pub/"
                                               << "/pub/f.txt";
    }
    void logPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, full);
        QCOMPARE(deleteLogPath(path, QStringLiteral("f.txt")), full);
    }

    void sortLongestFirst_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("empty") << QStringList() << QStringList();
        QTest::newRow("one") << QStringList{"/a"} << QStringList{"/a"};
        // Longest first puts each folder before its parent: "/top/sub/deeper/" (16 characters),
        // "/top/sub/" (9), "/top/e/" (7), then "/top" (4).
        QTest::newRow("selected folder and its tree")
            << QStringList{"/top", "/top/sub/", "/top/e/", "/top/sub/deeper/"}
            << QStringList{"/top/sub/deeper/", "/top/sub/", "/top/e/", "/top"};
        // Equal lengths keep their input order, so the sort must be stable: both six-character
        // paths come first as given, then the three-character ones in their input order.
        QTest::newRow("equal lengths keep their order")
            << QStringList{"/b/", "/x/yy/", "/a/", "/x/zz/", "/c/"}
            << QStringList{"/x/yy/", "/x/zz/", "/b/", "/a/", "/c/"};
        QTest::newRow("two selected folders")
            << QStringList{"/one", "/two", "/one/in/", "/two/in/"}
            << QStringList{"/one/in/", "/two/in/", "/one", "/two"};
    }
    void sortLongestFirst()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, sorted);
        // The list is sorted in place, so the test compares the same variable it passed in.
        sortFoldersLongestFirst(folders);
        QCOMPARE(folders, sorted);
    }

    // The parent comes back as a list of folder names without slashes. A closing slash is ignored,
    // and the last component is the name.
    void folderToRemove_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("parent");
        QTest::addColumn<QString>("name");
        QTest::newRow("listed, closing slash") << "/pub/docs/" << QStringList{"pub"} << "docs";
        QTest::newRow("selected, no closing slash") << "/pub/docs" << QStringList{"pub"} << "docs";
        QTest::newRow("at the root") << "/docs" << QStringList() << "docs";
        // Only "/" separates folders; "a\b" stays one parent component.
        QTest::newRow("a backslash is part of the name")
            << "/a\\b/c/" << QStringList{"a\\b"} << "c";
        // The root yields an empty parent and an empty name.
        QTest::newRow("the root itself") << "/" << QStringList() << "";
    }
    void folderToRemove()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, parent);
        QFETCH(QString, name);
        const FolderToRemove f = splitFolderToRemove(path);
        QCOMPARE(f.parent, parent);
        QCOMPARE(f.name, name);
    }

    // An empty target means the typed name is refused. Blanks and tabs at the edges are dropped
    // first, so only blanks is refused too.
    void downloadAsTargetCases_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("target");
        QTest::newRow("as typed") << "new.txt"
                                  << "/home/u/new.txt";
        QTest::newRow("blanks dropped") << "  new name.txt \t"
                                        << "/home/u/new name.txt";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only blanks") << "   "
                                     << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("parent") << ".."
                                << "";
        QTest::newRow("climbing") << "../x"
                                  << "";
        // Any slash in the typed text is refused, which covers sub-folders, climbing and absolute
        // paths alike.
        QTest::newRow("into a sub-folder") << "sub/x"
                                           << "";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "";
        // A backslash is kept as a letter of the name.
        QTest::newRow("backslash is a letter") << "a\\b"
                                               << "/home/u/a\\b";
        // Unlike the delete rule, where "a..b" is kept out, two dots inside a name are accepted
        // here.
        QTest::newRow("two dots inside stay a name") << "a..b"
                                                     << "/home/u/a..b";
    }
    void downloadAsTargetCases()
    {
        QFETCH(QString, typed);
        QFETCH(QString, target);
        // The base folder carries its closing slash, and the trimmed name is appended directly:
        // "new.txt" gives "/home/u/new.txt".
        QCOMPARE(downloadAsTarget(QStringLiteral("/home/u/"), typed), target);
    }
};

// QTEST_GUILESS_MAIN runs these tests under a QCoreApplication, so every rule checked here must
// work without a widget.
QTEST_GUILESS_MAIN(TestServerOpsRules)
#include "tst_serveropsrules.moc"
