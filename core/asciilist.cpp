#include "core/asciilist.h"

#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The fields as comma-separated field input reads them: a field ends at a
// comma or a line end; blanks around it are dropped; a field that starts
// with a double quote runs to the closing quote, commas included, and
// whatever follows the quote up to the next comma or line end is skipped.
// An unclosed quote ends at its line's end.
QStringList parseFields(const QByteArray &content)
{
    QStringList fields;
    const qsizetype n = content.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (content[i] == ' ' || content[i] == '\t'))
            ++i;
        QByteArray field;
        if (i < n && content[i] == '"') {
            const qsizetype start = ++i;
            while (i < n && content[i] != '"' && !isLineEnd(content[i]))
                ++i;
            field = content.mid(start, i - start);
            while (i < n && content[i] != ',' && !isLineEnd(content[i]))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && content[i] != ',' && !isLineEnd(content[i]))
                ++i;
            field = content.mid(start, i - start).trimmed();
        }
        if (i < n && content[i] == '\r' && i + 1 < n && content[i + 1] == '\n')
            ++i;
        ++i; // the comma or the line end
        // An empty field is no extension: it would make a name ending in a
        // dot an ASCII file.
        if (!field.isEmpty())
            fields << QString::fromUtf8(field);
    }
    return fields;
}

QByteArray formatLines(const QStringList &extensions)
{
    QByteArray content;
    for (const QString &extension : extensions)
        content += extension.toUtf8() + "\r\n";
    return content;
}

} // namespace

QStringList readAsciiList()
{
    QFile file(ProgramFolder::asciiDatReadPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parseFields(file.readAll());
}

bool writeAsciiList(const QStringList &extensions)
{
    const QString path = ProgramFolder::asciiDatWritePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray content = formatLines(extensions);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool IsAsciiFile(const QString &name)
{
    // The name's end decides, not a listed extension somewhere inside it: a
    // binary file sent as ASCII gets a CR before each of its LF bytes.
    for (const QString &extension : readAsciiList())
        if (name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return true;
    return false;
}
