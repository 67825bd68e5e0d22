/*
 * The walks over a list's selected rows. The server version filters the rows and splits each one
 * between visit and refuse.
 */
#include "core/selection.h"

#include "core/serverfolderwalk.h"
#include "platform/listview.h"
#include "serverpane/frmserver.h"

void forEachSelectedItem(const ListView &list, const SelectedItemVisit &visit)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelected(i))
            visit(list.text(i), list.subItem(i, 1).isEmpty());
}

void forEachSelectedServerItem(const std::function<bool(const QString &text)> &takesPart,
                               const std::function<void(const QString &text)> &refuse,
                               const SelectedItemVisit &visit)
{
    forEachSelectedItem(*frmServer::instance().lsvServer, [&](const QString &text, bool isFolder) {
        // ".." is skipped before takesPart is asked, so takesPart never sees it.
        if (text == QLatin1String("..") || (takesPart && !takesPart(text)))
            return;
        if (isSafeServerName(text))
            visit(text, isFolder);
        else
            refuse(text);
    });
}
