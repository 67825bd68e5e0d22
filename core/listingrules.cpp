/*
 * Name helpers shared by the listings, and the per-listing cache of type names. The fixed table,
 * built once, names the four special extensions; TypeNameCache keeps both a hash for look-ups and
 * a running text of every pair added.
 */
#include "core/listingrules.h"

QString GetExtension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: "a.tar.gz" gives "gz", and "README" gives "README".
    return dot < 0 ? name : name.mid(dot + 1);
}

QString iconKeyOf(const QString &name)
{
    // Example: "Setup.EXE" gives "zexe".
    return QLatin1Char('z') + GetExtension(name).toLower();
}

// Example: attributes 0x21 with order "TRHSDNCA" give "RA": R for 0x1, then A for 0x20.
QString AttributeLetters(std::uint32_t attributes, const QString &order)
{
    QString letters;
    for (const QChar c : order) {
        std::uint32_t bit = 0;
        switch (c.unicode()) {
        case 'T':
            bit = 0x100;
            break;
        case 'R':
            bit = 0x1;
            break;
        case 'H':
            bit = 0x2;
            break;
        case 'S':
            bit = 0x4;
            break;
        case 'D':
            bit = 0x10;
            break;
        case 'N':
            bit = 0x80;
            break;
        case 'C':
            bit = 0x800;
            break;
        case 'A':
            bit = 0x20;
            break;
        // A character that names no attribute keeps bit 0 and is never written out.
        default:
            break;
        }
        if (bit && (attributes & bit))
            letters += c;
    }
    return letters;
}

namespace {
const QHash<QString, QString> &fixedTable()
{
    // A function-local static, built on first use and shared by every cache.
    static const QHash<QString, QString> table{
        {QStringLiteral("zico"), QStringLiteral("Symbol")},
        {QStringLiteral("zexe"), QStringLiteral("Anwendung")},
        {QStringLiteral("zlnk"), QStringLiteral("Verknüpfung")},
        {QStringLiteral("zcur"), QStringLiteral("Cursor")}};
    return table;
}
} // namespace

// The text starts with a bar, so every key=type pair stands between bars.
TypeNameCache::TypeNameCache() : m_text(QStringLiteral("|Folder=Dateiordner|"))
{
    m_types.insert(QStringLiteral("Folder"), QStringLiteral("Dateiordner"));
}

std::optional<QString> TypeNameCache::fixedType(const QString &key)
{
    const auto it = fixedTable().constFind(key);
    if (it == fixedTable().constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> TypeNameCache::cached(const QString &key) const
{
    const auto it = m_types.constFind(key);
    if (it == m_types.constEnd())
        return std::nullopt;
    return *it;
}

void TypeNameCache::add(const QString &key, const QString &type)
{
    // The hash keeps the first type given for a key. The text, however, gains a pair on every
    // call, so a repeated key appears in it twice.
    if (!m_types.contains(key))
        m_types.insert(key, type);
    m_text += key + QLatin1Char('=') + type + QLatin1Char('|');
}
