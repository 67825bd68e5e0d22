// What the windows show, in each of the four languages: the dialogs' texts
// fit their windows, the lists' columns start wide enough for their values,
// and names are shown as typed, never read as markup.

#include "../transfer/transferhelpers.h"
#include "core/mdatabase.h"
#include "core/serverlisting.h"
#include "localpane/frmuploadals.h"
#include "localpane/listingformat.h"
#include "platform/dialogs.h"
#include "platform/qttranslations.h"
#include "platform/registry.h"
#include "serverpane/frmdownloadals.h"
#include "shell/frmasciiliste.h"
#include "shell/frminfo.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

using namespace transfertest;

namespace {

// The program in one language, both panes on screen, the local pane
// showing a folder with one file.
class LanguageProgram : public TestProgram {
public:
    // Opens the program's windows in each of four languages and checks that labels and buttons fit
    // their dialog, that both panes' detail columns start as wide as their contents and headers,
    // that upload as names a file's type as the local list does, and that names with markup show
    // as typed. LanguageProgram sets up each test: TMPDIR at its home, language and Qt
    // translations chosen, main window shown, and a work folder with notes.txt listed in the local
    // pane; its destructor undoes this. Dialogs read the selected row, so the select helpers run
    // before Form_Load.
    explicit LanguageProgram(const QString &language) : m_oldTmp(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", home.path().toUtf8());
        chooseLanguage(language);
        loadQtTranslations(language);
        mdiMain::instance().show();
        folder = home.path() + QStringLiteral("/work/");
        writeFile(folder + QStringLiteral("notes.txt"), "x");
        showLocalFolder(folder);
    }
    ~LanguageProgram()
    {
        // Clears the translations before resetting, so the next LanguageProgram starts from none
        // and loads its own.
        loadQtTranslations(QString());
        resetApplication();
        qputenv("TMPDIR", m_oldTmp);
    }
    QString folder;

private:
    // TMPDIR as found on construction, written back by the destructor.
    QByteArray m_oldTmp;
};

// Every label and button of window shows its whole text inside the window.
void verifyTextsFit(QWidget *window)
{
    // Each widget's rectangle, mapped into window coordinates, must lie within this.
    const QRect inside = window->rect();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Widgets hidden within the window are not checked.
        if (!w->isVisibleTo(window))
            continue;
        auto *label = qobject_cast<QLabel *>(w);
        auto *button = qobject_cast<QAbstractButton *>(w);
        // Only labels and buttons with text are checked; any other widget, or one with empty text,
        // is skipped.
        if ((!label || label->text().isEmpty()) && (!button || button->text().isEmpty()))
            continue;
        const QString what = window->objectName() + QLatin1Char('.') + w->objectName() +
                             QStringLiteral(": ") + (label ? label->text() : button->text());
        // A word-wrapped label may be narrower than its one-line hint, so it is checked for enough
        // height at its width; anything else must be at least as wide as its size hint.
        if (label && label->wordWrap())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(what));
        else
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(what));
        const QRect at(w->mapTo(window, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(at), qPrintable(what));
    }
}

void selectServerItem(const QString &name)
{
    // Gives the row a size in column 1 and a date text in column 3 before selecting it, so a
    // dialog that reads the selection finds those columns filled.
    ListView *list = frmServer::instance().lsvServer;
    const int row = list->add(name, QString());
    list->setSubItem(row, 1, FormatSizeKB(1234));
    list->setSubItem(row, 3, QStringLiteral("01.02.2024 10:11"));
    list->setSelectedItem(row);
}

void selectLocalItem(const QString &name)
{
    // Selects the row whose text equals name; the folder must already be listed, or nothing is
    // selected.
    ListView *list = frmLocal::instance().lsvDirFile;
    for (int i = 0; i < list->count(); ++i)
        if (list->text(i) == name)
            list->setSelectedItem(i);
}

// Opens the dialog by name, loaded and on screen, without its modal loop.
QDialog *openDialog(const QString &name)
{
    QDialog *dialog = nullptr;
    if (name == QLatin1String("upload as")) {
        selectLocalItem(QStringLiteral("notes.txt"));
        frmUploadAls::instance().Form_Load();
        dialog = &frmUploadAls::instance();
    } else if (name == QLatin1String("download as")) {
        selectServerItem(QStringLiteral("notes.txt"));
        // download as is made anew on each call instead of using a shared instance, and
        // WA_DeleteOnClose frees it when the test closes it.
        auto *d = new frmDownloadAls(&mdiMain::instance());
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->Form_Load();
        dialog = d;
    } else if (name == QLatin1String("ascii list")) {
        frmASCIIListe::instance().Form_Load();
        dialog = &frmASCIIListe::instance();
    } else if (name == QLatin1String("about")) {
        frmInfo::instance().Form_Load();
        dialog = &frmInfo::instance();
    }
    dialog->show();
    // Returns null when the window is never exposed, which the caller's QVERIFY turns into a
    // failure.
    return QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
}

} // namespace

class TestWindowTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogTextsFit_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("dialog");
        // Every language is combined with every dialog, giving 16 rows named like "english,
        // about".
        for (const char *language : {"deutsch", "english", "francais", "espanol"})
            for (const char *dialog : {"upload as", "download as", "ascii list", "about"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(language, dialog)))
                    << QString::fromLatin1(language) << QString::fromLatin1(dialog);
    }
    void dialogTextsFit()
    {
        QFETCH(QString, language);
        QFETCH(QString, dialog);
        LanguageProgram program(language);
        QDialog *window = openDialog(dialog);
        QVERIFY(window);
        verifyTextsFit(window);
        // Closing deletes the download dialog; the shared instances are only hidden.
        window->close();
    }

    // The about dialog's tabs are in the chosen language, not left in German.
    void aboutTabsInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("licenceTab");
        QTest::newRow("deutsch") << "deutsch"
                                 << "Lizenzvereinbarung";
        QTest::newRow("english") << "english"
                                 << "Licence agreement";
        QTest::newRow("francais") << "francais"
                                  << "Contrat de licence";
        QTest::newRow("espanol") << "espanol"
                                 << "Contrato de licencia";
    }
    void aboutTabsInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, licenceTab);
        LanguageProgram program(language);
        frmInfo &about = frmInfo::instance();
        about.Form_Load();
        // Tab 1 is the licence tab, with a known title per language; tab 0 only has to have some
        // text.
        QCOMPARE(about.tabstripInfo->tabText(1), licenceTab);
        QVERIFY(!about.tabstripInfo->tabText(0).isEmpty());
        frmInfo::unload();
    }

    // At the start the details view shows a 14-character name, a size up
    // to 999 GB, the folders' type and a date with its time whole, in both
    // panes, and every header whole.
    void columnsStartWideEnough_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("server");
        for (const char *language : {"deutsch", "english", "francais", "espanol"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, local").arg(language)))
                << QString::fromLatin1(language) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, server").arg(language)))
                << QString::fromLatin1(language) << true;
        }
    }
    void columnsStartWideEnough()
    {
        QFETCH(QString, language);
        QFETCH(bool, server);
        LanguageProgram program(language);
        ListView *list = server ? frmServer::instance().lsvServer : frmLocal::instance().lsvDirFile;
        // clear removes notes.txt, so the measured row is the only one.
        list->clear();
        const int row = list->add(QStringLiteral("Hörbücher 2026"), QString());
        // QString counts ö as one UTF-16 unit, so the name is the 14 characters the column must
        // fit.
        QCOMPARE(list->text(row).size(), 14);
        // Column 2 gets the translated folder type, with the server pane using its own text key.
        list->setSubItem(row, 2, GetText(server ? "MPUB_FOLDER" : "FOLDER"));
        const QDateTime late(QDate(2088, 8, 28), QTime(20, 58, 58), Qt::UTC);
        // 999 shifted left by 30 is the 999 GB size, passed to each pane's own formatter.
        list->setSubItem(
            row, 1, server ? FormatSizeKB(999ull << 30) : fileSizeText(std::int64_t(999) << 30));
        // The local pane formats file times, so the same instant is turned into the tick count
        // FormatFileTime takes, with the factor of ten million making 100-nanosecond units of the
        // seconds; both panes then show one date and time.
        list->setSubItem(
            row, 3,
            server ? FormatSystemTime(late)
                   : FormatFileTime((late.toSecsSinceEpoch() + 11644473600LL) * 10000000LL));
        QTreeView *view = list->detailsView();
        // What a double click on the divider would fit the column to.
        const auto fit = [view](int column) {
            // Called through the QAbstractItemView interface, where it is public; the virtual call
            // still reaches QTreeView's version.
            return static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column);
        };
        for (int column : {0, 1, 2, 3})
            QVERIFY2(view->columnWidth(column) >= fit(column),
                     qPrintable(list->text(row) + QLatin1Char(' ') + list->subItem(row, column)));
        // Every column, not just the four filled ones, must show its header title whole.
        for (int column = 0; column < list->columnCount(); ++column)
            QVERIFY2(view->header()->sectionSize(column) >= view->header()->sectionSizeHint(column),
                     qPrintable(list->columnHeader(column)));
    }

    // Upload as names the type of every file, also of one the desktop has
    // no type for, as the list names it.
    void uploadAsNamesTheType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a known type") << "notes.txt";
        QTest::newRow("an unknown extension") << "data.qqq";
        QTest::newRow("no extension") << "noext";
    }
    void uploadAsNamesTheType()
    {
        QFETCH(QString, name);
        LanguageProgram program(QStringLiteral("deutsch"));
        // The file is written and the folder listed again, so the new name appears in the local
        // list before it is selected.
        writeFile(program.folder + name, "x");
        showLocalFolder(program.folder);
        selectLocalItem(name);
        frmUploadAls::instance().Form_Load();
        const ListView *list = frmLocal::instance().lsvDirFile;
        // An empty type would match an empty column 2, so that case is ruled out first.
        QVERIFY(!frmUploadAls::instance().lblFileType->text().isEmpty());
        QCOMPARE(frmUploadAls::instance().lblFileType->text(),
                 list->subItem(list->selectedItem(), 2));
    }

    // A name such as "<b>x<i>.txt" shows as typed wherever a window shows it.
    void namesShownAsTyped_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("download as") << "download as";
        QTest::newRow("upload as") << "upload as";
        QTest::newRow("input box") << "input box";
        QTest::newRow("the owner in the about dialog") << "about";
    }
    void namesShownAsTyped()
    {
        QFETCH(QString, where);
        LanguageProgram program(QStringLiteral("deutsch"));
        // Rendered as rich text, this would lose its tags, so any label that interprets markup
        // shows something other than name.
        const QString name = QStringLiteral("<b>x<i>.txt");
        QString seen;
        if (where == QLatin1String("download as")) {
            selectServerItem(name);
            // A stack instance, apart from the shared dialogs, destroyed at the end of this
            // branch.
            frmDownloadAls dialog(&mdiMain::instance());
            dialog.Form_Load();
            seen = shownText(dialog.lblName);
        } else if (where == QLatin1String("upload as")) {
            writeFile(program.folder + name, "x");
            showLocalFolder(program.folder);
            selectLocalItem(name);
            frmUploadAls::instance().Form_Load();
            seen = shownText(frmUploadAls::instance().lblName);
        } else if (where == QLatin1String("about")) {
            // The about dialog reads the owner from the registry, so a fake holding the name as
            // RegisteredOwner under the NT key is installed only while it loads, then removed.
            auto registry = std::make_unique<FakeRegistry>();
            registry->setValue(HKEY_LOCAL_MACHINE,
                               QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion"),
                               QStringLiteral("RegisteredOwner"), RegistryValue::text(name));
            setRegistryBackend(std::move(registry));
            frmInfo::instance().Form_Load();
            seen = shownText(frmInfo::instance().lblName);
            setRegistryBackend(nullptr);
        } else {
            // The real input box, read while it is open.
            setDialogs(nullptr);
            // A zero timer fires inside InputBox's modal loop, reads the label that contains the
            // name and rejects the box so that InputBox returns.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
                QVERIFY(box);
                for (QLabel *label : box->findChildren<QLabel *>())
                    if (label->text().contains(name))
                        seen = shownText(label);
                box->reject();
            });
            dialogs().InputBox(QStringLiteral("Neuer Name für ") + name);
            // The label holds the whole prompt; removing the fixed prefix leaves just the name for
            // the comparison.
            seen.remove(QStringLiteral("Neuer Name für "));
        }
        QCOMPARE(seen, name);
    }

private:
    // The text a label shows, as the user reads it.
    static QString shownText(QLabel *label)
    {
        // PlainText shows the text literally, so it is returned unchanged.
        if (label->textFormat() == Qt::PlainText)
            return label->text();
        // RichText, or AutoText that Qt's heuristic takes for markup, shows the rendered document,
        // whose plain text is what the reader sees; for "<b>x<i>.txt" that drops the tags.
        if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
            QTextDocument doc;
            doc.setHtml(label->text());
            return doc.toPlainText();
        }
        return label->text();
    }
};

QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
