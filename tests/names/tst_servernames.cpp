// Names keep their bytes between the local disk and a server, whether the
// server announces UTF8 in FEAT (pyftpdlib) or not (vsftpd): listed, entered,
// downloaded, uploaded and made through the program's commands. UTF-8 names
// show as their text, other bytes travel as they are.

#include "../serverops/serveropshelpers.h"
#include "bytefiles.h"
#include "core/download.h"
#include "core/mdatabase.h"
#include "core/upload.h"
#include "serverpane/frmpopupfrmserver.h"

#include <dirent.h>

using namespace serveropstest;
using Kind = FtpTestServer::Kind;

namespace {

// "Übersicht Ärger" holds "Größe ändern.txt" and "Unter ö", which holds a
// file whose name is Latin-1 and so not valid UTF-8.
const QByteArray Folder = "Übersicht Ärger";
const QByteArray UmlautFile = "Größe ändern.txt";
const QByteArray SubFolder = "Unter ö";
const QByteArray Latin1File = "alt\xe9.txt";

// Every entry below root by the bytes of its relative path, folders with a
// closing "/", each file followed by its contents.
QList<QByteArray> byteTree(const QByteArray &root, const QByteArray &prefix = QByteArray())
{
    QList<QByteArray> tree;
    DIR *d = ::opendir((root + '/' + prefix).constData());
    if (!d)
        return {"<missing " + root + '/' + prefix + '>'};
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray rel = prefix + name;
        struct stat st {};
        ::lstat((root + '/' + rel).constData(), &st);
        if (S_ISDIR(st.st_mode)) {
            tree << rel + '/';
            tree << byteTree(root, rel + '/');
        } else {
            tree << rel + " = " + ByteFiles::readBytes(root + '/' + rel);
        }
    }
    ::closedir(d);
    std::sort(tree.begin(), tree.end());
    return tree;
}

bool anyRed(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).contains(QLatin1String("[red]"));
}

void kindRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("pyftpdlib") << Kind::Pyftpdlib;
    QTest::newRow("vsftpd") << Kind::Vsftpd;
}

} // namespace

class TestServerNames : public QObject {
    Q_OBJECT
    std::unique_ptr<Program> m_program;
    std::unique_ptr<FtpTestServer> m_server;
    QString m_local;

    // The local bytes of the server's work folder.
    QByteArray workOnDisk() const
    {
        return QFile::encodeName(m_server->localPath(m_server->workFolder()));
    }
    // Starts the row's server (pyftpdlib passing names that are not UTF-8
    // as bytes, as vsftpd does) and connects in its work folder.
    bool startAndConnect(const std::function<bool()> &fill = {})
    {
        QFETCH(Kind, kind);
        FtpTestServer::Hostile raw;
        raw.rawNames = true;
        m_server = std::make_unique<FtpTestServer>(kind, raw);
        if (!m_server->start()) {
            qWarning("%s", qPrintable(m_server->error()));
            return false;
        }
        if (fill && !fill())
            return false;
        letEveryoneWrite(m_server->localPath(m_server->workFolder()));
        return connectTo(*m_server, m_server->workFolder());
    }

private Q_SLOTS:
    void init()
    {
        m_program = std::make_unique<Program>();
        m_local = m_program->home() + QStringLiteral("/local/");
        QVERIFY(QDir().mkpath(m_local));
        showLocalFolder(m_local);
    }
    void cleanup()
    {
        m_program.reset();
        m_server.reset();
        resetDownloadState();
    }

