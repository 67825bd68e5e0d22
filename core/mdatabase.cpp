/*
 * Language look-up over one SQLite connection opened read-only under a fixed connection name.
 * GetText prepares a single statement for the current LanguageTable and reuses it until that name
 * changes. CloseLanguageDatabase drops the statement before the connection, because the statement
 * holds it.
 */
#include "core/mdatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

QString LanguageTable;

namespace {
const QString ConnectionName = QStringLiteral("LanguageConnection");

// The look-up of the text table it was prepared for, run again for every
// key: preparing costs more than the query itself. Still one query per
// look-up; no text is kept.
std::optional<QSqlQuery> lookUp;
QString lookUpTable;

QString quotedIdentifier(const QString &name)
{
    QString q = name;
    // Doubles any quote inside the name, so a table name such as de"x becomes "de""x" and cannot
    // end the identifier early.
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

bool openLanguageDatabase(const QString &path)
{
    // Opening again therefore replaces any earlier connection instead of adding a second one under
    // the same name.
    CloseLanguageDatabase();
    // A missing file must not be created: open read-only, and only a file.
    if (!QFileInfo(path).isFile())
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        // The handle is released before removeDatabase, so no copy of the connection is still in
        // use when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(ConnectionName);
        return false;
    }
    return true;
}

bool languageDatabaseOpen()
{
    // Passing false makes the check without trying to open the connection.
    return QSqlDatabase::contains(ConnectionName) &&
           QSqlDatabase::database(ConnectionName, false).isOpen();
}

QString GetText(const QString &key)
{
    // Prepares again whenever LanguageTable has changed since the last prepare, so a new language
    // choice is picked up on the next look-up.
    if (!lookUp || lookUpTable != LanguageTable) {
        if (!QSqlDatabase::contains(ConnectionName))
            return MissingText;
        QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
        if (!db.isOpen())
            return MissingText;
        lookUp.emplace(db);
        lookUp->setForwardOnly(true);
        if (!lookUp->prepare(QLatin1String("SELECT inhalt FROM ") +
                             quotedIdentifier(LanguageTable) +
                             QLatin1String(" WHERE key = ? LIMIT 1"))) {
            // A failed prepare leaves no statement behind, so the next call tries again.
            lookUp.reset();
            return MissingText;
        }
        lookUpTable = LanguageTable;
    }
    QSqlQuery &query = *lookUp;
    query.bindValue(0, key);
    if (!query.exec() || !query.next()) {
        // Releases the result on each path, so the statement can run again for the next key.
        query.finish();
        return MissingText;
    }
    const QVariant value = query.value(0);
    query.finish();
    if (value.isNull())
        return MissingText;
    const QString text = value.toString();
    // An empty text counts as missing, just like NULL.
    return text.isEmpty() ? MissingText : text;
}

QString GetText(const char *key)
{
    return GetText(QString::fromUtf8(key));
}

QString withoutAccelerators(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    // Example: "&Datei && Ende" gives "Datei & Ende". A single "&" at the end is dropped.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            text += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
            text += caption[++i];
    }
    return text;
}

void CloseLanguageDatabase()
{
    // The statement goes first, because it holds the connection that is about to be removed.
    lookUp.reset();
    lookUpTable.clear();
    if (!QSqlDatabase::contains(ConnectionName))
        return;
    {
        // Kept in its own scope, so this handle is destroyed before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(ConnectionName);
}
