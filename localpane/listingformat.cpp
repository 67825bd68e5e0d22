/*
 * Formats the columns of the local listings and orders their names. FormatFileTime turns 100-ns
 * ticks since 1601 into a UTC day.month.year text through a day-count to civil-date conversion.
 * fileSizeText and typeFallbackText give the size and type columns, and maskMatches applies the
 * file mask as a wildcard. NameOrder makes one key per name, so a sort compares keys instead of
 * collating the names again each time.
 */
#include "localpane/listingformat.h"

#include <QRegularExpression>

namespace {

constexpr std::int64_t EpochDifference = 11644473600LL; // seconds from 1601 to 1970
// The time arrives in 100-ns ticks.
constexpr std::int64_t TicksPerSecond = 10000000LL;

// Rounds toward minus infinity, so times before 1970 still give a time of day from 0 to 86399:
// floorDiv(-1, 86400) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The civil date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(std::int64_t days, std::int64_t &year, int &month, int &day)
{
    // Moves day 0 to 0000-03-01, so each year starts in March and the leap day falls at a year's
    // end; an era is 146097 days, or 400 years. Day 0 gives era 4, doe 135080, yoe 369, doy 306
    // and mp 10, which is 1 January 1970.
    days += 719468;
    const std::int64_t era = floorDiv(days, 146097);
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0) to February (11); 153 days span five months of the 31/30
    // pattern.
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year.
    year = yoe + era * 400 + (month <= 2);
}

// Value is 0 to 99 in every call here; a leading zero pads it to two digits.
void appendTwoDigits(QString &out, int value)
{
    out += QLatin1Char(char('0' + value / 10));
    out += QLatin1Char(char('0' + value % 10));
}

} // namespace

QString FormatFileTime(std::int64_t lastWrite)
{
    // 116444736000000000 ticks gives 0 seconds, and so "01.01.1970 00:00:00".
    const std::int64_t seconds = floorDiv(lastWrite, TicksPerSecond) - EpochDifference;
    const std::int64_t days = floorDiv(seconds, 86400);
    const int inDay = int(seconds - days * 86400);
    std::int64_t year = 0;
    int month = 0, day = 0;
    civilFromDays(days, year, month, day);
    QString text;
    text.reserve(19);
    appendTwoDigits(text, day);
    text += QLatin1Char('.');
    appendTwoDigits(text, month);
    text += QLatin1Char('.');
    // The year is not padded, so years below 1000 have fewer than four digits.
    text += QString::number(year);
    text += QLatin1Char(' ');
    appendTwoDigits(text, inDay / 3600);
    text += QLatin1Char(':');
    appendTwoDigits(text, inDay / 60 % 60);
    text += QLatin1Char(':');
    appendTwoDigits(text, inDay % 60);
    return text;
}

QString fileSizeText(std::int64_t size)
{
    // Integer division plus one: 0 bytes gives 1 KB, 1023 gives 1 KB and 1024 gives 2 KB.
    return QString::number(size / 1024 + 1) + QLatin1String(" KB");
}

QString typeFallbackText(const QString &iconKey, TypeFallback rule)
{
    switch (rule) {
    case TypeFallback::KeyWithoutZ: {
        const int n = int(iconKey.size());
        // Keys of 2 or 12 and more characters keep their first character.
        const QString base = (n >= 3 && n <= 11) ? iconKey.mid(1) : iconKey;
        return base.toUpper() + QLatin1String("-Datei");
    }
    case TypeFallback::LastThree:
        // A key shorter than three characters is used whole.
        return iconKey.right(3).toUpper() + QLatin1String("-Datei");
    case TypeFallback::None:
        break;
    }
    return QString();
}

bool maskMatches(const QString &mask, const QString &name)
{
    // These masks skip the regular expression, because a wildcard "*.*" would require a dot and
    // miss names that have none.
    if (mask.isEmpty() || mask == QLatin1String("*.*") || mask == QLatin1String("*"))
        return true;
    // The pattern is anchored to the whole name.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask));
    return re.match(name).hasMatch();
}

NameOrder::NameOrder(NameComparison comparison, const QLocale &locale)
    : m_comparison(comparison), m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // In the C locale the collator compares folded character codes, but its
    // sort keys would keep the case; the keys are made the same way then.
    m_plainFolding = locale.language() == QLocale::C;
}

NameOrder::Key NameOrder::key(const QString &name) const
{
    // ByCode keeps the text unchanged, so compare orders by UTF-16 codes, with upper case before
    // lower case.
    if (m_comparison == NameComparison::ByCode)
        return Key{std::nullopt, name};
    if (m_plainFolding)
        return Key{std::nullopt, name.toCaseFolded()};
    // Locale keys leave text empty; compare uses the collated keys when both keys carry one.
    return Key{m_collator.sortKey(name), QString()};
}

int NameOrder::compare(const Key &a, const Key &b) const
{
    if (a.collated && b.collated)
        return a.collated->compare(*b.collated);
    // One NameOrder gives collated keys either for all names or for none, so the two branches are
    // never mixed.
    return a.text.compare(b.text, Qt::CaseSensitive);
}

bool NameOrder::equal(const QString &a, const QString &b) const
{
    // A test for one known word ("Dateiordner"): folding the case is enough.
    return a.compare(b, m_comparison == NameComparison::ByCode ? Qt::CaseSensitive
                                                               : Qt::CaseInsensitive) == 0;
}
