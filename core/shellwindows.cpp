/*
 * Builds the program's own non-modal windows for choosing a program to open a file and for showing
 * a file's properties. Both derive from ShellWindow, which parents each to the main window when
 * there is one, deletes it on close and registers it with Forms so that it is unloaded with the
 * others. showFor creates and shows a window that from then on deletes itself. frmOpenWith keeps
 * its application list in the same order as its list rows. frmProperties keeps each value label
 * under its caption key for value().
 */
#include "core/shellwindows.h"

#include "core/fileproperties.h"
#include "core/mdatabase.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/pure/bytename.h"
#include "platform/shellinfo.h"
#include "shell/mdimain.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

ShellWindow::ShellWindow() : QDialog(mdiMain::exists() ? &mdiMain::instance() : nullptr)
{
    // Closing frees the window, so the pointer showFor returned is no longer valid once the user
    // closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The registered callback deletes the window when the forms are unloaded; the destructor
    // removes the registration again on either road.
    Forms::registerForm(this, [this] { delete this; });
}

ShellWindow::~ShellWindow()
{
    Forms::forgetForm(this);
}

void ShellWindow::fitTitle()
{
    // Window managers draw the title in a font of their own, often bold,
    // between the window's icon and its buttons; what they cannot fit they
    // cut in the middle, where a file's name is.
    constexpr int iconAndButtons = 160;
    QFont bold = font();
    bold.setBold(true);
    // Worked example: a bold title 300 pixels wide needs 460. With a size hint 380 wide the window
    // becomes 460 wide; on a screen only 400 wide it is cut to 400.
    const int title = QFontMetrics(bold).horizontalAdvance(windowTitle()) + iconAndButtons;
    const int width =
        std::min(std::max(sizeHint().width(), title), screen()->availableGeometry().width());
    // Only the width is fitted; the height stays that of the size hint.
    resize(width, sizeHint().height());
}

// ---------------------------------------------------------------------------
// Open with

frmOpenWith *frmOpenWith::showFor(const QString &file)
{
    auto *dialog = new frmOpenWith(file);
    dialog->show();
    return dialog;
}

frmOpenWith::frmOpenWith(const QString &file) : m_file(file)
{
    setObjectName(QStringLiteral("frmOpenWith"));
    setWindowTitle(GetText("FRMOPENWITH_CAPTION"));
    lblPrompt = new QLabel(GetText("FRMOPENWITH_PROMPT"), this);
    lblPrompt->setWordWrap(true);
    lblFile = new QLabel(ByteName::shown(file), this);
    lblFile->setTextFormat(Qt::PlainText);
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lstPrograms = new QListWidget(this);
    lstPrograms->setObjectName(QStringLiteral("lstPrograms"));
    cmdOeffnen = new QPushButton(GetText("FRMOPENWITH_OPEN"), this);
    cmdOeffnen->setDefault(true);
    cmdAbbrechen = new QPushButton(GetText("FRMOPENWITH_CANCEL"), this);

    // The type's programs first, then every other installed one, so that a
    // type the desktop has no program for can still be opened.
    m_apps = Desktop::applicationsFor(Desktop::contentType(file));
    QStringList listed;
    for (const Desktop::Application &app : m_apps)
        listed << app.id;
    for (Desktop::Application &app : Desktop::otherApplications(listed))
        m_apps.push_back(std::move(app));
    // Rows are added in m_apps order, so row n of the list is m_apps[n]; cmdOeffnen_Click relies
    // on that.
    for (const Desktop::Application &app : m_apps)
        new QListWidgetItem(app.icon, app.name, lstPrograms);
    // With no program at all the prompt says so and Open is disabled. No row is current then, so
    // activating the list still does nothing.
    if (m_apps.empty()) {
        lblPrompt->setText(GetText("FRMOPENWITH_NONE"));
        cmdOeffnen->setEnabled(false);
    } else {
        lstPrograms->setCurrentRow(0);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOeffnen);
    buttons->addWidget(cmdAbbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(lblFile);
    layout->addWidget(lstPrograms);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(cmdOeffnen, &QPushButton::clicked, this, &frmOpenWith::cmdOeffnen_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &frmOpenWith::cmdAbbrechen_Click);
    // Activating a row, by double click or Enter, opens the file like the button.
    connect(lstPrograms, &QListWidget::itemActivated, this, &frmOpenWith::cmdOeffnen_Click);
}

void frmOpenWith::cmdOeffnen_Click()
{
    const int row = lstPrograms->currentRow();
    // currentRow is -1 when the list is empty or nothing is current; the upper bound keeps the
    // index within m_apps.
    if (row < 0 || row >= int(m_apps.size()))
        return;
    if (!Desktop::launcher().launch(m_apps[size_t(row)], m_file)) {
        // The dialog stays, so that another program can be chosen.
        dialogs().MsgBox(GetText("FRMOPENWITH_FAILED"), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Because the window deletes itself on close, nothing may use the dialog after this call.
    close();
}

void frmOpenWith::cmdAbbrechen_Click()
{
    close();
}

// ---------------------------------------------------------------------------
// Properties

frmProperties *frmProperties::showFor(const QString &file)
{
    auto *window = new frmProperties(file);
    window->show();
    return window;
}

frmProperties::frmProperties(const QString &file) : m_file(file)
{
    setObjectName(QStringLiteral("frmProperties"));
    const std::vector<FileProperty> rows = fileProperties(file);
    // The value of the first row follows the caption text in the title.
    setWindowTitle(GetText("FRMPROPERTIES_CAPTION") + QLatin1Char(' ') + rows.front().value);
    imgSystemLogo = new QLabel(this);
    imgSystemLogo->setPixmap(ShellInfo::icon(file, false).pixmap(32, 32));
    auto *form = new QFormLayout;
    for (const FileProperty &row : rows) {
        auto *value = new QLabel(row.value, this);
        // Names are shown as they are, never read as markup.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(GetText(row.labelKey), value);
        // Each label is kept under its key, so that value() reads exactly what the row shows.
        m_values.emplace_back(QLatin1String(row.labelKey), value);
    }
    cmdSchliessen = new QPushButton(GetText("FRMPROPERTIES_CLOSE"), this);
    cmdSchliessen->setDefault(true);
    connect(cmdSchliessen, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSchliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(imgSystemLogo);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    // Called last: the size hint it widens depends on the rows and buttons laid out just above.
    fitTitle();
}

QString frmProperties::value(const char *labelKey) const
{
    // This is a linear search; if a key were listed twice, the first row would win.
    for (const auto &[key, label] : m_values)
        if (key == QLatin1String(labelKey))
            return label->text();
    return QString();
}
