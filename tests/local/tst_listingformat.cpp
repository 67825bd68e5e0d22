// The pure rules of the local listings: time and size texts, the type
// fallbacks, masks, the order of names and folder keys.

#include "localpane/foldertree.h"
#include "localpane/listingformat.h"

#include <QTest>

#include <cstdint>

namespace {
// Turns Unix seconds into the tick count FormatFileTime reads: 100-nanosecond ticks since
// 1601-01-01, so 11644473600 seconds are added first, then scaled by 10000000 ticks per second.
// For example, ticks(0) is 116444736000000000, and ticks(-1) lands ten million ticks before it.
std::int64_t ticks(std::int64_t unixSeconds)
{
    return (unixSeconds + 11644473600LL) * 10000000LL;
}

// Sorts names the way the listing does: each name is paired with its NameOrder key, and the pairs
// are sorted only by those keys. The name rides along so the result can be read back in sorted
// order.
QStringList sorted(QStringList names, NameComparison comparison, const QLocale &locale)
{
    const NameOrder order(comparison, locale);
    std::vector<std::pair<NameOrder::Key, QString>> keyed;
    for (const QString &n : names)
        keyed.emplace_back(order.key(n), n);
    // quickSortRecords takes an inclusive range. For a single name this is 0..0, and for an empty
    // list it would be 0..-1. The lambda projects each record onto its key, so the names
    // themselves never take part in the comparison.
    quickSortRecords(keyed, 0, int(keyed.size()) - 1, order,
                     [](const auto &k) -> const NameOrder::Key & { return k.first; });
    QStringList out;
    for (const auto &k : keyed)
        out << k.second;
    return out;
}
} // namespace

