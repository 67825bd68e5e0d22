// The language texts: look-ups by key, and every key the program looks up
// present in every language of the shipped database.

#include "core/mdatabase.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Builds its own small language database once, in a temporary directory that lives as long as the
// test object. Most cases open it, set LanguageTable and close it again, so no case relies on a
// connection left open by another.
class TestLanguage : public QObject {
    Q_OBJECT
private:
    // Holds lang.db for the whole run and gives closedOrMissingDatabaseReadsMarker a path,
    // missing.db, that must never come into being.
    QTemporaryDir m_dir;
    QString m_db;

private Q_SLOTS:
    void initTestCase()
    {
        // A small database of our own with the awkward rows.
        m_db = m_dir.filePath(QStringLiteral("lang.db"));
        {
            // A connection named "make", apart from the "LanguageConnection" the code under test
            // uses. The enclosing block destroys db and q before removeDatabase runs, since Qt
            // warns when a connection is removed while handles to it still exist.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(m_db);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE deutsch (key TEXT, inhalt TEXT)")));
            // The awkward rows: TWICE appears twice, in this order, to check which one wins.
            // "Datei" and "DATEI" check that keys are case-sensitive, and IT'S carries a quote.
            // Bound values store them verbatim.
            const char *rows[][2] = {{"HELLO", "Hallo"},   {"EMPTY", ""},       {"TWICE", "erste"},
                                     {"TWICE", "zweite"},  {"Datei", "&Datei"}, {"DATEI", "GROSS"},
                                     {"IT'S", "mit Quote"}};
            for (auto &r : rows) {
                q.prepare(QStringLiteral("INSERT INTO deutsch VALUES (?, ?)"));
                q.addBindValue(QString::fromUtf8(r[0]));
                q.addBindValue(QString::fromUtf8(r[1]));
                QVERIFY(q.exec());
            }
            // A row whose text is SQL NULL, kept apart from EMPTY's empty string.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO deutsch VALUES ('NULLTEXT', NULL)")));
            // The english table holds only HELLO, so any other key read in english gives the
            // marker.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE english (key TEXT, inhalt TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO english VALUES ('HELLO', 'Hello')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    }

    // "########" is the one result for every failure: a missing key, an empty or NULL text, no
    // language, an unknown table or a table name holding a quote.
    void getText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString de = QStringLiteral("deutsch");
        QTest::newRow("found") << de << "HELLO"
                               << "Hallo";
        QTest::newRow("missing key") << de << "NOPE"
                                     << "########";
        QTest::newRow("empty text") << de << "EMPTY"
                                    << "########";
        QTest::newRow("null text") << de << "NULLTEXT"
                                   << "########";
        QTest::newRow("no language chosen") << QString() << "HELLO"
                                            << "########";
        QTest::newRow("unknown table") << "klingonisch"
                                       << "HELLO"
                                       << "########";
        QTest::newRow("table name with quote") << "de\"utsch"
                                               << "HELLO"
                                               << "########";
        QTest::newRow("key holding a quote finds its own row") << de << "IT'S"
                                                               << "mit Quote";
        // Read literally as a key, this string matches no row.
        QTest::newRow("key with injection finds nothing") << de << "x' OR '1'='1"
                                                          << "########";
        QTest::newRow("two rows: the first wins") << de << "TWICE"
                                                  << "erste";
        QTest::newRow("mixed-case key") << de << "Datei"
                                        << "&Datei";
        QTest::newRow("upper-case twin is another key") << de << "DATEI"
                                                        << "GROSS";
    }

    // Each row opens the database, picks the language, looks up one key and closes again.
    void getText()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QVERIFY(openLanguageDatabase(m_db));
        LanguageTable = table;
        QCOMPARE(GetText(key), expected);
        CloseLanguageDatabase();
    }

    // Many look-ups on one connection, as the program makes them: a missing
    // key does not spoil the next look-up, and a change of language is
    // seen at once.
    void lookUpsInARow()
    {
        QVERIFY(openLanguageDatabase(m_db));
        // Failures are mixed in on purpose: NOPE, english TWICE, a missing table and NULLTEXT.
        // HELLO read after each of them must still give its text on the same connection.
        const std::pair<const char *, const char *> steps[] = {
            {"deutsch", "HELLO"}, {"deutsch", "NOPE"},     {"deutsch", "TWICE"},
            {"deutsch", "HELLO"}, {"english", "HELLO"},    {"english", "TWICE"},
            {"missing", "HELLO"}, {"deutsch", "NULLTEXT"}, {"deutsch", "HELLO"}};
        QStringList texts;
        for (const auto &[table, key] : steps) {
            LanguageTable = QString::fromLatin1(table);
            texts << GetText(key);
        }
        QCOMPARE(texts, (QStringList{"Hallo", "########", "erste", "Hallo", "Hello", "########",
                                     "########", "########", "Hallo"}));
        CloseLanguageDatabase();
        // Once the database is closed, a look-up reads the marker rather than a stale text.
        QCOMPARE(GetText("HELLO"), QStringLiteral("########"));
    }

