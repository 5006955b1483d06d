// Airfoil files as designers find them, through both readers: korvane's import
// and the analysis program's reader, checked against values computed here from
// the files' own points; and contours the map cannot solve, refused with a reason.
#include "korvane_test.h"
#include "airfoils/airfoilfile.h"
#include "airfoils/airfoilops.h"
#include "airfoils/section.h"
#include "veltrane/airfoil_io.h"
#include "veltrane/analysis.h"
#include "veltrane/flow.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString Fixture(const QString &name)
{
    return QString::fromLocal8Bit(qgetenv("KORVANE_TEST_DATA")) + QStringLiteral("/airfoils/") + name;
}

// The coordinate lines of a file, read here with the plainest rule: every line
// whose first two blank-separated words are numbers.
QPolygonF Plain_Points(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QPolygonF out;
    while (!f.atEnd()) {
        const QStringList w = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
        bool okx = false, oky = false;
        if (w.size() < 2)
            continue;
        const double x = w[0].toDouble(&okx), y = w[1].toDouble(&oky);
        if (okx && oky && x <= 1.5)   // a count line ("33.0 35.0") is no point
            out.append(QPointF(x, y));
    }
    return out;
}

// Largest thickness and camber of a set of surface points: for each x of one
// surface, the other surface's y by straight lines.
void Thickness_And_Camber(const QPolygonF &pts, double &thickness, double &camber)
{
    const int le = Leading_Edge_Index(pts);
    // The y of the surface towards `to`, its end point's where it does not
    // reach x.
    auto other = [&](int from, int to, double x) {
        double y = pts[to].y();
        Surface_Y(pts, from, to, x, y);
        return y;
    };
    thickness = camber = 0.0;
    for (double x = 0.05; x < 0.95; x += 0.005) {
        const double yu = other(le, 0, x), yl = other(le, int(pts.size()) - 1, x);
        thickness = std::max(thickness, std::fabs(yu - yl));
        camber = std::max(camber, std::fabs((yu + yl) / 2.0));
    }
}

// Distance from p to the segment a-b.
double Segment_Distance(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x() - (a + t * ab).x(), p.y() - (a + t * ab).y());
}

// The zero-lift angle of thin-airfoil theory (radians, negative for positive
// camber) from the mean line of the two surfaces by straight lines between the
// points: alpha_0 = -(1/pi) integral over 0..pi of dz/dx (cos th - 1) d th,
// x = (1 - cos th) / 2.
double Thin_Airfoil_Zero_Lift_Angle(const QPolygonF &pts)
{
    const int le = Leading_Edge_Index(pts);
    const double x0 = pts[le].x();
    double x1 = x0;
    for (const QPointF &p : pts)
        x1 = std::max(x1, p.x());
    const double c = x1 - x0;
    // The y of the surface towards `to`, its end point's where it does not
    // reach x.
    auto surfaceY = [&](int to, double x) {
        double y = pts[to].y();
        Surface_Y(pts, le, to, x, y);
        return y;
    };
    auto camber = [&](double xr) {
        const double x = x0 + xr * c;
        return (surfaceY(0, x) + surfaceY(int(pts.size()) - 1, x)) / 2.0 / c;
    };
    const int steps = 400;
    const double h = 0.5 * M_PI / steps;
    double sum = 0.0;
    for (int k = 0; k < steps; ++k) {
        const double th = (k + 0.5) * M_PI / steps;
        const double xa = (1.0 - std::cos(th - h)) / 2.0, xb = (1.0 - std::cos(th + h)) / 2.0;
        sum += (camber(xb) - camber(xa)) / (xb - xa) * (std::cos(th) - 1.0) * (M_PI / steps);
    }
    return -sum / M_PI;
}

// Lift at zero incidence from the chord line.
double Cl_At_Zero(const veltrane::AnalysisData &d)
{
    return veltrane::Lift_Coefficient(d, -d.zero_lift_angle * 180.0 / M_PI);
}

} // namespace

