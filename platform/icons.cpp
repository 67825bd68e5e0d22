/*
 * Picks an icon theme once per process, then looks up named icons with a fallback chain that ends
 * in a style-drawn file icon. Toolbar pictures prefer a theme icon drawn at the toolbar size with
 * a dark line, then its symbolic variant, then any drawing of the name. View buttons map a view
 * index to three candidate names for that lookup.
 */
#include "platform/icons.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QImage>
#include <QStandardPaths>
#include <QStyle>

namespace Icons {

void ensureTheme()
{
    static bool done = false;
    if (done)
        return;
    // Set before any check, so the search runs only once even when no theme folder turns up.
    done = true;
    // The platform's theme is kept when it is set, is not hicolor and has a folder icon.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor") &&
        QIcon::hasThemeIcon(QStringLiteral("folder")))
        return;
    // Some platform plugins (offscreen, minimal) know no icon folders at all.
    QStringList paths = QIcon::themeSearchPaths();
    QStringList dataDirs =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    dataDirs << QStringLiteral("/usr/share/icons");
    // Existing search paths keep their order; new folders are appended without duplicates.
    for (const QString &dir : dataDirs)
        if (!paths.contains(dir))
            paths << dir;
    QIcon::setThemeSearchPaths(paths);
    // The first theme in this order found in any search path wins; if none exists, the theme name
    // stays as it was.
    for (const char *theme : {"Adwaita", "breeze", "gnome", "hicolor"}) {
        for (const QString &dir : QIcon::themeSearchPaths()) {
            if (QDir(dir + QLatin1Char('/') + QLatin1String(theme)).exists()) {
                QIcon::setThemeName(QLatin1String(theme));
                return;
            }
        }
    }
}

QIcon themed(const QString &name, const QStringList &fallbacks)
{
    ensureTheme();
    QIcon icon = QIcon::fromTheme(name);
    for (int i = 0; icon.isNull() && i < fallbacks.size(); ++i)
        icon = QIcon::fromTheme(fallbacks[i]);
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    // The style is only reached when an application object exists.
    if (icon.isNull() && qApp)
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon;
}

namespace {

bool drawnAt(const QIcon &icon, int size)
{
    const QList<QSize> sizes = icon.availableSizes();
    return sizes.isEmpty() || sizes.contains(QSize(size, size)); // empty: scalable
}

// A picture without a line darker than light grey (such as the white page
// of a file type) reads as a disabled button beside the others.
bool pale(const QIcon &icon, int size)
{
    constexpr int lightGrey = 192;
    // A pixel counts only when it is more than half opaque.
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 128 && qGray(line[x]) < lightGrey)
                return false;
    }
    return true;
}

} // namespace

QIcon toolbarIcon(const QStringList &names)
{
    ensureTheme();
    for (const QString &name : names) {
        const QIcon plain = QIcon::fromTheme(name);
        // Example: a name drawn only at 48 pixels fails here, so its symbolic picture is used,
        // else the 48-pixel drawing scaled.
        if (!plain.isNull() && drawnAt(plain, ToolbarIconSize) && !pale(plain, ToolbarIconSize))
            return plain;
        const QIcon symbolic = QIcon::fromTheme(name + QLatin1String("-symbolic"));
        if (!symbolic.isNull())
            return symbolic;
        if (!plain.isNull())
            return plain;
    }
    // No name found at all: the first name's fallback chain, or the generic file icon for an empty
    // list.
    return themed(names.value(0));
}

QIcon viewButtonIcon(int view)
{
    // Names of the freedesktop themes first, then those of themes that
    // only draw the views as symbolic pictures.
    static const char *const names[4][3] = {
        {"view-list-icons", "view-grid", "view-app-grid"},
        {"view-list-compact", "view-app-grid", "view-grid"},
        {"view-list-text", "view-list-bullet", "view-list"},
        {"view-list-details", "view-list", "view-paged"},
    };
    // An unknown view gets the generic file icon.
    if (view < 0 || view > 3)
        return themed(QString());
    QStringList list;
    for (const char *name : names[view])
        list << QLatin1String(name);
    return toolbarIcon(list);
}

} // namespace Icons
