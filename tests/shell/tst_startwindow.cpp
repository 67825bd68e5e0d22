// The main window on the screens a newcomer may have: at start it lies
// inside the screen's available area and each list shows name, size and
// type whole without scrolling sideways; maximised on a screen 1600 pixels
// wide, each list shows all five columns whole; in each of the four
// languages. The screen is QFTP_TEST_SCREEN ("1280x800"), else 1024x768.

#include "apphelpers.h"
#include "core/layoutrules.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/serverlisting.h"
#include "localpane/frmlocal.h"
#include "localpane/listingformat.h"
#include "platform/listview.h"
#include "platform/qttranslations.h"
#include "serverpane/frmserver.h"
#include "shell/frmstart.h"
#include "shell/mdimain.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

// The text table of each language and its name in the start dialog.
const char *const Languages[][2] = {{"deutsch", "Deutsch"},
                                    {"english", "English"},
                                    {"francais", "Français"},
                                    {"espanol", "Español"}};

// Shows the main window as the program does: from the start dialog's OK,
// with the language of that table chosen there.
void startIn(const QString &table)
{
    frmStart start;
    start.Form_Load();
    start.show();
    QVERIFY(QTest::qWaitForWindowExposed(&start));
    for (const auto &language : Languages)
        if (table == QLatin1String(language[0]))
            start.cboSprache->setCurrentText(QString::fromUtf8(language[1]));
    start.cmdOk_Click();
    QCOMPARE(LanguageTable, table);
    QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
}

// Rows with the widest values a list is meant to show whole, enough of them
// for the vertical scroll bar to take its width.
void fillWithWideRows(ListView *list, bool server)
{
    list->clear();
    const QDateTime late(QDate(2088, 8, 28), QTime(20, 58, 58), Qt::UTC);
    for (int i = 0; i < 200; ++i) {
        const int row = list->add(QStringLiteral("Hörbücher %1").arg(1000 + i), QString());
        list->setSubItem(
            row, 1, server ? FormatSizeKB(999ull << 30) : fileSizeText(std::int64_t(999) << 30));
        list->setSubItem(row, 2, GetText(server ? "MPUB_FOLDER" : "FOLDER"));
        list->setSubItem(
            row, 3,
            server ? FormatSystemTime(late)
                   : FormatFileTime((late.toSecsSinceEpoch() + 11644473600LL) * 10000000LL));
        list->setSubItem(row, 4, QStringLiteral("RHD"));
    }
}

// The first count columns of list lie whole inside its viewport, nothing
// scrolled sideways, each as wide as its header and its values need.
bool columnsShown(ListView *list, int count, QString *why)
{
    QTreeView *view = list->detailsView();
    const QHeaderView *header = view->header();
    if (view->horizontalScrollBar()->value() != 0) {
        *why = QStringLiteral("scrolled sideways");
        return false;
    }
    for (int c = 0; c < count; ++c) {
        const int right = header->sectionViewportPosition(c) + header->sectionSize(c);
        const int values = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c);
        if (right > view->viewport()->width() || header->sectionSize(c) < values ||
            header->sectionSize(c) < header->sectionSizeHint(c)) {
            *why = QStringLiteral("%1: ends at %2 of %3, %4 wide for values of %5")
                       .arg(list->columnHeader(c))
                       .arg(right)
                       .arg(view->viewport()->width())
                       .arg(header->sectionSize(c))
                       .arg(values);
            return false;
        }
    }
    return true;
}

} // namespace

class TestStartWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> m_program;

    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void init() { m_program = std::make_unique<TestProgram>(); }
    void cleanup()
    {
        loadQtTranslations(QString());
        m_program.reset();
    }

    // The start size comes from the screen; the frame the window manager
    // adds is taken from the start dialog. Shown by itself, the window
    // finds its frame once it shows, and is placed again where the frame
    // sticks out.
    void startsInsideTheScreen_data()
    {
        QTest::addColumn<bool>("fromStartDialog");
        QTest::newRow("from the start dialog") << true;
        QTest::newRow("shown by itself") << false;
    }
    void startsInsideTheScreen()
    {
        QFETCH(bool, fromStartDialog);
        if (fromStartDialog) {
            startIn(QStringLiteral("deutsch"));
        } else {
            mdiMain::instance().show();
            QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
        }
        if (fromStartDialog)
            QCOMPARE(mdiMain::instance().frameGeometry(), startFrame(available()));
        QTRY_VERIFY2(available().contains(mdiMain::instance().frameGeometry()),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(mdiMain::instance().frameGeometry().x())
                                    .arg(mdiMain::instance().frameGeometry().y())
                                    .arg(mdiMain::instance().frameGeometry().width())
                                    .arg(mdiMain::instance().frameGeometry().height())));
    }

    void listsReadableAtStart_data()
    {
        QTest::addColumn<QString>("language");
        for (const auto &language : Languages)
            QTest::newRow(language[0]) << QString::fromLatin1(language[0]);
    }
    void listsReadableAtStart()
    {
        QFETCH(QString, language);
        startIn(language);
        QTRY_COMPARE(mdiMain::instance().frameGeometry(), startFrame(available()));
        for (bool server : {false, true}) {
            ListView *list =
                server ? frmServer::instance().lsvServer : frmLocal::instance().lsvDirFile;
            fillWithWideRows(list, server);
            QString why;
            QTRY_VERIFY2(columnsShown(list, 3, &why), qPrintable(why));
        }
    }

    void allColumnsWhenMaximised_data() { listsReadableAtStart_data(); }
    void allColumnsWhenMaximised()
    {
        QFETCH(QString, language);
        if (available().width() < 1600)
            QSKIP("all five columns are promised from 1600 pixels on");
        startIn(language);
        mdiMain::instance().showMaximized();
        QTRY_VERIFY(mdiMain::instance().frameGeometry().width() >= available().width() - 4);
        for (bool server : {false, true}) {
            ListView *list =
                server ? frmServer::instance().lsvServer : frmLocal::instance().lsvDirFile;
            fillWithWideRows(list, server);
            QString why;
            QTRY_VERIFY2(columnsShown(list, 5, &why), qPrintable(why));
        }
    }
};

int main(int argc, char **argv)
{
    // The offscreen platform reads its screen from a file named before the
    // application starts.
    const QByteArray screen = qEnvironmentVariable("QFTP_TEST_SCREEN", "1024x768").toLatin1();
    const QList<QByteArray> size = screen.split('x');
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (size.size() != 2 || !file.open(QIODevice::WriteOnly) ||
        file.write("{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":" + size[0] +
                   ",\"height\":" + size[1] + ",\"logicalDpi\":96}]}") < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startwindow.moc"