class TestRealFiles : public QObject
{
    Q_OBJECT

private slots:
    void bothReaders_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("ordinary Selig file") << QStringLiteral("naca63206.dat");
        QTest::newRow("two surfaces, swapped counts") << QStringLiteral("e850.dat");
        QTest::newRow("exponents") << QStringLiteral("naca64a010.dat");
        QTest::newRow("exponents, short lines") << QStringLiteral("lrn1007.dat");
        // Surfaces that start at x = 0.00024: the count line is no point.
        QTest::newRow("two surfaces behind x = 0") << QStringLiteral("e62-twosurface.dat");
        QTest::newRow("nose ahead of x = 0") << QStringLiteral("sc1095r8.dat");
    }
    void bothReaders()
    {
        QFETCH(QString, file);
        const QString path = Fixture(file);
        double tFile = 0, cFile = 0;
        const QPolygonF plain = Plain_Points(path);
        QVERIFY(plain.size() > 20);
        // The file's own thickness and camber: the points as listed, split
        // into two surfaces at the leading edges they hold.
        {
            // Two-surface files list each surface from the leading edge.
            QPolygonF ordered;
            int restart = -1;
            for (int i = 1; i < plain.size(); ++i)
                if (plain[i].x() < plain[i - 1].x() && plain[i].x() < 0.01) {
                    restart = i;
                    break;
                }
            if (restart > 0 && plain[0].x() < 0.01) {
                for (int i = restart - 1; i >= 0; --i)
                    ordered.append(plain[i]);
                for (int i = restart; i < plain.size(); ++i)
                    ordered.append(plain[i]);
            } else {
                ordered = plain;
            }
            Thickness_And_Camber(ordered, tFile, cFile);
        }

        QString message;
        const QPolygonF a = Import_Airfoil_File(path, &message);
        QVERIFY2(message.isEmpty(), qPrintable(message));
        QCOMPARE(a.size(), AIRFOIL_POINTS);
        double xmin = 1e9, xmax = -1e9;
        for (const QPointF &p : a) {
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
        }
        QVERIFY(std::fabs(xmin) < 1e-9);
        QVERIFY(std::fabs(xmax - 1.0) < 1e-9);
        double t = 0, c = 0;
        Thickness_And_Camber(a, t, c);
        QVERIFY2(std::fabs(t - tFile) < 1e-3, qPrintable(QStringLiteral("%1 %2").arg(t).arg(tFile)));
        QVERIFY2(std::fabs(c - cFile) < 1e-3, qPrintable(QStringLiteral("%1 %2").arg(c).arg(cFile)));

        // The analysis program's reader sees the same section.
        const QPolygonF v = veltrane::Read_Airfoil_File(path);
        QVERIFY(v.size() > 20);
        double tv = 0, cv = 0;
        Thickness_And_Camber(v, tv, cv);
        QVERIFY2(std::fabs(tv - tFile) < 1e-3 && std::fabs(cv - cFile) < 1e-3,
                 qPrintable(QStringLiteral("%1 %2 / %3 %4").arg(tv).arg(cv).arg(tFile).arg(cFile)));

        // Analysed from either reading, the answers agree (2 %) and are plausible.
        auto fromImport = std::make_unique<veltrane::AnalysisData>();
        auto fromReader = std::make_unique<veltrane::AnalysisData>();
        QString why;
        QVERIFY2(veltrane::Analyse_Contour(*fromImport, a, file, &why), qPrintable(why));
        QVERIFY2(veltrane::Analyse_Contour(*fromReader, v, file, &why), qPrintable(why));
        const double clA = Cl_At_Zero(*fromImport), clV = Cl_At_Zero(*fromReader);
        QVERIFY2(std::fabs(clA - clV) <= 0.02 * std::fabs(clA) + 1e-3, qPrintable(QStringLiteral("%1 %2").arg(clA).arg(clV)));
        const double thin = Thin_Airfoil_Zero_Lift_Angle(a) * 180.0 / M_PI;
        QVERIFY2(std::fabs(fromImport->zero_lift_angle * 180.0 / M_PI - thin) < 1.0,
                 qPrintable(QStringLiteral("%1 %2").arg(fromImport->zero_lift_angle * 180.0 / M_PI).arg(thin)));
    }

    // Files that once were refused or misread: high-lift sections, thick and
    // ordinary ones, a file that stops short of its trailing edge (analysed
    // closed by a straight line, and said so), a nose ahead of x = 0, a
    // misprinted point. Each is analysed; its resampled contour
    // does not cross itself (nor does the file); the image of the unit circle
    // lies on the lines between the file's points (within their spacing's
    // bending); the zero-lift angle is that of its camber line within the
    // difference thickness and aft loading make.
    void realSections_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("offLines");
        QTest::addColumn<bool>("endsApart");
        QTest::newRow("e423, 10 % camber") << QStringLiteral("e423.dat") << 1e-3 << false;
        QTest::newRow("s1223, 9 % camber") << QStringLiteral("s1223.dat") << 1e-3 << false;
        QTest::newRow("pt40") << QStringLiteral("pt40.dat") << 1e-3 << false;
        QTest::newRow("mh112, stops short") << QStringLiteral("mh112.dat") << 1e-3 << true;
        QTest::newRow("sc1095r8, nose ahead") << QStringLiteral("sc1095r8.dat") << 1e-3 << false;
        QTest::newRow("e62, two surfaces") << QStringLiteral("e62-twosurface.dat") << 1e-3 << false;
        QTest::newRow("e850, two surfaces") << QStringLiteral("e850.dat") << 1e-3 << false;
        QTest::newRow("lrn1007") << QStringLiteral("lrn1007.dat") << 1e-3 << false;
        // One point at x 0.6002 instead of 0.6502: a step of 0.3 % of the chord.
        QTest::newRow("naca63206, misprinted point") << QStringLiteral("naca63206.dat") << 3e-3 << false;
    }
    void realSections()
    {
        QFETCH(QString, file);
        QFETCH(double, offLines);
        QFETCH(bool, endsApart);
        const QPolygonF read = veltrane::Read_Airfoil_File(Fixture(file));
        QVERIFY(read.size() > 20);
        // The file's own lines, in the frame of the analysis (an open trailing
        // edge's middle at (1, 0)), closed, cross nowhere.
        QPolygonF lines = veltrane::Normalise_Contour(read);
        const bool bent = lines.first() != lines.last() && lines.last().x() > 0.9
                          && QLineF(lines.first(), lines.last()).length() < 0.1;
        if (bent)
            lines.translate(QPointF(1.0, 0.0) - (lines.first() + lines.last()) / 2.0);
        if (lines.first() != lines.last())
            lines.append(lines.first());
        QVERIFY(!veltrane::Contour_Crosses_Itself(lines, false));

        auto d = std::make_unique<veltrane::AnalysisData>();
        QString why, warning;
        QVERIFY2(veltrane::Analyse_Contour(*d, read, file, &why, nullptr, &warning), qPrintable(why));
        // mh112's lower surface stops at 86.2 % of the chord.
        QCOMPARE(warning.isEmpty(), !endsApart);
        if (endsApart)
            QVERIFY2(warning.contains(QStringLiteral("at 100.0 % and 86.2 % of the chord")), qPrintable(warning));
        QVERIFY(!veltrane::Contour_Crosses_Itself(d->work_contour, false));
        QVERIFY(!veltrane::Contour_Crosses_Itself(
            veltrane::Normalise_Contour(veltrane::Resample_Contour_1024(1024, read)), false));

        // The map's airfoil against the straight lines between the file's
        // points. An open trailing edge is closed by bending both surfaces
        // towards the middle of the gap over the last tenth of the chord:
        // there the surfaces may lie up to half the gap off the file.
        const double halfGap = bent ? QLineF(lines.first(), lines[lines.size() - 2]).length() / 2.0 : 0.0;
        double worst = 0.0;
        for (int i = 0; i < veltrane::kGridSize; i += 2) {
            const QPointF p = veltrane::Map_Point(*d, veltrane::kSeriesTerms, 1.0, 2 * M_PI * i / (veltrane::kGridSize - 1),
                                                  d->map_x0, d->map_y0, d->map_scale, d->coef_a, d->coef_b);
            double best = 1e9;
            for (int k = 0; k + 1 < lines.size(); ++k)
                best = std::min(best, Segment_Distance(p, lines[k], lines[k + 1]));
            if (p.x() > 0.9)
                best = std::max(0.0, best - halfGap);
            worst = std::max(worst, best);
        }
        QVERIFY2(worst < offLines, qPrintable(QStringLiteral("the map's airfoil lies %1 off the file").arg(worst)));

        const double zl = d->zero_lift_angle * 180.0 / M_PI;
        const double thin = Thin_Airfoil_Zero_Lift_Angle(lines) * 180.0 / M_PI;
        QVERIFY2(std::fabs(zl - thin) < 0.1 * std::fabs(thin) + 0.2, qPrintable(QStringLiteral("%1 %2").arg(zl).arg(thin)));
        // Lift and moment are finite and change with incidence as lift does.
        QVERIFY(Cl_At_Zero(*d) * thin < 0.0 || std::fabs(thin) < 0.05);
        QVERIFY(veltrane::Lift_Coefficient(*d, 5.0 - zl) > Cl_At_Zero(*d));
    }

    // sc1095r8's nose reaches to x = -0.0097: its 13 points ahead of x = 0
    // are kept, and its camber stays above the chord as the file has it.
    void noseAheadOfZero()
    {
        const QPolygonF read = veltrane::Read_Airfoil_File(Fixture(QStringLiteral("sc1095r8.dat")));
        int ahead = 0;
        double least = 1.0;
        for (const QPointF &p : read) {
            ahead += p.x() < 0.0;
            least = std::min(least, p.x());
        }
        QCOMPARE(ahead, 13);
        QCOMPARE(read.size(), 145);
        QVERIFY(std::fabs(least + 0.0097045) < 1e-6);
        double tFile = 0, cFile = 0, t = 0, c = 0;
        Thickness_And_Camber(Plain_Points(Fixture(QStringLiteral("sc1095r8.dat"))), tFile, cFile);
        Thickness_And_Camber(read, t, c);
        QVERIFY(std::fabs(t - tFile) < 1e-6 && std::fabs(c - cFile) < 1e-6);
        double meanAt40 = 0.0;
        {
            // Mean of the two surfaces at 40 % of the chord.
            const int le = Leading_Edge_Index(read);
            auto yAt = [&](int from, int to, double x) {
                double y = qQNaN();
                Surface_Y(read, from, to, x, y);
                return y;
            };
            meanAt40 = (yAt(le, 0, 0.4) + yAt(le, int(read.size()) - 1, 0.4)) / 2.0;
        }
        QVERIFY2(meanAt40 > 0.005, qPrintable(QString::number(meanAt40)));
    }

    // e62 rewritten with both surfaces after the count line "33. 29.", each
    // from x = 0.00024: both readers read the 33 + 29 points (the shared
    // leading edge once), not the count line as a point.
    void twoSurfacesBehindZero()
    {
        const QString path = Fixture(QStringLiteral("e62-twosurface.dat"));
        const QPolygonF v = veltrane::Read_Airfoil_File(path);
        const QPolygonF k = ::Read_Airfoil_File(path);
        QCOMPARE(v.size(), 61);
        QCOMPARE(k.size(), 61);
        for (const QPolygonF &a : {v, k}) {
            QCOMPARE(a.first(), QPointF(1.0, 0.0));
            QCOMPARE(a.last(), QPointF(1.0, 0.0));
            for (const QPointF &p : a)
                QVERIFY(p.x() >= 0.0 && p.x() <= 1.0);
            double t = 0, c = 0;
            Thickness_And_Camber(a, t, c);
            QVERIFY2(std::fabs(t - 0.0562) < 5e-4, qPrintable(QString::number(t)));
        }
    }

    // A symmetric section imported stays symmetric and has no lift at 0 degrees.
    void symmetricImport()
    {
        const QPolygonF a = Import_Airfoil_File(Fixture(QStringLiteral("naca64a010.dat")));
        QCOMPARE(a.size(), AIRFOIL_POINTS);
        double worst = 0;
        for (int i = 0; i < a.size(); ++i)
            worst = std::max(worst, std::hypot(a[i].x() - a[a.size() - 1 - i].x(), a[i].y() + a[a.size() - 1 - i].y()));
        QVERIFY2(worst < 1e-9, qPrintable(QString::number(worst)));
        auto d = std::make_unique<veltrane::AnalysisData>();
        QVERIFY(veltrane::Analyse_Contour(*d, a, QStringLiteral("naca64a010.dat")));
        QVERIFY(std::fabs(d->zero_lift_angle * 180.0 / M_PI) < 0.01);
    }

    // Contours that are no section are refused with a reason, the record kept.
    void defeatingContours_data()
    {
        QTest::addColumn<QPolygonF>("contour");
        QPolygonF figureEight;
        for (int i = 0; i <= 80; ++i) {
            const double t = 2.0 * M_PI * i / 80.0;
            figureEight.append(QPointF(0.5 + 0.5 * std::cos(t), 0.1 * std::sin(2.0 * t)));
        }
        QTest::newRow("self-crossing") << figureEight;
        QPolygonF spiked;
        for (int i = 0; i <= 80; ++i) {
            const double t = 2.0 * M_PI * i / 80.0;
            spiked.append(QPointF(0.5 + 0.5 * std::cos(t), 0.06 * std::sin(t)));
        }
        spiked[20] = QPointF(spiked[20].x(), -0.6);   // the upper surface spikes through the lower
        QTest::newRow("spike through the other surface") << spiked;
    }
    void defeatingContours()
    {
        QFETCH(QPolygonF, contour);
        auto d = std::make_unique<veltrane::AnalysisData>();
        d->file_name = QStringLiteral("previous.dat");
        QString why;
        QVERIFY(!veltrane::Analyse_Contour(*d, contour, QStringLiteral("bad.dat"), &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(d->file_name, QStringLiteral("previous.dat"));
    }
};

KORVANE_TEST_MAIN_CORE(TestRealFiles)
#include "tst_realfiles.moc"
