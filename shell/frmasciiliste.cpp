/*
 * A modal dialog edits the extension list. Form_Load fills the list widget from readAsciiList, Add
 * and Remove change only the widget, and Take writes every entry back through writeAsciiList.
 * Nothing reaches the file until Take succeeds; Cancel drops the changes. showModal runs the
 * single instance with exec and unloads it after either answer.
 */
#include "shell/frmasciiliste.h"

#include "core/asciilist.h"
#include "core/mdatabase.h"
#include "platform/dialogs.h"
#include "platform/programfolder.h"
#include "shell/mdimain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The main window is the parent only when it exists, so the dialog can also be built without one.
frmASCIIListe::frmASCIIListe() : QDialog(mdiMain::exists() ? &mdiMain::instance() : nullptr)
{
    setObjectName(QStringLiteral("frmASCIIListe"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    lblHilfe = new QLabel(this);
    lblHilfe->setObjectName(QStringLiteral("lblHilfe"));
    lblHilfe->setWordWrap(true);
    v->addWidget(lblHilfe);

    auto *h = new QHBoxLayout;
    lstASCIIList = new QListWidget(this);
    lstASCIIList->setObjectName(QStringLiteral("lstASCIIList"));
    // Single selection, so there is at most one item for Remove to act on.
    lstASCIIList->setSelectionMode(QAbstractItemView::SingleSelection);
    h->addWidget(lstASCIIList, 1);
    auto *side = new QVBoxLayout;
    auto button = [this, side](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        // With auto-default off, none of the four buttons becomes the dialog's default just by
        // having the focus.
        b->setAutoDefault(false);
        side->addWidget(b);
        return b;
    };
    cmdAdd = button("cmdAdd");
    cmdRemove = button("cmdRemove");
    side->addStretch(1);
    cmdUebernehmen = button("cmdUebernehmen");
    cmdAbbrechen = button("cmdAbbrechen");
    h->addLayout(side);
    v->addLayout(h, 1);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdUebernehmen, &QPushButton::clicked, this, [this] { cmdUebernehmen_Click(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, [this] { cmdAbbrechen_Click(); });
    resize(380, 320);
}

void frmASCIIListe::Form_Load()
{
    setWindowTitle(GetText("FRMASCIILISTE_CAPTION"));
    lblHilfe->setText(GetText("FRMASCIILISTE_ASCII_HELP"));
    cmdAdd->setText(GetText("FERMASCIILISTE_ADD"));
    cmdRemove->setText(GetText("FERMASCIILISTE_REMOVE"));
    cmdUebernehmen->setText(GetText("FERMASCIILISTE_TAKE"));
    cmdAbbrechen->setText(GetText("FERMASCIILISTE_CANCEL"));
    // The upload reads the same list through the same reader.
    lstASCIIList->addItems(readAsciiList());
}

// Collects the widget's texts in list order; Add checks duplicates against this list and Take
// writes it.
QStringList frmASCIIListe::entries() const
{
    QStringList list;
    for (int i = 0; i < lstASCIIList->count(); ++i)
        list << lstASCIIList->item(i)->text();
    return list;
}

void frmASCIIListe::cmdAdd_Click()
{
    // The answer is upper-cased before the duplicate check, so "txt" and "TXT" become the same
    // entry; an empty answer adds nothing.
    const QString answer = dialogs().InputBox(GetText("FRMASCIILISTE_NEWEXT")).toUpper();
    if (answer.isEmpty())
        return;
    // The check compares whole texts exactly, so an entry equal to the upper-cased answer blocks
    // the add with a message and leaves the list unchanged.
    if (entries().contains(answer)) {
        dialogs().MsgBox(GetText("FRMASCIILISTE_ENTRYDA"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    lstASCIIList->addItem(answer);
}

void frmASCIIListe::cmdRemove_Click()
{
    // With nothing selected the click does nothing; otherwise only the first selected item is
    // offered for removal.
    const QList<QListWidgetItem *> selected = lstASCIIList->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem *item = selected.first();
    const QString question = GetText("FRMASCIILISTE_ENTRYDEL1") + QLatin1Char(' ') + item->text() +
                             QLatin1Char(' ') + GetText("FRMASCIILISTE_ENTRYDEL2");
    // The item goes only on Yes; deleting a QListWidgetItem also takes it out of its list widget.
    if (dialogs().MsgBox(question, MsgButtons::YesNo, MsgIcon::None) == MsgAnswer::Yes)
        delete item;
}

void frmASCIIListe::cmdUebernehmen_Click()
{
    // A list that cannot be written leaves the file as it was. The dialog
    // then says so and stays open, so that the user's changes are not lost
    // without a word.
    if (!writeAsciiList(entries())) {
        dialogs().MsgBox(GetText("FRMASCIILISTE_WRITEFAILED") + QLatin1Char(' ') +
                             ProgramFolder::asciiDatWritePath(),
                         MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    accept();
}

void frmASCIIListe::cmdAbbrechen_Click()
{
    reject();
}

void frmASCIIListe::showModal()
{
    // exec blocks until accept or reject; unload runs after both.
    instance().exec();
    unload();
}
