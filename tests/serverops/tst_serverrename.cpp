// A server rename never replaces what is there: onto an existing file or
// folder, dot files included, it fails with its red line and nothing on the
// server changes. A name that differs only in case is another name. Through
// the context menu and the main menu, against pyftpdlib and vsftpd (which
// has no MLST and hides dot files from its listings).

#include "core/mdatabase.h"
#include "serveropshelpers.h"
#include "serverpane/frmpopupfrmserver.h"

using namespace serveropstest;
using Kind = FtpTestServer::Kind;

class TestServerRename : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    std::unique_ptr<FtpTestServer> m_server;

private Q_SLOTS:
    void init() { m_program = std::make_unique<Program>(); }
    void cleanup()
    {
        m_program.reset();
        m_server.reset();
    }

    void neverReplaces_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("mainMenu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("lowerCasePresent");
        QTest::addColumn<bool>("renamed");
        struct Case {
            const char *tag, *item, *answer;
            bool lowerCasePresent, renamed;
        };
        const Case cases[] = {
            {"file onto file", "Case.txt", "other.txt", false, false},
            {"file onto folder", "Case.txt", "dir", false, false},
            {"folder onto file", "folder", "other.txt", false, false},
            {"folder onto empty folder", "folder", "empty", false, false},
            {"onto a dot file", "Case.txt", ".hidden", false, false},
            {"onto a file in a sub-folder", "Case.txt", "dir/inner.txt", false, false},
            {"case only, other name there", "Case.txt", "case.txt", true, false},
            {"case only, other name free", "Case.txt", "case.txt", false, true},
            {"the same name", "Case.txt", "Case.txt", false, true},
        };
        for (const Kind kind : {Kind::Pyftpdlib, Kind::Vsftpd})
            for (const bool mainMenu : {false, true})
                for (const Case &c : cases)
                    QTest::newRow(qPrintable(FtpTestServer::kindName(kind) +
                                             (mainMenu ? " main menu " : " context menu ") + c.tag))
                        << kind << mainMenu << QString::fromLatin1(c.item)
                        << QString::fromLatin1(c.answer) << c.lowerCasePresent << c.renamed;
    }
    void neverReplaces()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, mainMenu);
        QFETCH(QString, item);
        QFETCH(QString, answer);
        QFETCH(bool, lowerCasePresent);
        QFETCH(bool, renamed);
        m_server = std::make_unique<FtpTestServer>(kind);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        const QString folder = below(*m_server, QStringLiteral("t"));
        const QString local = m_server->localPath(folder) + QLatin1Char('/');
        QVERIFY(writeFile(local + QStringLiteral("Case.txt"), "upper"));
        QVERIFY(writeFile(local + QStringLiteral("other.txt"), "other"));
        QVERIFY(writeFile(local + QStringLiteral(".hidden"), "hidden"));
        QVERIFY(writeFile(local + QStringLiteral("dir/inner.txt"), "inner"));
        QVERIFY(writeFile(local + QStringLiteral("folder/in.txt"), "in"));
        QVERIFY(QDir().mkpath(local + QStringLiteral("empty")));
        if (lowerCasePresent)
            QVERIFY(writeFile(local + QStringLiteral("case.txt"), "lower"));
        letEveryoneWrite(m_server->localPath(m_server->workFolder()));
        QVERIFY(connectTo(*m_server, folder));
        const QMap<QString, QByteArray> before = treeOf(local);

        selectOnly(item);
        m_program->dialogs->inputs << answer;
        clearLog();
        if (mainMenu)
            mdiMain::instance().mnuMyServerUmbenennen->trigger();
        else
            frmPopUpfrmServer::instance().mnuUmbenennen->trigger();

        const QString begin =
            QStringLiteral("[black]") + GetText("FRMPUSERVER_RENAMEOF") + QLatin1Char(' ') + item;
        const QString result = renamed
                                   ? QStringLiteral("[green]") + GetText("FRMPUSERVER_RENAMEOK")
                                   : QStringLiteral("[red]") + GetText("FRMPUSERVER_RENAMEFAILED");
        QCOMPARE(logLines(), (QStringList{begin, result}));
        QMap<QString, QByteArray> expected = before;
        if (renamed && item != answer)
            expected.insert(answer, expected.take(item));
        QCOMPARE(treeOf(local), expected);
        if (renamed) {
            QVERIFY(itemTexts().contains(answer));
            QCOMPARE(itemTexts().contains(item), item == answer);
        }
        // The server is still in the folder shown, and takes commands.
        QCOMPARE(FtpCurrentDir(), folder);
    }

    // Finding a folder means entering it; when the server then refuses the
    // way back, no later command may act in that folder: the connection
    // ends, and the rename fails.
    void refusedWayBackEndsTheConnection()
    {
        m_server = std::make_unique<FtpTestServer>(Kind::Vsftpd);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        const QString folder = below(*m_server, QStringLiteral("t"));
        const QString target = below(*m_server, QStringLiteral("target"));
        QVERIFY(writeFile(m_server->localPath(folder + QStringLiteral("/Case.txt")), "upper"));
        QVERIFY(QDir().mkpath(m_server->localPath(target)));
        letEveryoneWrite(m_server->localPath(m_server->workFolder()));
        QVERIFY(connectTo(*m_server, folder));
        // The server's user may no longer enter the folder it is in.
        QVERIFY(QFile::setPermissions(m_server->localPath(folder), QFileDevice::Permissions()));

        selectOnly(QStringLiteral("Case.txt"));
        m_program->dialogs->inputs << target;
        clearLog();
        frmPopUpfrmServer::instance().mnuUmbenennen->trigger();

        QCOMPARE(logLines().last(), QStringLiteral("[red]") + GetText("FRMPUSERVER_RENAMEFAILED"));
        QVERIFY(FtpCurrentDir().isEmpty());
        QVERIFY(QFileInfo(m_server->localPath(target)).isDir());
        QVERIFY(
            QFile::setPermissions(m_server->localPath(folder), QFileDevice::Permissions(0x7777)));
    }
};

QTEST_MAIN(TestServerRename)
#include "tst_serverrename.moc"
