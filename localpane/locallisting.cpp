/*
 * Reads one folder into LocalFileEntry records and shows them as rows of a list view.
 * ReadFolderEntries walks the folder, keeps the entries that match the mask, and finds each
 * entry's type name and icons with a cache that lasts for one read. SortFileRecords then moves the
 * folder records to the front and sorts each block by name. ViewFolder runs that read and turns
 * each record into a row with size, type, time and attribute-letter columns. m_entries is filled
 * by the read, reordered by the sort and read by the view, and m_variant sets the rules for all
 * three.
 */
#include "localpane/locallisting.h"

#include "core/listingrules.h"
#include "core/mdatabase.h"
#include "core/serverlisting.h"
#include "platform/imagelist.h"
#include "platform/listview.h"
#include "platform/localfs.h"
#include "platform/programfolder.h"
#include "platform/ui.h"

#include <QHash>
#include <QIcon>

namespace {
// FolderKey is the IconKey of every folder record and also the key of the one folder icon added to
// both image lists.
const QString FolderKey = QStringLiteral("Folder");
const QString FolderType = QStringLiteral("Dateiordner");
} // namespace

namespace ListingVariants {
// The fields are in ListingVariant order: comparison, fallback, letter order, trimType, fixedMask.
// So only frmDownloadAls and mShellDelete ignore the caller's mask, and only frmPopUpfrmLocal
// keeps the type text untrimmed.
const ListingVariant frmLocal{NameComparison::LocaleIgnoreCase, TypeFallback::KeyWithoutZ,
                              LetterOrder::Local, true, false};
const ListingVariant frmPopUpfrmLocal{NameComparison::ByCode, TypeFallback::LastThree,
                                      LetterOrder::WithoutFolder, false, false};
const ListingVariant frmDownloadAls{NameComparison::ByCode, TypeFallback::None,
                                    LetterOrder::WithoutFolder, true, true};
const ListingVariant mShellDelete{NameComparison::ByCode, TypeFallback::LastThree,
                                  LetterOrder::LocalDelete, true, true};
} // namespace ListingVariants

void LocalListing::ViewFolder(const QString &path, const QString &mask, ListView &list,
                              ImageList &large, ImageList &small)
{
    // This is a copy because ReadFolderEntries appends the closing "/" to the path it is given.
    QString folder = path;
    {
        // The wait cursor lasts only for the read. When the read fails (the folder can't be
        // opened, or no entry matched), the list stays cleared and its image lists stay detached.
        WaitCursor wait;
        list.clear();
        if (!ReadFolderEntries(folder, mask, list, large, small))
            return;
    }
    Ui::DoEvents();
    // The image lists are attached again only now, after the read detached them, cleared them and
    // filled them.
    list.setImageLists(&large, &small);

    const NameOrder order(m_variant.comparison);
    // A null text means no folder has been seen yet, so GetText("FOLDER") runs at most once, and
    // never for a folder without subfolders.
    QString folderText; // looked up once per listing, at the first folder
    QHash<std::uint32_t, QString> letters;
    std::vector<ListItem> items;
    items.reserve(m_entries.size());
    for (const LocalFileEntry &e : m_entries) {
        ListItem item{e.Name, e.IconKey, {}};
        // Folder rows get no size text.
        if (e.IconKey != FolderKey)
            item.sub[0] = fileSizeText(e.Size);
        const QString type = m_variant.trimType ? e.TypeText.trimmed() : e.TypeText;
        // A folder is recognised by its type text under the variant's comparison, not by its
        // IconKey. So a file whose type name compares equal to FolderType also shows the folder
        // text.
        if (order.equal(type, FolderType)) {
            if (folderText.isNull())
                folderText = GetText("FOLDER");
            item.sub[1] = folderText;
        } else {
            item.sub[1] = type;
        }
        item.sub[2] = FormatFileTime(e.LastWrite);
        // The letters are computed once for each distinct attribute value. For example, 500 files
        // with the same attributes cost one AttributeLetters call.
        auto letter = letters.constFind(e.Attributes);
        if (letter == letters.constEnd())
            letter =
                letters.insert(e.Attributes, AttributeLetters(e.Attributes, m_variant.letterOrder));
        item.sub[3] = *letter;
        items.push_back(std::move(item));
    }
    // One model change for the whole folder: the list is drawn once, which
    // is what redrawing every 1000 items was for.
    list.addItems(std::move(items));
    list.refresh();
}