// Table-driven checks of the formatting and ordering helpers. None of them touches the file system
// or a window, which is why the test runs without a GUI.
class TestListingFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a raw tick count with the text it must give. The expected texts are
    // day.month.year in UTC, with no time zone applied.
    void fileTime_data()
    {
        QTest::addColumn<qint64>("fileTime");
        QTest::addColumn<QString>("text");
        QTest::newRow("example") << qint64(ticks(1330956429))
                                 << QStringLiteral("05.03.2012 14:07:09");
        QTest::newRow("epoch") << qint64(ticks(0)) << QStringLiteral("01.01.1970 00:00:00");
        QTest::newRow("before 1970") << qint64(ticks(-1)) << QStringLiteral("31.12.1969 23:59:59");
        QTest::newRow("leap day") << qint64(ticks(951782400))
                                  << QStringLiteral("29.02.2000 00:00:00");
        // 9999999 ticks is one tick short of a whole second. The fraction must be dropped, not
        // rounded up, so the text stays at 14:07:09.
        QTest::newRow("fractions are cut")
            << qint64(ticks(1330956429) + 9999999) << QStringLiteral("05.03.2012 14:07:09");
        // Tick zero is the start of the tick epoch itself. It must print as 01.01.1601, not as an
        // error or an empty text.
        QTest::newRow("1601") << qint64(0) << QStringLiteral("01.01.1601 00:00:00");
        QTest::newRow("far future")
            << qint64(ticks(253402300799)) << QStringLiteral("31.12.9999 23:59:59");
    }
    void fileTime()
    {
        QFETCH(qint64, fileTime);
        QFETCH(QString, text);
        QCOMPARE(FormatFileTime(fileTime), text);
    }

    // The size text is whole kilobytes plus one: size / 1024 + 1. So 0 and 1023 both give 1 KB,
    // and 1024 gives 2 KB.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << QStringLiteral("1 KB");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1 KB");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("2 KB");
        // 2147483648 / 1024 + 1 = 2097153. This value and the 5 GiB row lie beyond 32-bit signed
        // range, so the size must be computed in 64 bits.
        QTest::newRow("2 GiB") << qint64(2147483648LL) << QStringLiteral("2097153 KB");
        QTest::newRow("5 GiB") << qint64(5368709120LL) << QStringLiteral("5242881 KB");
    }
    void sizeText()
    {
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(fileSizeText(size), text);
    }

    // The key is the icon key: a 'z' followed by the lowercased extension. The rule decides how
    // the unknown-type text "<X>-Datei" is built from it.
    void typeFallback_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("text");
        // The enum values travel through the data table as plain ints, because the columns are
        // declared int. They are cast back to TypeFallback in typeFallback().
        const int base = int(TypeFallback::KeyWithoutZ), three = int(TypeFallback::LastThree);
        QTest::newRow("pdf") << QStringLiteral("zpdf") << base << QStringLiteral("PDF-Datei");
        // Under KeyWithoutZ the leading 'z' is dropped only for keys of 3 to 11 characters. A key
        // of two characters or fewer, such as "zc" or "z", is uppercased whole.
        QTest::newRow("short key stays whole")
            << QStringLiteral("zc") << base << QStringLiteral("ZC-Datei");
        QTest::newRow("no extension") << QStringLiteral("z") << base << QStringLiteral("Z-Datei");
        QTest::newRow("eleven characters")
            << QStringLiteral("zabcdefghij") << base << QStringLiteral("ABCDEFGHIJ-Datei");
        // Twelve characters is past the upper bound, so the 'z' is kept. Compare the
        // eleven-character row just above, where it is removed.
        QTest::newRow("twelve characters stay whole")
            << QStringLiteral("zabcdefghijk") << base << QStringLiteral("ZABCDEFGHIJK-Datei");
        // LastThree takes the last three characters of the key and uppercases them: "zreadme"
        // gives "DME". A key shorter than three characters is used whole.
        QTest::newRow("last three")
            << QStringLiteral("zreadme") << three << QStringLiteral("DME-Datei");
        QTest::newRow("last three of a short key")
            << QStringLiteral("zc") << three << QStringLiteral("ZC-Datei");
        // With the None rule no fallback text is produced at all. An empty QString is the expected
        // result.
        QTest::newRow("none") << QStringLiteral("zpdf") << int(TypeFallback::None) << QString();
    }
    void typeFallback()
    {
        QFETCH(QString, key);
        QFETCH(int, rule);
        QFETCH(QString, text);
        QCOMPARE(typeFallbackText(key, TypeFallback(rule)), text);
    }

    // Masks match the whole name. "*.*" matches every name, even ones with no dot or with a
    // leading dot.
    void masks_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("*.* takes names without a dot")
            << QStringLiteral("*.*") << QStringLiteral("README") << true;
        QTest::newRow("*.* takes dot files")
            << QStringLiteral("*.*") << QStringLiteral(".bashrc") << true;
        QTest::newRow("pattern") << QStringLiteral("*.txt") << QStringLiteral("a.txt") << true;
        // "a.txt.bak" ends in ".bak", so "*.txt" must not match it. This shows the pattern is
        // anchored at the end of the name.
        QTest::newRow("pattern misses")
            << QStringLiteral("*.txt") << QStringLiteral("a.txt.bak") << false;
    }
    void masks()
    {
        QFETCH(QString, mask);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(maskMatches(mask, name), matches);
    }

    // Each row sorts its names under a locale and a comparison rule. The result must equal the
    // expected order exactly.
    void nameOrder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("comparison");
        QTest::addColumn<QStringList>("expected");
        const QStringList mixed{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c"),
                                QStringLiteral("a.txt"), QStringLiteral("B.txt")};
        // When case is ignored, "A" sorts before "a.txt" because it is a prefix of it. "b" and
        // "B.txt" are ordered the same way. The C and German locales must agree on this.
        const QStringList ignoringCase{QStringLiteral("A"), QStringLiteral("a.txt"),
                                       QStringLiteral("b"), QStringLiteral("B.txt"),
                                       QStringLiteral("c")};
        QTest::newRow("ignoring case, C locale")
            << mixed << QStringLiteral("C") << int(NameComparison::LocaleIgnoreCase)
            << ignoringCase;
        QTest::newRow("ignoring case, German")
            << mixed << QStringLiteral("de_DE") << int(NameComparison::LocaleIgnoreCase)
            << ignoringCase;
        QTest::newRow("German umlaut beside its letter")
            << QStringList{QStringLiteral("b"), QStringLiteral("Äpfel"), QStringLiteral("Apfel"),
                           QStringLiteral("z")}
            << QStringLiteral("de_DE") << int(NameComparison::LocaleIgnoreCase)
            << QStringList{QStringLiteral("Apfel"), QStringLiteral("Äpfel"), QStringLiteral("b"),
                           QStringLiteral("z")};
        // ByCode compares character codes. Uppercase letters have lower codes than lowercase ones,
        // so "A" and "B.txt" come before "a.txt".
        QTest::newRow("by code upper case first")
            << mixed << QStringLiteral("de_DE") << int(NameComparison::ByCode)
            << QStringList{QStringLiteral("A"), QStringLiteral("B.txt"), QStringLiteral("a.txt"),
                           QStringLiteral("b"), QStringLiteral("c")};
        // The names are zero-padded to four digits ("n0999" down to "n0000"). Because of the
        // padding, plain string order equals numeric order, and std::sort gives the expected
        // result for input that arrives fully reversed.
        QStringList many;
        for (int i = 999; i >= 0; --i)
            many << QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0'));
        QStringList manySorted = many;
        std::sort(manySorted.begin(), manySorted.end());
        QTest::newRow("a thousand in reverse")
            << many << QStringLiteral("C") << int(NameComparison::ByCode) << manySorted;
        QTest::newRow("one") << QStringList{QStringLiteral("x")} << QStringLiteral("C")
                             << int(NameComparison::ByCode) << QStringList{QStringLiteral("x")};
    }
    void nameOrder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, locale);
        QFETCH(int, comparison);
        QFETCH(QStringList, expected);
        QCOMPARE(sorted(names, NameComparison(comparison), QLocale(locale)), expected);
    }

    // The expected pivots match the midpoint (lo + hi) / 2 rounded half to even. For example, 0..1
    // gives 0.5, which becomes 0; 1..2 gives 1.5, which becomes 2; 2..3 gives 2.5, which becomes
    // 2; and 3..4 gives 3.5, which becomes 4.
    void pivot_data()
    {
        QTest::addColumn<int>("lo");
        QTest::addColumn<int>("hi");
        QTest::addColumn<int>("pivot");
        QTest::newRow("0 1") << 0 << 1 << 0;
        QTest::newRow("1 2") << 1 << 2 << 2;
        QTest::newRow("2 3") << 2 << 3 << 2;
        QTest::newRow("3 4") << 3 << 4 << 4;
        QTest::newRow("0 4") << 0 << 4 << 2;
    }
    void pivot()
    {
        QFETCH(int, lo);
        QFETCH(int, hi);
        QFETCH(int, pivot);
        QCOMPARE(quickSortPivot(lo, hi), pivot);
    }

    // The key always ends with exactly one '/' and keeps the case of the path. The place text has
    // no trailing separator, except for the root, which stays "/".
    void folderKeys_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("placeText");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("without closing separator")
            << QStringLiteral("/home/u") << QStringLiteral("/home/u/") << QStringLiteral("/home/u");
        QTest::newRow("with it") << QStringLiteral("/home/u/") << QStringLiteral("/home/u/")
                                 << QStringLiteral("/home/u");
        // Runs of separators anywhere in the path collapse into one. The same holds for a run at
        // the end, which is trimmed to the single closing '/' of the key.
        QTest::newRow("doubled separators")
            << QStringLiteral("/home//u///Docs//") << QStringLiteral("/home/u/Docs/")
            << QStringLiteral("/home/u/Docs");
        QTest::newRow("case kept") << QStringLiteral("/Media/USB") << QStringLiteral("/Media/USB/")
                                   << QStringLiteral("/Media/USB");
    }
    void folderKeys()
    {
        QFETCH(QString, path);
        QFETCH(QString, key);
        QFETCH(QString, placeText);
        QCOMPARE(folderKeyOf(path), key);
        QCOMPARE(placeNodeText(path), placeText);
    }
};

// The macro builds a main() around QCoreApplication and runs every private slot of the test
// object.
QTEST_GUILESS_MAIN(TestListingFormat)
#include "tst_listingformat.moc"