    // Listed and entered with their text; downloaded, the folder tree has
    // on the local disk exactly the names it has on the server.
    void listedEnteredAndDownloaded_data() { kindRows(); }
    void listedEnteredAndDownloaded()
    {
        const auto fill = [this] {
            const QByteArray top = workOnDisk() + '/' + Folder;
            return ::mkdir(top.constData(), 0777) == 0 &&
                   ::mkdir((top + '/' + SubFolder).constData(), 0777) == 0 &&
                   ByteFiles::writeBytes(top + '/' + UmlautFile, "umlauts") &&
                   ByteFiles::writeBytes(top + '/' + SubFolder + '/' + Latin1File, "latin");
        };
        QVERIFY(startAndConnect(fill));
        const QString folder = QString::fromUtf8(Folder);
        QCOMPARE(itemTexts(), (QStringList{"..", folder}));
        QCOMPARE(serverList()->model()->index(1, 0).data().toString(), folder);

        // Entered: the path the server names (PWD) reads as its text.
        selectOnly(folder);
        frmServer::instance().lsvServer_DblClick();
        const QString path = below(*m_server, folder);
        QCOMPARE(FtpCurrentDir(), path);
        QCOMPARE(combo()->itemText(combo()->currentIndex()), path);
        QCOMPARE(itemTexts(),
                 (QStringList{"..", QString::fromUtf8(SubFolder), QString::fromUtf8(UmlautFile)}));
        selectOnly(QStringLiteral(".."));
        frmServer::instance().lsvServer_DblClick();
        QCOMPARE(FtpCurrentDir(), m_server->workFolder());

        selectOnly(folder);
        clearLog();
        DownloadServerSelection();
        QVERIFY2(!anyRed(logLines()), qPrintable(logLines().join('\n')));
        const QList<QByteArray> expected{Folder + '/', Folder + '/' + UmlautFile + " = umlauts",
                                         Folder + '/' + SubFolder + '/',
                                         Folder + '/' + SubFolder + '/' + Latin1File + " = latin"};
        QCOMPARE(byteTree(workOnDisk()), expected);
        QCOMPARE(byteTree(QFile::encodeName(m_local)), expected);
    }

    // Uploaded, a folder tree and a file whose name is not UTF-8 arrive
    // with the bytes of their local names.
    void uploaded_data() { kindRows(); }
    void uploaded()
    {
        const QByteArray local = QFile::encodeName(m_local);
        QVERIFY(::mkdir((local + "Ünïcödé Ordner").constData(), 0777) == 0);
        QVERIFY(ByteFiles::writeBytes(local + "Ünïcödé Ordner/Straße.txt", "street"));
        QVERIFY(ByteFiles::writeBytes(local + Latin1File, "latin upload"));
        showLocalFolder(m_local);
        QVERIFY(startAndConnect());
        selectItems(frmLocal::instance().lsvDirFile,
                    {QStringLiteral("Ünïcödé Ordner"), ByteFiles::carried(Latin1File)});
        clearLog();
        UploadSelection();
        QVERIFY2(!anyRed(logLines()), qPrintable(logLines().join('\n')));
        QCOMPARE(byteTree(workOnDisk()),
                 (QList<QByteArray>{Latin1File + " = latin upload", "Ünïcödé Ordner/",
                                    "Ünïcödé Ordner/Straße.txt = street"}));
        QVERIFY(itemTexts().contains(QStringLiteral("Ünïcödé Ordner")));
        QVERIFY(itemTexts().contains(ByteFiles::carried(Latin1File)));
    }

    // A new server folder is made with the UTF-8 bytes of the name typed.
    void newFolderMade_data() { kindRows(); }
    void newFolderMade()
    {
        QVERIFY(startAndConnect());
        clearLog();
        m_program->dialogs->inputs << QStringLiteral("Neuer Ordner ä");
        frmPopUpfrmServer::instance().mnuNeuVerzeichnis->trigger();
        QCOMPARE(logLines().last(), QStringLiteral("[green]") + GetText("FRMPUSERVER_DIROK"));
        QCOMPARE(byteTree(workOnDisk()), QList<QByteArray>{"Neuer Ordner ä/"});
        QVERIFY(itemTexts().contains(QStringLiteral("Neuer Ordner ä")));
    }
};

QTEST_MAIN(TestServerNames)
#include "tst_servernames.moc"
