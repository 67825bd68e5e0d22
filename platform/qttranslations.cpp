/*
 * Maps the program's language table to a locale code and installs Qt's qtbase translation for it.
 * At most one translator is installed at a time, held in a function-local static, so each call
 * replaces the one before.
 */
#include "platform/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator> &installed()
{
    // Owns the installed translator, which must outlive its installation.
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString qtLanguageOf(const QString &languageTable)
{
    static const std::pair<const char *, const char *> codes[] = {
        {"deutsch", "de"}, {"english", "en"}, {"francais", "fr"}, {"espanol", "es"}};
    const QString table = languageTable.trimmed().toLower();
    for (const auto &[name, code] : codes)
        if (table == QLatin1String(name))
            return QLatin1String(code);
    return QString();
}

bool loadQtTranslations(const QString &languageTable)
{
    // The old translator is removed before anything else, so an unknown table or a missing file
    // leaves Qt in English rather than in the previous language.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString code = qtLanguageOf(languageTable);
    if (code.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // qtbase_xx holds the texts of the widgets and dialogs.
    if (!translator->load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}
