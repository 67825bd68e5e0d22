/*
 * An about dialog with two pages switched by a tab bar. The first page shows the program's name,
 * version and maker, the registered owner and organisation, and a legal line; the second shows the
 * licence text read from la.rtf. Form_Load fills every text from the language table and the
 * licence file, and showModal turns back to the first page before each exec and unloads the dialog
 * afterwards. The main menu's homepage command also lives here: it looks for the program
 * associated with the program folder's index.html and opens the homepage address with it.
 */
#include "shell/frminfo.h"

#include "buildinfo.h"
#include "core/mdatabase.h"
#include "core/shellservices.h"
#include "core/sysinfo.h"
#include "platform/dialogs.h"
#include "platform/icons.h"
#include "platform/programfolder.h"
#include "shell/frmstart.h"
#include "shell/mdimain.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Every text label of the info page is made here, word-wrapped and as plain text, so a name
// holding markup characters is shown literally.
QLabel *addLabel(QWidget *parent, QVBoxLayout *layout, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    // The owner's and organisation's names are shown as they are written.
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
}

// The main window is the parent only when it exists.
QWidget *dialogParent()
{
    return mdiMain::exists() ? &mdiMain::instance() : nullptr;
}
} // namespace

frmInfo::frmInfo() : QDialog(dialogParent())
{
    setObjectName(QStringLiteral("frmInfo"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    tabstripInfo = new QTabBar(this);
    tabstripInfo->setObjectName(QStringLiteral("tabstripInfo"));
    // These tab texts are replaced by language texts in Form_Load.
    tabstripInfo->addTab(QStringLiteral("Info"));
    tabstripInfo->addTab(QStringLiteral("Lizenzvereinbarung"));
    v->addWidget(tabstripInfo);

    // The two pages are siblings in one layout, not a stack; tabstripInfo_Click shows one and
    // hides the other, so both must exist before it first runs.
    picInfo = new QWidget(this);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    auto *page = new QHBoxLayout(picInfo);
    auto *picture = new QLabel(picInfo);
    picture->setPixmap(
        Icons::themed(QStringLiteral("network-server"), {QStringLiteral("folder-remote")})
            .pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    page->addWidget(picture);
    auto *texts = new QVBoxLayout;
    page->addLayout(texts, 1);
    lblAppName = addLabel(picInfo, texts, "lblAppName");
    QFont big = lblAppName->font();
    // The application name is drawn bold and six points larger than the label's own font.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblAppName->setFont(big);
    lblVersion = addLabel(picInfo, texts, "lblVersion");
    lblMade = addLabel(picInfo, texts, "lblMade");
    texts->addSpacing(12);
    lblLicenced = addLabel(picInfo, texts, "lblLicenced");
    lblName = addLabel(picInfo, texts, "lblName");
    lblOrg = addLabel(picInfo, texts, "lblOrg");
    texts->addStretch(1);
    lblLegal = addLabel(picInfo, texts, "lblLegal");
    v->addWidget(picInfo, 1);

    picLicenceAgreement = new QWidget(this);
    picLicenceAgreement->setObjectName(QStringLiteral("picLicenceAgreement"));
    auto *licence = new QVBoxLayout(picLicenceAgreement);
    licence->setContentsMargins(0, 0, 0, 0);
    richtextboxInfo = new QTextEdit(picLicenceAgreement);
    richtextboxInfo->setObjectName(QStringLiteral("richtextboxInfo"));
    richtextboxInfo->setReadOnly(true);
    licence->addWidget(richtextboxInfo);
    v->addWidget(picLicenceAgreement, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSysInfo = new QPushButton(this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // cmdOk is the default button, so Enter accepts the dialog; cmdSysInfo is kept from becoming
    // the default when it has the focus.
    cmdSysInfo->setAutoDefault(false);
    cmdOk = new QPushButton(this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    buttons->addWidget(cmdSysInfo);
    buttons->addWidget(cmdOk);
    v->addLayout(buttons);

    connect(tabstripInfo, &QTabBar::currentChanged, this, [this] { tabstripInfo_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { cmdSysInfo_Click(); });
    resize(520, 380);
}

void frmInfo::Form_Load()
{
    lblName->setText(GetRegisteredOwner());
    lblOrg->setText(GetRegisteredOrganization());
    setWindowTitle(GetText("INFO_CAPTION"));
    lblAppName->setText(GetText("INFO_APPNAME"));
    lblVersion->setText(GetText("INFO_VERSION") + QLatin1Char(' ') + QLatin1String(QFTP_VERSION));
    lblMade->setText(GetText("INFO_MADE"));
    lblLicenced->setText(GetText("INFO_LICENCED"));
    lblLegal->setText(GetText("INFO_LEGAL"));
    cmdOk->setText(GetText("INFO_OK"));
    cmdSysInfo->setText(GetText("INFO_SYSINFO"));
    // The tabs speak the chosen language like the rest of the dialog.
    tabstripInfo->setTabText(0, GetText("INFO_TAB_INFO"));
    tabstripInfo->setTabText(1, GetText("INFO_TAB_LICENCE"));
    // The licence page gets the bold, italic and underline runs of la.rtf through loadRtfFile from
    // frmstart.cpp.
    loadRtfFile(richtextboxInfo, ProgramFolder::file(QStringLiteral("Dateien/la.rtf")));
    // setCurrentIndex emits currentChanged only when the index really changes, so the direct call
    // below sets the page visibility in every case.
    tabstripInfo->setCurrentIndex(0);
    tabstripInfo_Click();
}

void frmInfo::tabstripInfo_Click()
{
    // Index 0 is the info page; any other index shows the licence page.
    const bool first = tabstripInfo->currentIndex() == 0;
    picInfo->setVisible(first);
    picLicenceAgreement->setVisible(!first);
}

void frmInfo::cmdOk_Click()
{
    accept();
}

void frmInfo::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmInfo::showModal()
{
    frmInfo &dialog = instance();
    // The dialog opens on its first page, whatever page was shown last.
    dialog.tabstripInfo->setCurrentIndex(0);
    // Called directly for the same reason as in Form_Load: if the dialog was already on page 0, no
    // currentChanged arrives.
    dialog.tabstripInfo_Click();
    dialog.exec();
    unload();
}

void mdiMain::mnuInfoWebHomepage_Click()
{
    // The program that opens the program folder's web page is the browser;
    // the page itself is not opened.
    // Without the page there is nothing to ask about, as the desktop would
    // find no program for a file that does not exist.
    const QString page = ProgramFolder::file(QStringLiteral("index.html"));
    // browser stays empty when index.html is missing, which skips the start and leads straight to
    // the message.
    QString browser;
    if (QFileInfo::exists(page))
        browser = FindAssociatedProgram(page).trimmed();
    // The browser is started through its desktop record with the address;
    // one that does not start is no browser either.
    const QString address = QStringLiteral(QFTP_HOMEPAGE);
    // The && short-circuits: openAddressWithProgramOf runs only when a program was found, and a
    // failed start gives the same message as no program at all.
    const bool started = !browser.isEmpty() && openAddressWithProgramOf(page, address);
    if (!started)
        dialogs().MsgBox(QStringLiteral("Could not find any web browser!"), MsgButtons::Ok,
                         MsgIcon::Information, QStringLiteral("Information"));
}