bool LocalListing::ReadFolderEntries(QString &path, const QString &mask, ListView &list,
                                     ImageList &large, ImageList &small)
{
    // The path is passed by reference, so the caller's path keeps the added "/".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    TypeNameCache cache;
    m_entries.clear();
    // The lists are detached from the view before they are cleared, so the view never points at
    // images that are being removed.
    list.setImageLists(nullptr, nullptr);
    small.clear();
    large.clear();

    LocalFs::FolderSearch search(path);
    if (!search.isOpen())
        return false;
    // With a fixed mask, every entry is matched against "*.*", whatever the caller passed.
    const QString pattern = m_variant.fixedMask ? QStringLiteral("*.*") : mask;
    const auto addIcons = [&](const QString &key, const QString &fullPath) {
        small.add(key, GetFileIconPicture(SHGFI_ICON | SHGFI_SMALLICON, fullPath));
        large.add(key, GetFileIconPicture(SHGFI_ICON, fullPath));
    };
    // Later files of the same key take the QString stored for the first one, so all records of
    // that key share it.
    QHash<QString, QString> sharedKeys; // one string per key for all its files
    bool folderStored = false;
    LocalFs::FindData found;
    while (search.next(found)) {
        if (!maskMatches(pattern, found.name))
            continue;
        if (found.attributes & LocalFs::AttrFolder) {
            // "." and ".." are skipped. Every other folder is stored with FolderKey and
            // FolderType, and its icon is added only after the loop.
            if (found.name == QLatin1String(".") || found.name == QLatin1String(".."))
                continue;
            m_entries.push_back(LocalFileEntry{FolderKey, found.name, FolderType, found.attributes,
                                               found.size, found.lastWrite});
            folderStored = true;
            continue;
        }
        QString key = iconKeyOf(found.name);
        QString type;
        // For these types, the numbers from nextNumber make each file's key distinct, so every
        // such file loads its own small and large icon.
        if (const auto fixed = TypeNameCache::fixedType(key)) {
            // Each file of these types has an icon of its own.
            type = *fixed;
            key += QString::number(cache.nextNumber());
            addIcons(key, path + found.name);
        } else if (const auto cached = cache.cached(key)) {
            type = *cached;
            // A cached type adds no icon. The key falls back to itself when sharedKeys has no
            // entry for it.
            key = sharedKeys.value(key, key);
        } else {
            type = GetFileTypeName(path + found.name);
            cache.add(key, type);
            sharedKeys.insert(key, key);
            addIcons(key, path + found.name);
        }
        if (type.isEmpty())
            type = typeFallbackText(key, m_variant.fallback);
        m_entries.push_back(
            LocalFileEntry{key, found.name, type, found.attributes, found.size, found.lastWrite});
    }
    // The folder icon is taken from the program folder's path, and only when at least one folder
    // was stored.
    if (folderStored)
        addIcons(FolderKey, ProgramFolder::path());
    // An empty result is reported as failure, and no sort is run.
    if (m_entries.empty())
        return false;
    SortFileRecords();
    return true;
}

void LocalListing::SortFileRecords()
{
    // Each folder record is swapped to position n, which moves the folders to the front. For
    // example, [f1, D1, f2, D2] becomes [D1, D2, f2, f1] with n = 2. Then positions 0..1 and 2..3
    // are sorted separately.
    const NameOrder order(m_variant.comparison);
    int n = 0;
    const int count = int(m_entries.size());
    for (int i = 0; i < count; ++i) {
        if (order.equal(m_entries[size_t(i)].TypeText, FolderType)) {
            std::swap(m_entries[size_t(n)], m_entries[size_t(i)]);
            ++n;
        }
    }
    if (n > 0)
        QuickSortFileRecords(0, n - 1);
    if (n < count)
        QuickSortFileRecords(n, count - 1);
}

void LocalListing::QuickSortFileRecords(int lo, int hi)
{
    // Ranges outside the records, and ranges of one or no element, are left as they are.
    if (lo < 0 || hi >= int(m_entries.size()) || lo >= hi)
        return;
    const NameOrder order(m_variant.comparison);
    // The names' keys are sorted with the record positions, then the
    // records are put in that order once.
    std::vector<std::pair<NameOrder::Key, int>> keyed;
    keyed.reserve(size_t(hi - lo + 1));
    // Each name's key is computed once, not once per comparison.
    for (int i = lo; i <= hi; ++i)
        keyed.emplace_back(order.key(m_entries[size_t(i)].Name), i);
    quickSortRecords(keyed, 0, int(keyed.size()) - 1, order,
                     [](const auto &k) -> const NameOrder::Key & { return k.first; });
    std::vector<LocalFileEntry> sorted;
    sorted.reserve(keyed.size());
    // The records are moved out in sorted order. The moved-from slots are all overwritten by the
    // move back into lo..hi.
    for (const auto &k : keyed)
        sorted.push_back(std::move(m_entries[size_t(k.second)]));
    std::move(sorted.begin(), sorted.end(), m_entries.begin() + lo);
}
