// The file steps of the local context menu on a real temporary folder: the
// copy that never replaces, the delete that spares read-only files, the
// rename made of both, and the tests of names and paths.

#include "localpane/localfileops.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns true only when the file opens and every byte is written. An empty array writes zero of
// zero bytes, so it still succeeds and leaves an empty file behind.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Any path that cannot be opened for reading yields the "<missing>" marker. The data rows use that
// marker for a target that must not exist.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// lstat does not follow links, so a link reports its own mode. Its result is not checked: on
// failure the zeroed struct gives 0. The mask keeps the permission, setuid, setgid and sticky
// bits.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TestLocalFileOps : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Builds the full path of a name inside this test function's temporary folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // file.txt ("content", mode 0640, 2011-04-01), empty.txt, ro.txt (0444),
    // folder/, link.txt -> file.txt, dangling -> nowhere
    void makeFiles()
    {
        QVERIFY(write(path("file.txt"), "content"));
        QVERIFY(::chmod(QFile::encodeName(path("file.txt")).constData(), 0640) == 0);
        QFile f(path("file.txt"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // setFileTime needs an open file, which is why the file is opened read-write just for
        // this.
        QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(1301616000),
                              QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(write(path("empty.txt"), QByteArray()));
        QVERIFY(write(path("ro.txt"), "read only"));
        QVERIFY(::chmod(QFile::encodeName(path("ro.txt")).constData(), 0444) == 0);
        QVERIFY(QDir().mkdir(path("folder")));
        // The link target is relative, so it resolves inside the temporary folder whatever that
        // folder's path is.
        QVERIFY(QFile::link(QStringLiteral("file.txt"), path("link.txt")));
        QVERIFY(QFile::link(QStringLiteral("nowhere"), path("dangling")));
    }

private Q_SLOTS:
    // Each test function, and each data row, gets a fresh folder with the same files, so one
    // case's copies or deletions never reach another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        makeFiles();
    }
    // Resetting destroys the QTemporaryDir, which removes the folder and everything left in it.
    void cleanup() { m_dir.reset(); }

    // Each row gives source and target names, whether the copy should succeed, and what the target
    // must contain afterwards.
    void copyFileNoReplaceCases_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("target"); // the target's bytes afterwards
        QTest::newRow("a file") << "file.txt"
                                << "copy.txt" << true << QByteArray("content");
        QTest::newRow("an empty file") << "empty.txt"
                                       << "copy.txt" << true << QByteArray();
        QTest::newRow("a read-only file") << "ro.txt"
                                          << "copy.txt" << true << QByteArray("read only");
        QTest::newRow("onto an existing file") << "file.txt"
                                               << "ro.txt" << false << QByteArray("read only");
        QTest::newRow("onto itself") << "file.txt"
                                     << "file.txt" << false << QByteArray("content");
        QTest::newRow("onto a dangling link") << "file.txt"
                                              << "dangling" << false << QByteArray("<missing>");
        QTest::newRow("a folder") << "folder"
                                  << "copy" << false << QByteArray("<missing>");
        QTest::newRow("a file that is not there") << "missing"
                                                  << "copy.txt" << false << QByteArray("<missing>");
        QTest::newRow("into a folder that is not there")
            << "file.txt"
            << "nothere/copy.txt" << false << QByteArray("<missing>");
        QTest::newRow("a link stays a link") << "link.txt"
                                             << "copy.txt" << true << QByteArray("content");
    }
    void copyFileNoReplaceCases()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, ok);
        QFETCH(QByteArray, target);
        // The folder's listing is taken before the call so it can show that the copy added at most
        // the target.
        const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System);
        const QByteArray source = read(path(from));
        QCOMPARE(copyFileNoReplace(path(from), path(to)), ok);
        QCOMPARE(read(path(to)), target);
        QStringList after = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::System);
        // A target that existed before stays in the listing, so for "onto an existing file" or
        // "onto a dangling link" the listing must match exactly. That proves nothing was replaced
        // or removed.
        if (!before.contains(to))
            after.removeAll(to);
        QCOMPARE(after, before);            // nothing else made, nothing left behind
        QCOMPARE(read(path(from)), source); // the source is untouched
        // Copying a link makes a new link. symLinkTarget gives an absolute path, so it is compared
        // with file.txt's absolute path.
        if (from == QLatin1String("link.txt"))
            QCOMPARE(QFileInfo(path(to)).symLinkTarget(),
                     QFileInfo(path("file.txt")).absoluteFilePath());
    }

    // The copy keeps the source's 0640 mode and its modification time. A read-only source still
    // copies, and its copy stays 0444.
    void copyKeepsModeAndTime()
    {
        QVERIFY(copyFileNoReplace(path("file.txt"), path("copy.txt")));
        QCOMPARE(modeOf(path("copy.txt")), mode_t(0640));
        QCOMPARE(QFileInfo(path("copy.txt")).lastModified().toSecsSinceEpoch(), 1301616000);
        QVERIFY(copyFileNoReplace(path("ro.txt"), path("ro copy.txt")));
        QCOMPARE(modeOf(path("ro copy.txt")), mode_t(0444));
    }

    // killFile removes files and links, never the file a link points to. It refuses read-only
    // files, folders, missing paths and empty paths.
    void killFileCases_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("a file") << "file.txt" << true;
        QTest::newRow("a read-only file") << "ro.txt" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("a link (the file it points to stays)") << "link.txt" << true;
        QTest::newRow("a dangling link") << "dangling" << true;
        QTest::newRow("nothing") << "missing" << false;
        QTest::newRow("an empty path") << "" << false;
    }
    void killFileCases()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        // An empty name maps to an empty QString rather than path(""), so the row tests a truly
        // empty path instead of one built from the folder.
        const QString p = name.isEmpty() ? QString() : path(name);
        const bool existed = localPathExists(p);
        QCOMPARE(killFile(p), ok);
        // The path exists afterwards only if it existed and the kill failed. For example, ro.txt
        // gives true && !false, so it is still there; missing gives false.
        QCOMPARE(localPathExists(p), existed && !ok);
        // file.txt loses its bytes only when it is the row's own target. The link rows show that
        // the file behind a link survives.
        QCOMPARE(read(path("file.txt")), name == QLatin1String("file.txt") ? QByteArray("<missing>")
                                                                           : QByteArray("content"));
    }

    // The outcome is stored as an int column. The rows cover a copy refused because the target
    // exists or the source is a folder, and a delete refused on a read-only source.
    void renameByCopyCases_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("outcome");
        QTest::newRow("renamed") << "file.txt"
                                 << "new.txt" << int(RenameOutcome::Renamed);
        QTest::newRow("an existing target") << "file.txt"
                                            << "empty.txt" << int(RenameOutcome::CopyFailed);
        QTest::newRow("a folder") << "folder"
                                  << "new" << int(RenameOutcome::CopyFailed);
        QTest::newRow("a read-only file") << "ro.txt"
                                          << "new.txt" << int(RenameOutcome::DeleteFailed);
    }
    void renameByCopyCases()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, outcome);
        // The source and target bytes are read before the call. An absent target reads as
        // "<missing>".
        const QByteArray bytes = read(path(from));
        const QByteArray target = read(path(to));
        QCOMPARE(int(renameByCopy(path(from), path(to))), outcome);
        const bool renamed = outcome == int(RenameOutcome::Renamed);
        // The source is gone only on Renamed. After a failed copy or a failed delete it is still
        // there.
        QCOMPARE(localPathExists(path(from)), !renamed);
        // Unless renamed, the target keeps what it held before. For a new name that is
        // "<missing>", so a failed delete must also have removed its copy.
        QCOMPARE(read(path(to)), renamed ? bytes : target);
        if (outcome == int(RenameOutcome::DeleteFailed))
            QVERIFY(!localPathExists(path(to))); // the copy is gone again
    }

    // Surrounding blanks, a leading dash and "..." still count as plain names. Empty, "." and
    // "..", any "/" and a NUL do not.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("a name") << "a.txt" << true;
        QTest::newRow("blanks around it") << "  a.txt " << true;
        QTest::newRow("an option's look") << "-rf" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("three dots") << "..." << true;
        QTest::newRow("a separator") << "a/b" << false;
        QTest::newRow("a leading separator") << "/etc" << false;
        // The NUL sits inside the string, so it is built from parts rather than from a C literal,
        // which would end at the NUL.
        QTest::newRow("a NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainLocalName(name), plain);
    }

    // A trailing separator counts only on a folder. A dangling link exists as a link even though
    // its target does not.
    void pathExists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::newRow("a file") << "file.txt" << true;
        QTest::newRow("a folder") << "folder" << true;
        QTest::newRow("a folder with its separator") << "folder/" << true;
        QTest::newRow("a file with a separator") << "file.txt/" << false;
        QTest::newRow("a dangling link") << "dangling" << true;
        QTest::newRow("nothing") << "missing" << false;
    }
    void pathExists()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QCOMPARE(localPathExists(path(name)), exists);
        // Checked in every row: an empty path never exists.
        QVERIFY(!localPathExists(QString()));
    }
};

// The GUI-less main runs the tests with a QCoreApplication, so no widgets are needed.
QTEST_GUILESS_MAIN(TestLocalFileOps)
#include "tst_localfileops.moc"
