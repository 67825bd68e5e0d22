/*
 * Deletes the selected entries of the local pane after one confirmation, then lists the folder
 * again. DeleteLocalSelection collects the selected names and asks Yes/No. It hands each path,
 * with its own question text, to Trash::remove, logs the outcome and advances the bottom progress
 * bar. The relisting uses a LocalListing kept in a function-local static with the mShellDelete
 * variant. ShellDeleteEntries and resetShellDeleteState read and clear that same listing.
 */
#include "localpane/mshelldelete.h"

#include "core/logcaret.h"
#include "core/mdatabase.h"
#include "localpane/frmlocal.h"
#include "platform/dialogs.h"
#include "platform/listview.h"
#include "platform/pure/bytename.h"
#include "platform/trash.h"
#include "platform/ui.h"
#include "shell/mdimain.h"

#include <QProgressBar>
#include <QStringList>

namespace mShellDelete {

namespace {
LocalListing &listing()
{
    // The listing is created on first use and kept, so its records survive between deletes until
    // resetShellDeleteState clears them.
    static LocalListing holder(ListingVariants::mShellDelete);
    return holder;
}
} // namespace

void ViewFolder(const QString &path)
{
    frmLocal::instance().viewFolderWith(listing(), path, QStringLiteral("*.*"));
}

const std::vector<LocalFileEntry> &ShellDeleteEntries()
{
    return listing().entries();
}

void resetShellDeleteState()
{
    listing().clear();
}

} // namespace mShellDelete

namespace {

QStringList selectedNames(const ListView &list)
{
    // The names come in list order, by row index.
    QStringList names;
    for (int i = 0; i < list.count(); ++i) {
        if (list.isSelected(i))
            names.append(list.text(i));
    }
    return names;
}

QString confirmation(const QStringList &names)
{
    // For one item, the quoted name is shown through ByteName::shown. For more, only the count is
    // shown. For example, three names give MSDEL_ASKMANY1, " 3 " and MSDEL_ASKMANY2.
    if (names.size() == 1)
        return GetText("MSDEL_ASKONE1") + QLatin1String(" \"") + ByteName::shown(names.first()) +
               QLatin1String("\" ") + GetText("MSDEL_ASKONE2");
    return GetText("MSDEL_ASKMANY1") + QLatin1Char(' ') + QString::number(names.size()) +
           QLatin1Char(' ') + GetText("MSDEL_ASKMANY2");
}

void logOutcome(Trash::Outcome outcome, const QString &name)
{
    // Trashed and Deleted are logged in green; Kept and Failed are logged in red.
    switch (outcome) {
    case Trash::Outcome::Trashed:
        writeLogLine(GetText("MSDEL_TRASHED") + QLatin1Char(' ') + name, LogColor::Green);
        break;
    case Trash::Outcome::Deleted:
        writeLogLine(GetText("MSDEL_DELETED") + QLatin1Char(' ') + name, LogColor::Green);
        break;
    case Trash::Outcome::Kept:
        writeLogLine(GetText("MSDEL_KEPT") + QLatin1Char(' ') + name, LogColor::Red);
        break;
    case Trash::Outcome::Failed:
        writeLogLine(GetText("MSDEL_FAILED") + QLatin1Char(' ') + name, LogColor::Red);
        break;
    }
}

} // namespace

void DeleteLocalSelection()
{
    // From its question on the delete is an operation: nothing else starts
    // meanwhile.
    const BusyScope busy;
    frmLocal &local = frmLocal::instance();
    // The names are those of the folder the list shows. A path typed into the
    // path combo is listed without a tree node, and the tree's folder would
    // then name other files of the same names.
    const QString listed = local.listedFolder();
    // Before the first listing there is no listed folder, so the current local folder is used.
    const QString folder = listed.isEmpty() ? currentLocalFolder() : listed;
    const QStringList names = selectedNames(*local.lsvDirFile);
    // An empty selection returns before any question or log line.
    if (names.isEmpty())
        return;
    if (dialogs().MsgBox(confirmation(names), MsgButtons::YesNo, MsgIcon::Question) !=
        MsgAnswer::Yes) {
        writeLogLine(GetText("MSDEL_CANCELLED"), LogColor::Red);
        return;
    }
    if (names.size() > 1)
        writeLogLine(QStringLiteral("Aktion: Beginne mit löschen"));

    QProgressBar *progress = mdiMain::instance().pgbBottom;
    // The range is the item count, and the value is set to i + 1 after each item. For example,
    // four names give 1, 2, 3, 4, and the bar is set back to 0 at the end.
    progress->setRange(0, int(names.size()));
    progress->setValue(0);
    {
        WaitCursor wait;
        for (int i = 0; i < names.size(); ++i) {
            const QString path = folder + names[i];
            const QString question = GetText("MSDEL_NOTRASH1") + QLatin1String(" \"") +
                                     ByteName::shown(path) + QLatin1String("\" ") +
                                     GetText("MSDEL_NOTRASH2");
            logOutcome(Trash::remove(path, question), names[i]);
            progress->setValue(i + 1);
            // Events run between items. When shutdown begins, the loop returns at once, without
            // relisting and without resetting the bar.
            Ui::throttledYield();
            if (Ui::isShuttingDown())
                return;
        }
    }
    ScrollHistoryToEnd();
    // The relisting uses the same folder the names were joined to, so the list shows what remains
    // there.
    mShellDelete::ViewFolder(folder);
    progress->setValue(0);
}
