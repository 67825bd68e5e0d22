/*
 * Builds and updates the local folder tree's nodes from folder scans. folderKeyOf turns paths into
 * node keys, scanFolderEntries lists and sorts one folder's sub-folders, and GetFilestrwPaths and
 * ReadDrive add nodes one level at a time. removeGoneFolders and addNewFolders bring an existing
 * node's children in line with a fresh scan; the second relies on the children already standing in
 * scan order.
 */
#include "localpane/foldertree.h"

#include "platform/localfs.h"
#include "platform/localpath.h"
#include "platform/treeview.h"

#include <QHash>

#include <climits>

// Runs of "/" collapse and a closing "/" is added, e.g. "a//b" gives "a/b/" and an empty path
// gives "/".
QString folderKeyOf(const QString &path)
{
    QString key;
    key.reserve(path.size() + 1);
    for (const QChar c : path) {
        if (c == QLatin1Char('/') && key.endsWith(QLatin1Char('/')))
            continue;
        key += c;
    }
    if (!key.endsWith(QLatin1Char('/')))
        key += QLatin1Char('/');
    return key;
}

QString placeNodeText(const QString &place)
{
    QString text = folderKeyOf(place);
    // "/home/" becomes "/home", while "/" (size 1) stays "/".
    if (text.size() > 1)
        text.chop(1);
    return text;
}

std::vector<LocalFolderEntry> scanFolderEntries(const QString &path, FolderOrder order)
{
    std::vector<LocalFolderEntry> folders;
    const QString parent = folderKeyOf(path);
    LocalFs::FolderSearch search(parent, LocalFs::FolderSearch::FoldersOnly);
    LocalFs::FindData found;
    while (search.next(found)) {
        // Each found entry's attribute is checked again, and "." and ".." are skipped so that no
        // node stands for its own folder or its parent.
        if (!(found.attributes & LocalFs::AttrFolder) || found.name == QLatin1String(".") ||
            found.name == QLatin1String(".."))
            continue;
        folders.push_back(LocalFolderEntry{found.name, parent + found.name + QLatin1Char('/')});
    }
    if (folders.size() > 1) {
        // Each name's sort key is built once, and the sort compares those keys through the
        // projection; the sorted entries are then moved back in place.
        const NameOrder names(order == FolderOrder::IgnoreCase ? NameComparison::LocaleIgnoreCase
                                                               : NameComparison::ByCode);
        std::vector<std::pair<NameOrder::Key, LocalFolderEntry>> keyed;
        keyed.reserve(folders.size());
        for (LocalFolderEntry &f : folders)
            keyed.emplace_back(names.key(f.Name), std::move(f));
        quickSortRecords(keyed, 0, int(keyed.size()) - 1, names,
                         [](const auto &k) -> const NameOrder::Key & { return k.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            folders[i] = std::move(keyed[i].second);
    }
    return folders;
}

void GetFilestrwPaths(TreeView &tree, const QString &path, FolderOrder order)
{
    const QString parentKey = folderKeyOf(path);
    // Without a node for the parent there is nowhere to attach children, so no scan is made.
    if (!tree.node(parentKey))
        return;
    for (const LocalFolderEntry &f : scanFolderEntries(parentKey, order))
        tree.addNode(parentKey, f.FullPath, f.Name, 2, 3);
}

void ReadDrive(TreeView &tree, const QString &drive)
{
    const QString key = folderKeyOf(drive);
    tree.clearNodes();
    tree.addNode(QString(), key, placeNodeText(drive), 1, 1);
    GetFilestrwPaths(tree, key, FolderOrder::IgnoreCase);
    if (QTreeWidgetItem *top = tree.firstNode())
        top->setExpanded(true);
}

void removeGoneFolders(TreeView &tree, QTreeWidgetItem *node)
{
    // Walks from the last child back so that removing one does not shift the children still to
    // visit; a null node starts at -1 and loops never.
    for (int i = node ? node->childCount() - 1 : -1; i >= 0; --i) {
        QTreeWidgetItem *child = node->child(i);
        if (!LocalPath::isDir(TreeView::key(child)))
            tree.removeNode(child);
    }
}

std::vector<QTreeWidgetItem *> addNewFolders(TreeView &tree, QTreeWidgetItem *node)
{
    std::vector<QTreeWidgetItem *> added;
    if (!node)
        return added;
    const QString parentKey = TreeView::key(node);
    const std::vector<LocalFolderEntry> folders =
        scanFolderEntries(parentKey, FolderOrder::IgnoreCase);
    QHash<QString, int> rank;
    for (size_t i = 0; i < folders.size(); ++i)
        rank.insert(folders[i].FullPath, int(i));
    // The children are in the scan's order: one walk along them finds the
    // place of each new folder, before the first brother the scan puts after it.
    int at = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (tree.node(folders[i].FullPath))
            continue;
        // Children missing from the scan rank INT_MAX and stop the walk. With scan [a,b,c] and
        // children [a,c], new b (i=1) passes a (rank 0) and stops at c (rank 2), so it goes to
        // index 1.
        while (at < node->childCount() &&
               rank.value(TreeView::key(node->child(at)), INT_MAX) < int(i))
            ++at;
        QTreeWidgetItem *child =
            tree.addNode(parentKey, folders[i].FullPath, folders[i].Name, 2, 3);
        if (!child)
            continue;
        // The last child, the node addNode just added, is taken off and put at its sorted place.
        node->takeChild(node->childCount() - 1);
        node->insertChild(at++, child);
        added.push_back(child);
    }
    return added;
}
