#include "reading_anchor.h"

#include <QTest>

#include <cmath>

namespace
{

// A column of a card (`card` high), a text piece of lines 20 high of `perLine` characters each,
// and a picture 200 high, with the margins of 10 around it, in a view `viewHeight` high.
struct Column {
    double card = 300;
    int perLine = 10;
    int characters = 2000;
    bool lastBuilt = true;
    double viewHeight = 600;

    double textTop() const { return card; }
    double textHeight() const { return std::ceil(double(characters) / perLine) * 20; }
    double pictureTop() const { return textTop() + textHeight(); }
    double end() const { return pictureTop() + 200 + 10; }

    QList<ReadingPiece> built() const
    {
        QList<ReadingPiece> pieces{{0, 0, card, false}, {1, textTop(), textHeight(), true}};
        if (lastBuilt)
            pieces.append({2, pictureTop(), 200, false});
        return pieces;
    }
    ReadingView view(double top) const { return {top, viewHeight, -10, end(), true, lastBuilt}; }
    ReadingAnchor::TextOf textOf() const
    {
        const int line = perLine;
        const int count = characters;
        return [line, count](int index) -> std::optional<ReadingText> {
            if (index != 1)
                return std::nullopt;
            return ReadingText{[line, count](double y) {
                                   return std::clamp(int(std::floor(y / 20)) * line, 0, count);
                               },
                               [line](int position) { return double(position / line) * 20; }};
        };
    }
};

} // namespace

Q_DECLARE_METATYPE(Column)
Q_DECLARE_METATYPE(ReadingPosition::Kind)

// Where the view is read from, taken at one layout of the document's pieces and given back
// at another: the same character at the top of text, the same end of the document, the piece
// after a card that grows.
class TestReadingAnchor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void positionSurvivesTheLayoutChanging_data()
    {
        QTest::addColumn<Column>("before");
        QTest::addColumn<double>("top");
        QTest::addColumn<Column>("after");
        QTest::addColumn<ReadingPosition::Kind>("kind");
        QTest::addColumn<double>("restored");
        const Column wider{300, 20};
        const Column narrower{300, 5};
        const Column grownCard{400};
        // 745 is 445 into the text: line 22 (character 220), 5 below its top.
        QTest::newRow("middle of a text piece")
            << Column{} << 745.0 << Column{} << ReadingPosition::Character << 745.0;
        QTest::newRow("middle of a text piece, reflowed wider")
            << Column{} << 745.0 << wider << ReadingPosition::Character << 300.0 + 220 + 5;
        QTest::newRow("middle of a text piece, reflowed narrower")
            << Column{} << 745.0 << narrower << ReadingPosition::Character << 300.0 + 880 + 5;
        QTest::newRow("top of a text piece")
            << Column{} << 300.0 << narrower << ReadingPosition::Character << 300.0;
        QTest::newRow("top of the document, reflowed")
            << Column{} << -10.0 << wider << ReadingPosition::DocumentTop << -10.0;
        QTest::newRow("end of the document, reflowed narrower")
            << Column{} << Column{}.end() - 600 << narrower << ReadingPosition::DocumentEnd
            << narrower.end() - 600;
        QTest::newRow("end of the document, reflowed wider")
            << Column{} << Column{}.end() - 600 << wider << ReadingPosition::DocumentEnd
            << wider.end() - 600;
        QTest::newRow("a card at the top that grows keeps the text after it")
            << Column{} << 100.0 << grownCard << ReadingPosition::PieceTop << 200.0;
        const Column low{300, 10, 2000, true, 100};
        const Column lowWider{300, 20, 2000, true, 100};
        QTest::newRow("in the last picture, its share of the height")
            << low << low.pictureTop() + 50 << lowWider << ReadingPosition::PieceShare
            << lowWider.pictureTop() + 50;
    }
    void positionSurvivesTheLayoutChanging()
    {
        QFETCH(Column, before);
        QFETCH(double, top);
        QFETCH(Column, after);
        QFETCH(ReadingPosition::Kind, kind);
        const std::optional<ReadingPosition> position =
            ReadingAnchor::capture(before.view(top), before.built(), before.textOf());
        QVERIFY(position);
        QCOMPARE(position->kind, kind);
        const std::optional<double> restored =
            ReadingAnchor::restore(*position, after.view(0), after.built(), after.textOf());
        QVERIFY(restored);
        QTEST(*restored, "restored");
    }

    // A position in a piece the list has not built cannot be restored yet; the view brings
    // that piece in first.
    void aPieceNotBuiltIsNotGuessed()
    {
        const Column column;
        const ReadingPosition inPicture{ReadingPosition::PieceShare, 2, -1, 0.5};
        Column unbuilt;
        unbuilt.lastBuilt = false;
        QVERIFY(ReadingAnchor::restore(inPicture, column.view(0), column.built(), column.textOf()));
        QVERIFY(
            !ReadingAnchor::restore(inPicture, unbuilt.view(0), unbuilt.built(), unbuilt.textOf()));
        QVERIFY(!ReadingAnchor::restore({ReadingPosition::DocumentEnd}, unbuilt.view(0),
                                        unbuilt.built(), unbuilt.textOf()));
    }
};

QTEST_GUILESS_MAIN(TestReadingAnchor)
#include "test_reading_anchor.moc"