    void closedOrMissingDatabaseReadsMarker()
    {
        LanguageTable = QStringLiteral("deutsch");
        CloseLanguageDatabase();
        QCOMPARE(GetText("HELLO"), QStringLiteral("########"));
        CloseLanguageDatabase(); // twice is harmless
        // Opening a file that does not exist fails and creates no empty database in its place.
        QVERIFY(!openLanguageDatabase(m_dir.filePath(QStringLiteral("missing.db"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing.db"))));
        QCOMPARE(GetText("HELLO"), QStringLiteral("########"));
    }

    // A caption's text as the log and the messages show it.
    void withoutAccelerators_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first letter") << "&Öffnen"
                                      << "Öffnen";
        QTest::newRow("inside, with a text after it") << "D&ownload als ..."
                                                      << "Download als ...";
        QTest::newRow("a literal ampersand") << "Drag && Drop"
                                             << "Drag & Drop";
        // "&&" gives one literal "&" and the single "&" after it is dropped, so "&&&Neu" becomes
        // "&Neu".
        QTest::newRow("a literal ampersand, then a mark") << "&&&Neu"
                                                          << "&Neu";
        QTest::newRow("a mark at the end") << "Ende&"
                                           << "Ende";
        QTest::newRow("no mark") << "Status: Datei geöffnet"
                                 << "Status: Datei geöffnet";
        QTest::newRow("empty") << ""
                               << "";
    }
    void withoutAccelerators()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QCOMPARE(::withoutAccelerators(caption), shown);
    }

    void databaseIsReadOnly()
    {
        QVERIFY(openLanguageDatabase(m_db));
        // Reaches the program's own connection by name. The DELETE must fail, because the database
        // is opened read-only.
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("LanguageConnection")));
        QVERIFY(!q.exec(QStringLiteral("DELETE FROM deutsch")));
        CloseLanguageDatabase();
    }

    // Every key that the sources look up has a text in every language.
    void everyKeyInEveryLanguage()
    {
        // QFTP_TEST_SOURCE_DIR comes from the build. Its parent holds the source folders scanned
        // below.
        const QString root = QStringLiteral(QFTP_TEST_SOURCE_DIR "/..");
        // GetText("KEY") and textKey("KEY"), also with QStringLiteral around the key.
        const QRegularExpression use(QStringLiteral(
            "(?:GetText|textKey)\\(\\s*(?:QStringLiteral\\()?\"([^\"\\\\]+)\"\\)?\\s*\\)"));
        // A key holding a quote or a backslash does not match the pattern, so it is not collected.
        QSet<QString> keys;
        for (const char *dir : {"core", "shell", "localpane", "serverpane", "platform"}) {
            QDirIterator it(root + QLatin1Char('/') + QLatin1String(dir),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString src = QString::fromUtf8(f.readAll());
                for (auto m = use.globalMatch(src); m.hasNext();)
                    keys.insert(m.next().captured(1));
            }
        }
        // Guards against a pattern that matches nothing. An empty key set would let the check
        // below pass with nothing tested.
        QVERIFY2(keys.size() > 40, qPrintable(QString::number(keys.size())));

        QVERIFY(openLanguageDatabase(QStringLiteral(QFTP_BUILD_PROGRAM_DIR "/lang.db")));
        QStringList tables;
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("LanguageConnection")));
            // The languages table names each language's table in its second column. The comparison
            // below fixes both the set and the order.
            QVERIFY(q.exec(QStringLiteral("SELECT * FROM languages")));
            while (q.next())
                tables << q.value(1).toString();
        }
        QCOMPARE(tables, (QStringList{"english", "francais", "deutsch", "espanol"}));
        QStringList missing;
        for (const QString &table : tables) {
            LanguageTable = table;
            // Each key that reads MissingText is reported as "table:key". The list is sorted so
            // that the failure message reads the same from run to run.
            for (const QString &key : std::as_const(keys))
                if (GetText(key) == MissingText)
                    missing << table + QLatin1Char(':') + key;
        }
        CloseLanguageDatabase();
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
