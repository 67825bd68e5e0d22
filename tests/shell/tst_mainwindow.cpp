// The main window after its load, the transfer log, the transfer mode and
// passive flag, and both ways of closing.

#include "apphelpers.h"
#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "localpane/frmlocal.h"
#include "platform/geometry.h"
#include "serverpane/frmserver.h"
#include "shell/frmtransferhistory.h"
#include "shell/frmuploaddownload.h"
#include "shell/mdimain.h"

#include "platform/toolbar.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {
// Calls flushLog before handing out the history box, so every check sees lines written just before
// it.
QTextEdit *logBox()
{
    flushLog();
    return frmTransferHistory::instance().rtfTransferHistory;
}

// The colour of every character of the log's last non-empty line.
QList<QColor> lineColors(int blockNumber)
{
    // One entry per text fragment, and a fragment is a run of equal formatting. A line in a single
    // colour therefore gives a one-entry list, for example {QColor(0, 200, 0)} for a green "eins".
    QList<QColor> colors;
    const QTextBlock b = logBox()->document()->findBlockByNumber(blockNumber);
    for (auto it = b.begin(); !it.atEnd(); ++it)
        colors << it.fragment().charFormat().foreground().color();
    return colors;
}
} // namespace

// Each test gets a fresh home folder, a fresh program folder and a chosen language, and the main
// window is shown and exposed before the test body runs.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TestProgramFolder> m_folder;

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_folder = std::make_unique<TestProgramFolder>();
        chooseLanguage();
        mdiMain::instance().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdiMain::instance()));
    }
    void cleanup()
    {
        // The application is reset while its folders still exist; the folders are removed
        // afterwards, in reverse order of creation.
        resetApplication();
        m_folder.reset();
        m_home.reset();
    }

    void afterLoad()
    {
        mdiMain &m = mdiMain::instance();
        // After load the combo shows index 2 of 3 and TransferType is 2, yet none of the three
        // transfer menu items is checked.
        QCOMPARE(m.cboTransferMode->currentIndex(), 2);
        QCOMPARE(m.cboTransferMode->count(), 3);
        QCOMPARE(TransferType, 2);
        for (QAction *a : {m.mnuVerbindungTransferASCII, m.mnuVerbindungTransferBINARY,
                           m.mnuVerbindungTransferAUTO})
            QVERIFY(!a->isChecked());
        const QString log = logBox()->toPlainText();
        QVERIFY2(log.startsWith(GetText("WELCOME1") + QLatin1Char('\n') + GetText("WELCOME2")),
                 qPrintable(log));
        QCOMPARE(log.count(QLatin1Char('\n')), 2); // the welcome line ends in its own break
        QCOMPARE(m.fraTop->title(), QStringLiteral("Meine Verbindung"));
        QCOMPARE(m.mnuFile->title(), QStringLiteral("&Datei"));
        QCOMPARE(m.mnuMyServerLoeschen->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
        QVERIFY(m.windowTitle().startsWith(QStringLiteral("FTP Client ")));
        // The connect toolbar holds exactly these two buttons, in this order.
        QCOMPARE(m.tlbConnect->keys(), (QStringList{"connect", "ascii"}));
    }

    void childrenPlaced()
    {
        mdiMain &m = mdiMain::instance();
        frmLocal &l = frmLocal::instance();
        frmUploadDownload &s = frmUploadDownload::instance();
        frmServer &r = frmServer::instance();
        frmTransferHistory &h = frmTransferHistory::instance();
        for (QWidget *w : {static_cast<QWidget *>(&l), static_cast<QWidget *>(&s),
                           static_cast<QWidget *>(&r), static_cast<QWidget *>(&h)})
            QVERIFY(w->isVisible());
        // The local pane, the upload/download pane and the server pane sit left to right, with the
        // history below the local pane and inside the client area. The -1 allows neighbours one
        // pixel of overlap.
        QCOMPARE(l.x(), 0);
        QVERIFY(s.x() >= l.x() + l.width() - 1);
        QVERIFY(r.x() >= s.x() + s.width() - 1);
        QVERIFY(h.y() >= l.y() + l.height() - 1);
        QVERIFY(h.y() + h.height() <= m.client()->height());
        // The panes follow a resize of the main window.
        const int before = l.width();
        // The window grows by 300 by 100. QTRY waits until the layout has followed.
        m.resize(m.width() + 300, m.height() + 100);
        QTRY_VERIFY(l.width() > before);
        // After the resize, the history's bottom edge sits exactly one pixel above the client
        // area's bottom.
        QTRY_COMPARE(h.y() + h.height(), m.client()->height() - 1);
    }

    // Every toolbar button's picture has a line darker than light grey: a
    // picture without one (such as a file type's white page) would look
    // like a disabled button beside the others.
    void toolbarPicturesLookEnabled()
    {
        const QList<Toolbar *> toolbars{
            mdiMain::instance().tlbConnect,          frmLocal::instance().tlbDirOptions,
            frmLocal::instance().tlbLocal,           frmLocal::instance().tlbdrvDrive,
            frmServer::instance().tlbServerLinks,    frmServer::instance().tlbServerRechts,
            frmUploadDownload::instance().tlbUpload, frmUploadDownload::instance().tlbDownload};
        for (Toolbar *toolbar : toolbars) {
            for (const QString &key : toolbar->keys()) {
                QAction *button = toolbar->button(key);
                QVERIFY(button->isEnabled());
                // Each icon is drawn at 16 by 16 and converted to ARGB32, so qAlpha and qGray read
                // every pixel the same way.
                const QImage image =
                    button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
                // Only pixels more than half opaque count. darkest keeps their lowest grey value,
                // and it must end below 192; an icon whose strongest line is grey 200 fails.
                int darkest = 255;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (qAlpha(image.pixel(x, y)) > 128)
                            darkest = std::min(darkest, qGray(image.pixel(x, y)));
                QVERIFY2(darkest < 192, qPrintable(toolbar->objectName() + QLatin1Char(' ') + key));
            }
        }
    }

    void logLines()
    {
        clearLog();
        writeLogLine(QStringLiteral("eins"), LogColor::Green);
        // The user clicks into the middle: the next line still lands at the end.
        QTextCursor c = logBox()->textCursor();
        // Places the caret inside "eins", as if clicked there.
        c.setPosition(1);
        logBox()->setTextCursor(c);
        // Markup and entities are shown literally, not interpreted.
        writeLogLine(QStringLiteral("<b>zwei</b> &amp;"), LogColor::Red);
        // The trailing CRLF adds no empty line: the text ends in a single break after "drei".
        writeLogLine(QStringLiteral("drei\r\n"));
        QCOMPARE(logBox()->toPlainText(), QStringLiteral("eins\n<b>zwei</b> &amp;\ndrei\n"));
        // Green, red and the default give (0,200,0), (200,0,0) and black.
        QCOMPARE(lineColors(0), QList<QColor>{QColor(0, 200, 0)});
        QCOMPARE(lineColors(1), QList<QColor>{QColor(200, 0, 0)});
        QCOMPARE(lineColors(2), QList<QColor>{QColor(0, 0, 0)});
        // Text typed at the end after a coloured line is black again.
        QTextCursor end = logBox()->textCursor();
        end.movePosition(QTextCursor::End);
        QCOMPARE(end.charFormat().foreground().color(), QColor(0, 0, 0));
    }

    void longWordsAreNotWrapped_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("wrapped");
        // Forty words of forty 'w' each, separated by spaces: 1640 characters, all wrappable.
        QTest::newRow("words") << QString(40, u'w').append(u' ').repeated(40) << true;
        // A word of exactly 256 characters is still wrapped; one of 257 is not.
        QTest::newRow("word at the limit") << QStringLiteral("x ") + QString(256, u'l') << true;
        QTest::newRow("longer word") << QStringLiteral("x ") + QString(257, u'l') << false;
        // 1 << 20 is 1048576 characters with no space at all.
        QTest::newRow("megabyte name") << QString(1 << 20, u'm') << false;
    }

    // Wrapping a word longer than the line costs time in its length squared:
    // such a line is not wrapped, and the line after it wraps again.
    void longWordsAreNotWrapped()
    {
        QFETCH(QString, line);
        QFETCH(bool, wrapped);
        clearLog();
        writeLogLine(QStringLiteral("davor"));
        writeLogLine(line, LogColor::Red);
        writeLogLine(QStringLiteral("danach"));
        const QTextDocument *doc = logBox()->document();
        QCOMPARE(doc->findBlockByNumber(1).text(), line);
        QCOMPARE(doc->findBlockByNumber(0).blockFormat().nonBreakableLines(), false);
        // Only the long-word line is marked non-breakable; the lines before and after keep
        // wrapping.
        QCOMPARE(doc->findBlockByNumber(1).blockFormat().nonBreakableLines(), !wrapped);
        QCOMPARE(doc->findBlockByNumber(2).blockFormat().nonBreakableLines(), false);
        QCOMPARE(lineColors(1).constFirst(), QColor(200, 0, 0));
        QCOMPARE(lineColors(2), QList<QColor>{QColor(0, 0, 0)});
        QCoreApplication::processEvents();
    }

    void contextMenuCopyAndClear()
    {
        writeLogLine(QStringLiteral("kopiert"), LogColor::Blue);
        frmPopUpfrmTransferHistory &menu = frmPopUpfrmTransferHistory::instance();
        QCOMPARE(menu.mnuClipboard->text(), GetText("FRMPU_TRANS_CLIP"));
        // The copy puts both plain text and HTML on the clipboard, each holding the line.
        menu.mnuClipboard_Click();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QVERIFY(data->text().contains(QStringLiteral("kopiert")));
        QVERIFY(data->html().contains(QStringLiteral("kopiert")));
        menu.mnuLoeschen_Click();
        QVERIFY(logBox()->toPlainText().isEmpty());
        // A line written just before the clear, not yet shown, goes too.
        writeLogLine(QStringLiteral("vorher"));
        menu.mnuLoeschen_Click();
        // Pending events run before the check, so a delayed display of "vorher" would show up now.
        QCoreApplication::processEvents();
        QVERIFY(logBox()->toPlainText().isEmpty());
        writeLogLine(QStringLiteral("neu"));
        // The first line after a clear starts the log afresh and ends in its own break.
        QCOMPARE(logBox()->toPlainText(), QStringLiteral("neu\n"));
    }

    void transferModeMenuAndCombo()
    {
        mdiMain &m = mdiMain::instance();
        // The menu and the combo keep each other in step. ASCII gives type 1 at index 0; index 1
        // gives type 2 with BINARY checked and ASCII unchecked; index 2 checks AUTO.
        m.mnuVerbindungTransferASCII->trigger();
        QCOMPARE(TransferType, 1);
        QCOMPARE(m.cboTransferMode->currentIndex(), 0);
        QVERIFY(m.mnuVerbindungTransferASCII->isChecked());
        m.cboTransferMode->setCurrentIndex(1);
        QCOMPARE(TransferType, 2);
        QVERIFY(m.mnuVerbindungTransferBINARY->isChecked());
        QVERIFY(!m.mnuVerbindungTransferASCII->isChecked());
        m.cboTransferMode->setCurrentIndex(2);
        QVERIFY(m.mnuVerbindungTransferAUTO->isChecked());
    }

    // An empty log does not mean the window is loading: after a clear, the
    // menu and the combo set the type they show.
    void clearedLogKeepsModeInStep_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        // Each row gives the index into the items and the expected type; AUTO, like BINARY, gives
        // type 2.
        QTest::newRow("menu ASCII") << true << 0 << 1;
        QTest::newRow("combo ASCII") << false << 0 << 1;
        QTest::newRow("combo BINARY") << false << 1 << 2;
        QTest::newRow("menu AUTO") << true << 2 << 2;
    }
    void clearedLogKeepsModeInStep()
    {
        QFETCH(bool, byMenu);
        QFETCH(int, index);
        QFETCH(int, type);
        mdiMain &m = mdiMain::instance();
        QAction *items[] = {m.mnuVerbindungTransferASCII, m.mnuVerbindungTransferBINARY,
                            m.mnuVerbindungTransferAUTO};
        // Start from another mode, so that each row changes it.
        items[index == 0 ? 1 : 0]->trigger();
        // The log is emptied after the starting mode is set, so the change under test runs with an
        // empty log.
        clearLog();
        if (byMenu)
            items[index]->trigger();
        else
            m.cboTransferMode->setCurrentIndex(index);
        QCOMPARE(TransferType, type);
        QCOMPARE(m.cboTransferMode->currentIndex(), index);
        // Exactly the item at index is checked, and the other two are not.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(items[i]->isChecked(), i == index);
    }

    void passiveToggles()
    {
        mdiMain &m = mdiMain::instance();
        // The first click sets ConnectFlags to INTERNET_FLAG_PASSIVE and the second sets it back
        // to 0. Each click writes a blue line to the log.
        m.chkPassiveTransfer->click();
        QCOMPARE(ConnectFlags, INTERNET_FLAG_PASSIVE);
        m.chkPassiveTransfer->click();
        QCOMPARE(ConnectFlags, 0u);
        const QStringList lines =
            logBox()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{GetText("PASSIVE_TRANSER_ON"), GetText("PASSIVE_TRANSER_OFF")}));
        // The log ends in a break, which leaves an empty last block. blockCount() - 2 is therefore
        // the OFF line, and the block before it is the ON line.
        const int last = logBox()->document()->blockCount() - 2;
        QCOMPARE(lineColors(last), QList<QColor>{QColor(0, 0, 200)});
        QCOMPARE(lineColors(last - 1), QList<QColor>{QColor(0, 0, 200)});
    }

    void closing_data()
    {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("window closed") << false;
        QTest::newRow("File > Exit") << true;
    }
    void closing()
    {
        QFETCH(bool, byExit);
        // The language database is open before closing, so the check afterwards shows that closing
        // shut it.
        QVERIFY(languageDatabaseOpen());
        mdiMain &m = mdiMain::instance();
        if (byExit)
            m.mnuFileExit->trigger();
        else
            m.close();
        // The language database and the panes are gone as soon as the close returns.
        QVERIFY(!languageDatabaseOpen());
        QVERIFY(!frmLocal::exists());
        QVERIFY(!frmTransferHistory::exists());
        // The main window's own deletion is deferred; sending the DeferredDelete events carries it
        // out before the last check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!mdiMain::exists());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
