// The placement arithmetic of the main window's children, in twips.

#include "core/layoutrules.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<int>)

class TestLayoutRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A size of -1 in paneHeight or paneWidth means the placement leaves that size unset
    // (std::nullopt).
    void placements_data()
    {
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<int>("mainHeight");
        QTest::addColumn<int>("innerHeight");
        QTest::addColumn<int>("historyHeight");
        QTest::addColumn<int>("paneHeight"); // -1: not set
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<int>("historyTop");
        // With history 2010, the pane height is mainHeight less 3580: 9000 gives 5420, 3580 gives
        // exactly 0, and 3000 would be negative and stays unset. The pane width is mainWidth/2 -
        // 200, so 12000 gives 5800. The history top is innerHeight - 2010 - 10, so 7400 gives
        // 5380.
        QTest::newRow("normal") << 12000 << 9000 << 7400 << 2010 << 5420 << 5800 << 5380;
        // Integer halving: 12001/2 is 6000, the same 5800 as for 12000.
        QTest::newRow("odd width halves down")
            << 12001 << 9000 << 7400 << 2010 << 5420 << 5800 << 5380;
        QTest::newRow("exactly fits") << 12000 << 3580 << 2000 << 2010 << 0 << 5800 << -20;
        QTest::newRow("too small: heights unchanged")
            << 12000 << 3000 << 1400 << 2010 << -1 << 5800 << -620;
        // 300/2 - 200 is -50, so the widths stay unset while the heights are still set.
        QTest::newRow("too narrow: widths unchanged")
            << 300 << 9000 << 7400 << 2010 << 5420 << -1 << 5380;
    }

    void placements()
    {
        QFETCH(int, mainWidth);
        QFETCH(int, mainHeight);
        QFETCH(int, innerHeight);
        QFETCH(int, historyHeight);
        QFETCH(int, paneHeight);
        QFETCH(int, paneWidth);
        QFETCH(int, historyTop);
        const MainSizes main{mainWidth, mainHeight, innerHeight};
        const auto expectSize = [](int v) {
            return v < 0 ? std::optional<int>() : std::optional<int>(v);
        };

        const Placement local = localPlacement(main, historyHeight);
        QCOMPARE(local.height, expectSize(paneHeight));
        QCOMPARE(local.width, expectSize(paneWidth));
        // The local pane keeps its position; only its size is set.
        QVERIFY(!local.left && !local.top);

        const Placement strip = stripPlacement(main, historyHeight);
        QCOMPARE(strip.height, expectSize(paneHeight));
        QCOMPARE(strip.width, std::optional<int>(400));
        // The strip is 400 wide and centred, so for 12000 it starts at 5800, where the local pane
        // ends.
        QCOMPARE(strip.left, std::optional<int>(mainWidth / 2 - 200));
        QCOMPARE(strip.top, std::optional<int>(0));

        const Placement server = serverPlacement(main, historyHeight, 5800);
        // In every row this is 6200, the 5800 passed in plus the strip's 400.
        QCOMPARE(server.left, std::optional<int>(6200));
        QCOMPARE(server.height, expectSize(paneHeight));
        QCOMPARE(server.width, expectSize(paneWidth));

        const Placement history = historyOnlyPlacement(main, historyHeight);
        QCOMPARE(history.top, std::optional<int>(historyTop));
        QCOMPARE(history.width, expectSize(mainWidth));
    }

    void stripToolbarsAreNotAdjacent()
    {
        const int inner = 5000, height = 300;
        const int up = uploadToolbarTop(inner, height);
        const int down = downloadToolbarTop(inner, height);
        // With inner 5000 and height 300, the upload bar spans 2200 to 2500 and the download bar
        // starts at 2800, one toolbar height lower.
        QCOMPARE(up + height, inner / 2);   // upload ends at the middle
        QCOMPARE(down, inner / 2 + height); // download begins one height below it
        QVERIFY(down > up + height);
    }

    // The main window's frame at start lies inside the available area,
    // centred; a tenth smaller than the area, but 1024 by 720 where the
    // area has room for that.
    void startFrameCases_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("frame");
        // Each side is the larger of nine tenths of the area and the start size (1024 by 720),
        // capped at the area. For 768 the height gives 720 and y = (768 - 720)/2 = 24.
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << QRect(0, 24, 1024, 720);
        QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << QRect(64, 40, 1152, 720);
        QTest::newRow("1600x1000") << QRect(0, 0, 1600, 1000) << QRect(80, 50, 1440, 900);
        // The width is 0.9 × 1232 = 1108, so x = 48 + 62 = 110. The height is 720 rather than 695,
        // so y = 27 + 26 = 53.
        QTest::newRow("a panel above and one at the left")
            << QRect(48, 27, 1232, 773) << QRect(110, 53, 1108, 720);
        // An area smaller than 1024 by 720 is used whole.
        QTest::newRow("smaller than the start size")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
        QTest::newRow("a second screen to the right")
            << QRect(1920, 0, 1920, 1080) << QRect(2016, 54, 1728, 972);
    }
    void startFrameCases()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, frame);
        QCOMPARE(startFrame(available), frame);
        QVERIFY(available.contains(frame));
    }

    // The local pane's tree keeps a third of the pane, less where the list
    // needs the width to show all its columns, or at least its first ones.
    void localTreeWidthCases_data()
    {
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("tree");
        // These match the arguments at the call below: the gap, the width of all columns and the
        // width of the first columns.
        const int gap = 4, all = 593, first = 392;
        QTest::newRow("wide: a third") << 1800 << 600;
        // The tree gets 778 - 4 - 593 = 181, just enough for every column to stay visible.
        QTest::newRow("all columns beside a narrower tree") << 778 << 778 - gap - all;
        QTest::newRow("all columns would leave too little")
            << gap + all + TreeWidthBesideAllColumns - 1 << (gap + all + 119) / 3;
        // With 489, the tree gets 489 - 4 - 392 = 93 beside the first columns.
        QTest::newRow("first columns beside a narrower tree") << 489 << 489 - gap - first;
        QTest::newRow("first columns would leave too little")
            << gap + first + MinimumTreeWidth - 1 << MinimumTreeWidth;
        // With 150, no column width fits, and the tree falls back to its minimum.
        QTest::newRow("too narrow for any") << 150 << MinimumTreeWidth;
    }
    void localTreeWidthCases()
    {
        QFETCH(int, inner);
        QFETCH(int, tree);
        QCOMPARE(localTreeWidth(inner, 4, 593, 392), tree);
    }
};

QTEST_GUILESS_MAIN(TestLayoutRules)
#include "tst_layoutrules.moc"
