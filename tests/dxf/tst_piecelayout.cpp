// Keeping a drawing clean for the cutter, on small hand-made pieces: a label
// lies wholly inside its piece's net outline and off its holes (where it is
// given, else nearby, else turned or smaller, down to the least readable
// height, else named); a piece moved clear of another keeps the gap on every
// side; a cut line keeps no loop, no turn back and no point on the one before.
#include "korvane_test.h"

#include "dxf/piecelayout.h"
#include "patterns/outlineutils.h"

#include <QLineF>

#include <cmath>

namespace {

QPolygonF Rect(double x0, double y0, double x1, double y1)
{
    return QPolygonF({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// The box of a text as a DXF reader sizes it (monospace: one height per
// character, a third of a height below the baseline), from the label as the
// writer places it: insertion at scale x point + (characters, -1.3 height).
QPolygonF Text_Box(const PlacedLabel &l, int characters, double scale)
{
    const double h = l.height;
    const QPointF at(scale * l.drawPoint.x() + characters, scale * l.drawPoint.y() - 1.3 * h);
    const double a = l.rotation * M_PI / 180;
    const QPointF u(std::cos(a), std::sin(a)), v(-std::sin(a), std::cos(a));
    const double w = characters * h;
    return QPolygonF({at - v * (h / 3), at + u * w - v * (h / 3), at + u * w + v * h, at + v * h});
}

double Segment_Distance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF e = b - a;
    const double ll = QPointF::dotProduct(e, e);
    const double t = ll > 0 ? std::clamp(QPointF::dotProduct(p - a, e) / ll, 0.0, 1.0) : 0.0;
    return QLineF(p, a + e * t).length();
}

bool Crosses(const QPolygonF &p, const QPolygonF &q)
{
    for (int i = 0; i + 1 < p.size(); ++i)
        for (int j = 0; j + 1 < q.size(); ++j)
            if (QLineF(p[i], p[i + 1]).intersects(QLineF(q[j], q[j + 1]), nullptr) == QLineF::BoundedIntersection)
                return true;
    return false;
}

// The box wholly inside the piece and outside every hole.
bool Inside(const QPolygonF &box, const QPolygonF &piece, const QList<QPolygonF> &holes)
{
    QPolygonF closedBox = box;
    closedBox << box.first();
    for (const QPointF &c : box)
        if (!piece.containsPoint(c, Qt::OddEvenFill))
            return false;
    if (Crosses(closedBox, piece))
        return false;
    for (const QPolygonF &h : holes) {
        if (Crosses(closedBox, h) || closedBox.containsPoint(h.first(), Qt::OddEvenFill))
            return false;
        for (const QPointF &c : box)
            if (h.containsPoint(c, Qt::OddEvenFill))
                return false;
    }
    return true;
}

// Least distance between two polygons that do not cross.
double Gap(const QPolygonF &a, const QPolygonF &b)
{
    double best = 1e300;
    for (const auto &[p, q] : {std::pair{a, b}, std::pair{b, a}})
        for (const QPointF &v : p)
            for (int j = 0; j + 1 < q.size(); ++j)
                best = std::min(best, Segment_Distance(v, q[j], q[j + 1]));
    return best;
}

}  // namespace

class TestPieceLayout : public QObject {
    Q_OBJECT
private slots:
    // Scale 2: a model unit is 2 mm. Nominal height 10 mm, "Up.1.0" (6 characters).
    void labelInsideItsPiece_data()
    {
        QTest::addColumn<QPolygonF>("piece");
        QTest::addColumn<QList<QPolygonF>>("holes");
        QTest::addColumn<QPointF>("given");   // model units
        QTest::addColumn<int>("rotation");
        QTest::addColumn<int>("height");      // expected mm
        QTest::addColumn<bool>("turned");     // square to the given rotation
        // 60 x 40 mm of room for a 60 x 13.3 mm label: shrunk a little.
        QTest::newRow("room to spare, given on the edge") << Rect(0, 0, 100, 50) << QList<QPolygonF>{}
                                                          << QPointF(0, 0) << 0 << 10 << false;
        QTest::newRow("given upside down") << Rect(0, 0, 100, 50) << QList<QPolygonF>{} << QPointF(80, 40) << 180
                                           << 10 << false;
        // A strip 30 mm wide and 200 mm long, label given across it: turned along it.
        QTest::newRow("strip across") << Rect(0, 0, 15, 100) << QList<QPolygonF>{} << QPointF(5, 5) << 0 << 10
                                      << true;
        // A hole fills the middle: the label goes beside it.
        QTest::newRow("hole in the middle")
            << Rect(0, 0, 100, 60) << QList<QPolygonF>{Rect(20, 15, 80, 45)} << QPointF(40, 30) << 0 << 10 << false;
        // 20 x 6 mm: no room at 10 mm, at 3 mm the label is 18 mm long.
        QTest::newRow("small piece: shrunk") << Rect(0, 0, 12, 4) << QList<QPolygonF>{} << QPointF(0, 0) << 0 << 3
                                             << false;
        // Pieces that do not fill their bounding box: the label given where the
        // box is empty goes into the piece. A U whose notch (80 x 80 mm) would
        // hold it: into the base below the notch.
        QTest::newRow("concave: given in the notch of a U")
            << QPolygonF({{0, 0}, {100, 0}, {100, 60}, {70, 60}, {70, 20}, {30, 20}, {30, 60}, {0, 60}, {0, 0}})
            << QList<QPolygonF>{} << QPointF(40, 45) << 0 << 10 << false;
        // An L given in the missing quarter: into its arm.
        QTest::newRow("concave: given off an L")
            << QPolygonF({{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}, {0, 0}}) << QList<QPolygonF>{}
            << QPointF(55, 60) << 0 << 10 << false;
        // A body with a tail 8 mm wide, the label given on the tail: into the body.
        QTest::newRow("thin tail: given on the tail")
            << QPolygonF({{0, 0}, {60, 0}, {60, 18}, {160, 18}, {160, 22}, {60, 22}, {60, 40}, {0, 40}, {0, 0}})
            << QList<QPolygonF>{} << QPointF(110, 18) << 0 << 10 << false;
    }
    void labelInsideItsPiece()
    {
        QFETCH(QPolygonF, piece);
        QFETCH(QList<QPolygonF>, holes);
        QFETCH(QPointF, given);
        QFETCH(int, rotation);
        QFETCH(int, height);
        QFETCH(bool, turned);
        const double scale = 2;
        LabelLayout labels(scale);
        const PlacedLabel l = labels.Place(QStringLiteral("Up.1.0"), given, rotation, 10, piece, holes);
        QVERIFY(l.fits);
        QVERIFY(labels.Unfit().isEmpty());
        QVERIFY(l.height <= height && l.height >= height * 0.85 - 1);
        QVERIFY(l.rotation >= -90 && l.rotation <= 90);
        QCOMPARE(std::abs(l.rotation) == 90, turned);
        QPolygonF mm;
        for (const QPointF &p : piece)
            mm << p * scale;
        QList<QPolygonF> hmm;
        for (const QPolygonF &h : holes) {
            QPolygonF m;
            for (const QPointF &p : h)
                m << p * scale;
            hmm << m;
        }
        const QPolygonF box = Text_Box(l, 6, scale);
        QVERIFY2(Inside(box, mm, hmm), qPrintable(QStringLiteral("%1 %2 h %3 r %4")
                                                        .arg(box.boundingRect().x())
                                                        .arg(box.boundingRect().y())
                                                        .arg(l.height)
                                                        .arg(l.rotation)));
    }

    // A label with no room at the least readable height is made smaller where
    // that finds it room, else no larger than its piece in the middle of it; it
    // is named either way, with its file.
    void labelWithoutRoomIsNamed_data()
    {
        QTest::addColumn<QPolygonF>("piece");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("inside");
        // 20 x 2.5 mm: a 2 mm label is 3.1 mm high with its room, a 1 mm one fits.
        QTest::newRow("room below the least height") << Rect(0, 0, 20, 2.5) << 1 << true;
        // 5 x 5 mm for nine characters: none anywhere.
        QTest::newRow("no room at all") << Rect(0, 0, 5, 5) << 1 << false;
        // 40 x 3.2 mm: a 3 mm label is 4.4 mm high with its room, a 2 mm one 3.07 mm.
        QTest::newRow("a strip too narrow") << Rect(0, 0, 40, 3.2) << 2 << true;
    }
    void labelWithoutRoomIsNamed()
    {
        QFETCH(QPolygonF, piece);
        QFETCH(int, height);
        QFETCH(bool, inside);
        LabelLayout labels(1);
        const PlacedLabel l =
            labels.Place(QStringLiteral("to nose"), QPointF(0, 0), 0, 10, piece, {}, QStringLiteral("Strap.3.A"));
        QVERIFY(!l.fits);
        QCOMPARE(l.height, height);
        QCOMPARE(Inside(Text_Box(l, 7, 1), piece, {}), inside);
        // Never larger than the piece along or across the text.
        const QRectF box = Text_Box(l, 7, 1).boundingRect(), room = piece.boundingRect();
        QVERIFY(box.width() <= room.width() + 1e-9 || box.height() <= room.width() + 1e-9);
        QCOMPARE(labels.Unfit(), QStringList{QStringLiteral("to nose of Strap.3.A")});
        const QString note = Unfit_Labels_Note(QStringLiteral("straps.dxf"), labels.Unfit());
        QVERIFY2(note.startsWith(QLatin1String("\"straps.dxf\"")) && note.endsWith(QLatin1String(": to nose of Strap.3.A.")),
                 qPrintable(note));
        QVERIFY(Unfit_Labels_Note(QStringLiteral("straps.dxf"), {}).isEmpty());
    }

    // With the drawing's cut outlines at hand, a label with no room in its piece
    // stands beside it at the least readable height, on no cut line and over no
    // other piece, and is named; the pieces placed after it keep clear of it.
    void labelWithoutRoomGoesBeside_data()
    {
        QTest::addColumn<QList<QPolygonF>>("neighbours");
        QTest::newRow("alone") << QList<QPolygonF>{};
        // Pieces close on three sides (below, left, right), 1 mm off the cut outline.
        QTest::newRow("hemmed in below and at the sides")
            << QList<QPolygonF>{Rect(-40, -41, 45, -2), Rect(-41, -40, -2, 25), Rect(7, -40, 45, 25)};
    }
    void labelWithoutRoomGoesBeside()
    {
        QFETCH(QList<QPolygonF>, neighbours);
        // 5 x 5 mm (scale 1), cut 1 mm outside its net.
        const QPolygonF piece = Rect(0, 0, 5, 5), cut = Rect(-1, -1, 6, 6);
        PieceLayout pieces;
        pieces.Add(cut);
        for (const QPolygonF &p : neighbours)
            pieces.Add(p);
        LabelLayout labels(1);
        const PlacedLabel l = labels.Place(QStringLiteral("to nose"), QPointF(1, 1), 0, 10, piece, {},
                                           QStringLiteral("Strap.3.A"), &pieces);
        QVERIFY(!l.fits);
        QCOMPARE(l.height, MIN_LABEL_HEIGHT);
        QCOMPARE(labels.Unfit(), QStringList{QStringLiteral("to nose of Strap.3.A")});
        QPolygonF box = Text_Box(l, 7, 1);
        box << box.first();
        for (const QPolygonF &other : QList<QPolygonF>{cut} + neighbours) {
            QVERIFY(!Crosses(box, other));
            QVERIFY(!other.containsPoint(box.first(), Qt::OddEvenFill));
            for (const QPointF &c : other)
                QVERIFY(!box.containsPoint(c, Qt::OddEvenFill));
        }
        // Near its piece, not anywhere.
        QVERIFY(Gap(box, cut) < 30);
        // A piece moved clear of the placed ones keeps clear of the label too.
        const double y = box.boundingRect().center().y();
        const QPolygonF next = Rect(-60, y - 2, -50, y + 2);
        const double t = pieces.Shift({next}, QPointF(1, 0), 2);
        QVERIFY(t > 0);
        QVERIFY(!Crosses(next.translated(t, 0), box));
        QVERIFY(Gap(next.translated(t, 0), box) >= 2 - 1e-9);
    }

    // Two labels of one piece do not cover each other.
    void labelsOfOnePieceApart()
    {
        LabelLayout labels(1);
        const QPolygonF piece = Rect(0, 0, 200, 100);
        const PlacedLabel a = labels.Place(QStringLiteral("to center"), QPointF(50, 50), 0, 10, piece);
        const PlacedLabel b = labels.Place(QStringLiteral("to nose"), QPointF(52, 48), 0, 10, piece);
        const QPolygonF A = Text_Box(a, 9, 1), B = Text_Box(b, 7, 1);
        QVERIFY(!A.boundingRect().intersects(B.boundingRect()));
        QVERIFY(Inside(A, piece, {}) && Inside(B, piece, {}));
    }

    // A piece moved along x clear of a placed one keeps the gap, also where it
    // passes beside it (bands across the motion 1 mm apart).
    void gapAllRound_data()
    {
        QTest::addColumn<double>("across");
        QTest::newRow("ahead") << 0.0;
        QTest::newRow("beside, 1 mm off") << 11.0;
        QTest::newRow("beside, touching") << 10.0;
        QTest::newRow("diagonal corner") << 10.5;
    }
    void gapAllRound()
    {
        QFETCH(double, across);
        const double gap = 2;
        PieceLayout layout;
        const QPolygonF placed = Rect(0, 0, 10, 10);
        layout.Add(placed);
        const QPolygonF piece = Rect(5, across, 15, across + 10);
        const double t = layout.Shift({piece}, QPointF(1, 0), gap);
        QVERIFY(t >= 0);
        const QPolygonF moved = piece.translated(t, 0);
        QVERIFY2(Gap(moved, placed) >= gap - 1e-9, qPrintable(QString::number(Gap(moved, placed))));
        // Not farther than needed: the gap plus the widening.
        QVERIFY2(t <= 10 + 1.2 * gap, qPrintable(QString::number(t)));
    }

    // Offset lines of a concave edge fold back on themselves; the cut line
    // keeps the crossing of each fold, drops turn-backs and repeated points, and
    // a closed line stays closed.
    void simpleCutLine_data()
    {
        QTest::addColumn<QPolygonF>("line");
        QTest::addColumn<QPolygonF>("expected");
        // Two offset segments of a concave corner overlap: the line runs on to
        // (12, 0), back under itself and up through its first segment at (8, 0).
        QTest::newRow("fold of two offset segments") << QPolygonF({{0, 0}, {10, 0}, {12, 0}, {8, -2}, {8, 10}})
                                                     << QPolygonF({{0, 0}, {8, 0}, {8, 10}});
        QTest::newRow("straight back") << QPolygonF({{0, 0}, {10, 0}, {6, 0}, {6, 5}})
                                       << QPolygonF({{0, 0}, {6, 0}, {6, 5}});
        QTest::newRow("small loop") << QPolygonF({{0, 0}, {10, 0}, {10, 2}, {8, 2}, {8, -2}, {20, -2}})
                                    << QPolygonF({{0, 0}, {8, 0}, {8, -2}, {20, -2}});
        QTest::newRow("repeated points") << QPolygonF({{0, 0}, {0, 0}, {5, 0}, {5, 0.001}, {5, 5}})
                                         << QPolygonF({{0, 0}, {5, 0}, {5, 5}});
        QTest::newRow("closed square stays") << Rect(0, 0, 10, 10) << Rect(0, 0, 10, 10);
        QTest::newRow("closed with a spike")
            << QPolygonF({{0, 0}, {10, 0}, {10, 5}, {14, 5}, {10, 5.0001}, {10, 10}, {0, 10}, {0, 0}})
            << QPolygonF({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}});
        // Lines of many points (as offset piece outlines are), the loop far from
        // where the line starts: a unit step along y = 0 to x = 60, a loop back
        // through the line at x = 57.5, on along y = -2.
        QPolygonF open, openCut;
        for (int k = 0; k <= 60; ++k)
            open << QPointF(k, 0);
        open << QPointF(60, 2) << QPointF(57.5, 2) << QPointF(57.5, -2);
        for (int k = 0; k <= 57; ++k)
            openCut << QPointF(k, 0);
        openCut << QPointF(57.5, 0) << QPointF(57.5, -2);
        for (int k = 58; k <= 130; ++k) {
            open << QPointF(k, -2);
            openCut << QPointF(k, -2);
        }
        QTest::newRow("long line, loop near its end") << open << openCut;
        // A closed outline of about 400 points, such a loop on its last side,
        // which goes on 2 below the side's line to the corner it started from.
        QPolygonF closed;
        for (int k = 0; k < 100; ++k)
            closed << QPointF(0, k);
        for (int k = 0; k < 100; ++k)
            closed << QPointF(k, 100);
        for (int k = 100; k > 0; --k)
            closed << QPointF(100, k);
        QPolygonF closedCut = closed;
        for (int k = 100; k >= 40; --k)
            closed << QPointF(k, 0);
        closed << QPointF(40, 2) << QPointF(42.5, 2) << QPointF(42.5, -2);
        for (int k = 100; k >= 43; --k)
            closedCut << QPointF(k, 0);
        closedCut << QPointF(42.5, 0) << QPointF(42.5, -2);
        for (int k = 42; k >= 0; --k) {
            closed << QPointF(k, -2);
            closedCut << QPointF(k, -2);
        }
        closed << QPointF(0, 0);
        closedCut << QPointF(0, 0);
        QTest::newRow("long closed outline, loop on its last side") << closed << closedCut;
    }
    void simpleCutLine()
    {
        QFETCH(QPolygonF, line);
        QFETCH(QPolygonF, expected);
        const QPolygonF got = Simple_Cut_Line(line, 0.01);
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(QLineF(got[i], expected[i]).length() < 1e-3,
                     qPrintable(QStringLiteral("%1: %2 %3").arg(i).arg(got[i].x()).arg(got[i].y())));
    }
};

KORVANE_TEST_MAIN(TestPieceLayout)
#include "tst_piecelayout.moc"
