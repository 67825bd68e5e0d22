/*
 * Gathers the rows of the properties of a local file or folder, each row a text key with a value:
 * name, type, folder, size, three times, rights and owner. fileProperties cleans the path, takes
 * the name and folder from the text alone, and reads the item through LocalPath::QtPath so that
 * names whose bytes are not UTF-8 are still found. When the item exists, it fills the remaining
 * rows by position through the helpers. When the item is missing, only the name and folder are
 * set.
 */
#include "core/fileproperties.h"

#include "core/mdatabase.h"
#include "platform/desktop.h"
#include "platform/localpath.h"
#include "platform/pure/bytename.h"
#include "platform/shellinfo.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

QString timeText(const QDateTime &time)
{
    // An invalid time, for example a creation time the file system does not keep, gives an empty
    // value instead of a date.
    return time.isValid() ? QLocale::system().toString(time.toLocalTime(), QLocale::ShortFormat)
                          : QString();
}

// The type by the file's name (path), its kind from what info found there.
QString typeText(const QFileInfo &info, const QString &path)
{
    if (info.isDir())
        return GetText("FOLDER");
    // When the shell gives no type name, the type falls back to the content type found for the
    // path.
    const QString name = ShellInfo::typeName(path);
    return name.isEmpty() ? Desktop::contentType(path) : name;
}

QString ownerText(const QFileInfo &info)
{
    // Where a name cannot be resolved, the numeric id stands in, for example "1000:1000".
    const QString owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    const QString group = info.group().isEmpty() ? QString::number(info.groupId()) : info.group();
    return owner + QLatin1Char(':') + group;
}

} // namespace

// Below 1024 bytes only the exact count is shown, such as "512 bytes". In an English locale, 1536
// gives "1.5 KB (1,536 bytes)", with one decimal.
QString propertySizeText(std::int64_t bytes, const QString &bytesWord)
{
    const QLocale locale = QLocale::system();
    const QString exact = locale.toString(qlonglong(bytes)) + QLatin1Char(' ') + bytesWord;
    if (bytes < 1024)
        return exact;
    return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat) +
           QLatin1String(" (") + exact + QLatin1Char(')');
}

// Walks the nine bits in ls order, building the letters and the octal mode together; owner rw,
// group r and other r give "rw-r--r-- (644)". Padding to three digits makes 044 print as "044" and
// no bits as "000".
QString permissionText(QFileDevice::Permissions p)
{
    struct Bit {
        QFileDevice::Permission permission;
        char letter;
        int octal;
    };
    static const Bit bits[] = {
        {QFileDevice::ReadOwner, 'r', 0400}, {QFileDevice::WriteOwner, 'w', 0200},
        {QFileDevice::ExeOwner, 'x', 0100},  {QFileDevice::ReadGroup, 'r', 040},
        {QFileDevice::WriteGroup, 'w', 020}, {QFileDevice::ExeGroup, 'x', 010},
        {QFileDevice::ReadOther, 'r', 04},   {QFileDevice::WriteOther, 'w', 02},
        {QFileDevice::ExeOther, 'x', 01},
    };
    QString letters;
    int mode = 0;
    for (const Bit &b : bits) {
        const bool set = p.testFlag(b.permission);
        letters += set ? QLatin1Char(b.letter) : QLatin1Char('-');
        mode |= set ? b.octal : 0;
    }
    return letters + QLatin1String(" (") +
           QString::number(mode, 8).rightJustified(3, QLatin1Char('0')) + QLatin1Char(')');
}

std::vector<FileProperty> fileProperties(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo named(clean); // the name and folder, as text only
    // The item itself, also where its name's bytes are not valid UTF-8.
    const LocalPath::QtPath item(clean);
    const QFileInfo info(item.path());
    // The root "/" has no name of its own: it is its own name, in no folder.
    const bool root = named.fileName().isEmpty();
    std::vector<FileProperty> rows{
        {textKey("FRMPROPERTIES_NAME"), ByteName::shown(root ? clean : named.fileName())},
        {textKey("FRMPROPERTIES_TYPE"), {}},
        {textKey("FRMPROPERTIES_FOLDER"), root ? QString() : ByteName::shown(named.absolutePath())},
        {textKey("FRMPROPERTIES_SIZE"), {}},
        {textKey("FRMPROPERTIES_CHANGED"), {}},
        {textKey("FRMPROPERTIES_ACCESSED"), {}},
        {textKey("FRMPROPERTIES_CREATED"), {}},
        {textKey("FRMPROPERTIES_RIGHTS"), {}},
        {textKey("FRMPROPERTIES_OWNER"), {}},
    };
    // An empty path or an item that does not exist leaves every row except name and folder empty.
    if (item.path().isEmpty() || !info.exists())
        return rows;
    // The indices follow the order of the rows above: 1 type, 3 size, 4 to 6 times, 7 rights, 8
    // owner.
    rows[1].value = typeText(info, clean);
    // A folder's size would mean walking all of it; the row stays empty.
    if (!info.isDir())
        rows[3].value = propertySizeText(info.size(), GetText("FRMPROPERTIES_BYTES"));
    rows[4].value = timeText(info.lastModified());
    rows[5].value = timeText(info.lastRead());
    rows[6].value = timeText(info.birthTime());
    rows[7].value = permissionText(info.permissions());
    rows[8].value = ownerText(info);
    return rows;
}
