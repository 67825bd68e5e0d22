// The text rules of the transfers: replacing separators, the ASCII list and
// which server names may become local paths.

#include "apphelpers.h"
#include "core/asciilist.h"
#include "core/serverfolderwalk.h"
#include "core/upload.h"
#include "platform/programfolder.h"

#include <QTest>

// Qt runs each private slot as a test; a slot named with "_data" fills a table whose rows are each
// fed, through QFETCH, to the slot of the same name without the suffix.
class TestTransferRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslashes") << "a\\b\\c\\"
                                     << "\\"
                                     << "/"
                                     << "a/b/c/";
        QTest::newRow("slashes back") << "/pub/docs"
                                      << "/"
                                      << "\\"
                                      << "\\pub\\docs";
        QTest::newRow("nothing found") << "abc"
                                       << "x"
                                       << "y"
                                       << "abc";
        QTest::newRow("removal") << "a--b--"
                                 << "--"
                                 << ""
                                 << "ab";
        // A replacement that holds the found text must not loop for ever.
        QTest::newRow("replacement contains find") << "aa"
                                                   << "a"
                                                   << "ba"
                                                   << "baba";
        // An empty find string leaves the text as it is rather than matching between every
        // character.
        QTest::newRow("empty find") << "abc"
                                    << ""
                                    << "x"
                                    << "abc";
    }
    // ReplaceAll both returns the new text and writes it into the caller's string, so a row checks
    // the result and the argument.
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceAll(text, find, replacement), expected);
        QCOMPARE(text, expected); // the caller's text changes too
    }

    // Each row's bytes become the whole ascii.dat: entries may end in CR LF or LF, may be split by
    // commas and quoted, and are matched without regard to case.
    void asciiList_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ascii");
        QTest::newRow("listed") << QByteArray("TXT\r\nHTM\r\n") << "a.txt" << true;
        // An entry has to match the name's end after a dot, so "TXT" does not make "a.txt.bak"
        // ASCII.
        QTest::newRow("only the last extension") << QByteArray("TXT\r\n") << "a.txt.bak" << false;
        QTest::newRow("case ignored") << QByteArray("txt\n") << "A.TXT" << true;
        QTest::newRow("not listed") << QByteArray("TXT\r\n") << "b.bin" << false;
        QTest::newRow("comma fields") << QByteArray("TXT,HTM\r\n") << "x.htm" << true;
        QTest::newRow("quoted field") << QByteArray("\"PHP\"\r\n") << "x.php" << true;
        QTest::newRow("empty lines and fields match nothing")
            << QByteArray("\r\n,\r\nTXT\r\n") << "b.bin" << false;
        // A name made only of the extension, with no dot before it, does not match.
        QTest::newRow("needs the dot") << QByteArray("TXT\r\n") << "txt" << false;
        // An entry that holds a dot itself matches the last two parts of the name: "TAR.GZ"
        // matches "a.tar.gz".
        QTest::newRow("an extension with a dot of its own")
            << QByteArray("TAR.GZ\r\n") << "a.tar.gz" << true;
    }
    void asciiList()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(bool, ascii);
        TestHome home;
        // With false the program folder starts without the shipped list, unlike shippedList, so
        // only the row's bytes are read.
        TestProgramFolder folder(false);
        QFile f(folder.file(QStringLiteral("ascii.dat")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        QCOMPARE(IsAsciiFile(name), ascii);
    }

    // The shipped list (TXT HTM HTML CSS JS PHP PL CGI INI XML): a binary
    // file sent as ASCII would get a CR before each of its LF bytes.
    void shippedList_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ascii");
        QTest::newRow("text") << "readme.txt" << true;
        QTest::newRow("case ignored") << "INDEX.Html" << true;
        QTest::newRow("dots before the extension") << "jquery.min.js" << true;
        QTest::newRow("compressed page") << "page.html.gz" << false;
        QTest::newRow("compressed sitemap") << "sitemap.xml.gz" << false;
        QTest::newRow("compressed text") << "notes.txt.gz" << false;
        QTest::newRow("copy of a text") << "notes.txt.bak" << false;
        // A listed extension must be the whole last part: "INI" does not match "initrd", nor "PL"
        // match "ply" or "plist".
        QTest::newRow("longer extension, INI") << "linux.initrd" << false;
        QTest::newRow("longer extension, PL") << "model.ply" << false;
        QTest::newRow("longer extension, PL inside") << "Info.plist" << false;
        QTest::newRow("extension in the middle of a word") << "my.txtfile" << false;
        QTest::newRow("no extension") << "Makefile" << false;
        QTest::newRow("name of an extension") << "html" << false;
        // After a final dot the last extension is empty, which matches no entry.
        QTest::newRow("ends in a dot") << "notes.txt." << false;
    }
    void shippedList()
    {
        QFETCH(QString, name);
        QFETCH(bool, ascii);
        TestHome home;
        TestProgramFolder folder;
        QCOMPARE(IsAsciiFile(name), ascii);
    }

    // With no ascii.dat anywhere, every name counts as binary.
    void asciiListMissing()
    {
        TestHome home;
        TestProgramFolder folder(false);
        QVERIFY(!IsAsciiFile(QStringLiteral("a.txt")));
    }

    // The user's copy replaces the program folder's list instead of being merged with it: TXT,
    // listed only in the program copy, no longer counts.
    void userCopyWins()
    {
        TestHome home;
        TestProgramFolder folder(false);
        QFile program(folder.file(QStringLiteral("ascii.dat")));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("TXT\r\n");
        program.close();
        const QString user = ProgramFolder::asciiDatWritePath();
        // The user's copy may lie in a folder that a fresh home does not have yet, and QFile does
        // not make folders.
        QDir().mkpath(QFileInfo(user).absolutePath());
        QFile u(user);
        QVERIFY(u.open(QIODevice::WriteOnly));
        u.write("HTM\r\n");
        u.close();
        QVERIFY(!IsAsciiFile(QStringLiteral("a.txt")));
        QVERIFY(IsAsciiFile(QStringLiteral("a.htm")));
    }

    // isSafeServerName decides whether a server name may be joined to a local folder: it must be
    // non-empty, relative, free of "." and ".." parts and of control characters, and short enough.
    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "a.txt" << true;
        // Blanks and repeated dots inside one part are kept; only a part that is exactly "." or
        // ".." is refused.
        QTest::newRow("blanks and dots inside") << " a..b " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("climbing") << "../x" << false;
        QTest::newRow("inner climb") << "a/../../y" << false;
        QTest::newRow("absolute") << "/etc/z" << false;
        // Only "/" separates folders on a server and on Linux: "\" is a letter.
        QTest::newRow("backslashes") << "b\\..\\c" << true;
        QTest::newRow("one backslash") << "\\" << true;
        QTest::newRow("slash") << "/" << false;
        // CR, LF and NUL are refused anywhere in the name.
        QTest::newRow("line break") << "a\r\nb" << false;
        QTest::newRow("carriage return") << "a\rb" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))
                             << false;
        // No file system holds a name of more than 1023 bytes.
        QTest::newRow("1023 bytes") << QString(1023, u'n') << true;
        QTest::newRow("1024 bytes") << QString(1024, u'n') << false;
        // The limit counts UTF-8 bytes, not characters: U+20AC takes three bytes, so 341 of them
        // make 1023 bytes and pass, while 342 make 1026 and fail.
        QTest::newRow("341 three-byte characters") << QString(341, QChar(0x20AC)) << true;
        QTest::newRow("342 three-byte characters") << QString(342, QChar(0x20AC)) << false;
        // 1 << 20 is 1048576 characters, far over the limit.
        QTest::newRow("a megabyte") << QString(1 << 20, u'm') << false;
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(isSafeServerName(name), safe);
    }
};

// The moc output is included here because the class with Q_OBJECT is declared in this .cpp file
// and not in a header.
QTEST_MAIN(TestTransferRules)
#include "tst_transferrules.moc"
