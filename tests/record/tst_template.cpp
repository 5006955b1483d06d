// The shipped template design: rebuilt byte for byte by its generator, placed
// beside the program, and a complete, sensible canopy when loaded.
#include "korvane_test.h"
#include "testfiles.h"
#include "record/designdata.h"
#include "record/designfile.h"
#include "recompute/recompute.h"
#include "geometry/ribairfoils.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>

namespace {

// Returns the largest gap between the two sides as a fraction of the chord, since x runs from 0 to
// 1. Stations go from the trailing edge at 0 over the top to the nose at 500 and back below.
// Indices up to 499 are read unchecked, so the caller tests the size first.
double Thickness(const QPolygonF &a)
{
    double best = 0;
    for (int k = 1; k < 500; ++k) {
        // Upper station k faces the lower station of the same x (same spacing on both sides).
        const double x = a[k].x();
        // The first lower segment that spans x supplies its front point's y, without
        // interpolation; that is close enough for the caller's wide limits.
        for (int j = 501; j < a.size() - 1; ++j)
            if (a[j].x() <= x && a[j + 1].x() >= x) {
                best = std::max(best, a[k].y() - a[j].y());
                break;
            }
    }
    return best;
}

} // namespace

// The first test ties the generator's output, the committed template and the program-folder copy
// together byte for byte, so the other two load only that copy. Each of them loads its own design
// and depends on no earlier test.
class TestTemplate : public QObject {
    Q_OBJECT
private slots:
    void generatorRebuildsTheCommittedFiles()
    {
        const QString out = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/generated");
        // Output of an earlier run must not pass for what the generator writes now.
        QDir(out).removeRecursively();
        QProcess p;
        p.start(QStringLiteral(GENERATOR), {out});
        // This is false if the program fails to start or takes over a minute, so the exit code is
        // read only after a finished run.
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QString data = QStringLiteral(DATA_DIR);
        const QByteArray committed = File_Bytes(data + QStringLiteral("/template.ini"));
        // Two empty results would compare equal below.
        QVERIFY(!committed.isEmpty());
        QVERIFY2(File_Bytes(out + QStringLiteral("/template.ini")) == committed,
                 "app/data/template.ini is not what the generator writes: rebuild it");
        for (const char *name : {"naca3417.txt", "naca3415.txt", "naca3413.txt"}) {
            const QString rel = QStringLiteral("/Airfoils/") + QLatin1String(name);
            QVERIFY2(!File_Bytes(data + rel).isEmpty(), name);
            QVERIFY2(File_Bytes(out + rel) == File_Bytes(data + rel), name);
        }
        // The build puts the template into the program folder.
        QCOMPARE(File_Bytes(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini")), committed);
    }

    void templateIsASensibleCanopy()
    {
        const DesignPtr d = DesignData::Create();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why),
                 DesignReadStatus::Loaded);
        QCOMPARE(d->version, QStringLiteral("7.0.0.0"));
        QCOMPARE(d->cellCount, 34);
        // Ribs 0 to 17 bound 17 cells a side; with rib 0 on the centre line that makes 2 x 17 =
        // 34.
        QCOMPARE(d->lastRib, 17);
        QVERIFY(d->centreRib && !d->centreCell);
        QCOMPARE(d->span, 12.0);
        QCOMPARE(d->hangHeight, 7.0);
        QCOMPARE(d->sideSeamAllowance, 10.0);
        QCOMPARE(d->frontSeamAllowance, 20.0);
        QCOMPARE(d->activeLineGroups, 4);

        // Planform: half span of 1000 units, chord shrinking toward the tip,
        // the leading edge above the trailing edge everywhere.
        QCOMPARE(d->planformPoints[3].x() - d->planformPoints[0].x(), 1000.0);
        QCOMPARE(d->planformPoints[7].x(), d->planformPoints[3].x());
        // y grows downward, so the smaller edge value is the higher one.
        for (int i = 1; i <= d->lastRib; ++i) {
            QVERIFY(d->ribChord[i] < d->ribChord[i - 1]);
            QVERIFY(d->ribChord[i] > 0);
            QVERIFY(d->ribUpperEdge[i] < d->ribLowerEdge[i]);
        }
        // Flat area and aspect ratio of an intermediate paraglider.
        double area = 0;
        for (int i = 0; i < d->lastRib; ++i)
            area += d->cellWidth[i] * 0.5 * (d->ribChord[i] + d->ribChord[i + 1]);
        // Half of 12 m over 1000 units is 0.006 m per unit; squared, it turns square units into
        // square metres, and the 2 adds the other half wing.
        area *= std::pow(d->span / 2 / 1000, 2) * 2;
        QVERIFY2(area > 24 && area < 30, qPrintable(QString::number(area)));
        // With 144 / area, the limit 5.8 asks for an area above about 24.8, tighter than the 24
        // before it.
        const double aspect = d->span * d->span / area;
        QVERIFY2(aspect > 4.8 && aspect < 5.8, qPrintable(QString::number(aspect)));

        // An arched base line: rising angles, the tip well below the centre.
        for (int i = 1; i <= d->lastRib; ++i)
            QVERIFY(d->baseLineAngle[i] >= d->baseLineAngle[i - 1]);
        QVERIFY(d->baseLineZ[d->lastRib] - d->baseLineZ[0] > 200);

        // Four 1000-station masters, thinner toward the tip, closed at (1, 0).
        double previous = 1;
        for (int k = 0; k < 4; ++k) {
            const QPolygonF &a = d->masterAirfoils[k];
            // A mismatch leaves the test here, before index 500 or Thickness is reached.
            QCOMPARE(a.size(), STATIONS);
            QVERIFY(!d->masterAirfoilNames[k].isEmpty());
            QCOMPARE(a.first(), QPointF(1, 0));
            QCOMPARE(a.last(), QPointF(1, 0));
            QCOMPARE(a[500], QPointF(0, 0));
            const double t = Thickness(a);
            QVERIFY2(t < previous && t > 0.12 && t < 0.18, qPrintable(QString::number(t)));
            previous = t;
            QCOMPARE(d->masterAirfoilIndex[k], k);
        }
        for (int i = 0; i <= d->lastRib; ++i)
            QCOMPARE(d->ribAirfoils[i].size(), STATIONS);

        // Line rows in order from the leading edge, on the lower surface.
        for (int r = 0; r < ROWS; ++r) {
            // Station numbers rise past the nose along the lower surface, so a number above the
            // leading edge's is underneath and a larger one lies further back. Only the centre rib
            // is checked.
            QVERIFY(d->rowStations[r][0] > d->leStation[0]);
            if (r > 0) {
                QVERIFY(d->rowPercent[r] > d->rowPercent[r - 1]);
                QVERIFY(d->rowStations[r][0] > d->rowStations[r - 1][0]);
            }
        }
        QCOMPARE(d->rowStations[9][0], NO_STATION);
    }

    void templateRecomputesWithoutWarnings()
    {
        const DesignPtr d = DesignData::Create();
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get()),
                 DesignReadStatus::Loaded);
        // Taken before the calls below, which work on the loaded design in place.
        const DesignPtr stored = DesignData::Create();
        *stored = *d;
        QStringList questions;
        // Questions are collected instead of shown; a single one fails the test.
        Resample_Rib_Airfoils(d.get(), [&questions](const QString &text, const QString &) { questions << text; });
        QVERIFY2(questions.isEmpty(), qPrintable(questions.join(QLatin1Char('\n'))));
        Recalculate_Design(d.get());
        QVERIFY2(d->warnings.isEmpty(), qPrintable(d->warnings.join(QLatin1Char('\n'))));
        // The stored layout is the one the program derives from the stored inputs.
        for (int i = 0; i <= d->lastRib; ++i) {
            QVERIFY(std::isfinite(d->ribChord[i]) && std::isfinite(d->baseLineZ[i]));
            QVERIFY2(std::abs(d->ribPosition[i] - stored->ribPosition[i]) < 1e-6, qPrintable(QString::number(i)));
            // At 6 mm per unit this allows 0.006 mm; the message names the rib.
            QVERIFY2(std::abs(d->ribChord[i] - stored->ribChord[i]) < 1e-3, qPrintable(QString::number(i)));
            QVERIFY2(std::abs(d->baseLineZ[i] - stored->baseLineZ[i]) < 0.5, qPrintable(QString::number(i)));
            // Stations are indices, so they get no tolerance.
            QCOMPARE(d->leStation[i], stored->leStation[i]);
            for (int r = 0; r < ROWS; ++r)
                QCOMPARE(d->rowStations[r][i], stored->rowStations[r][i]);
        }
        QVERIFY(d->flatArea > 24 && d->flatArea < 30);
        // The arched base line must project to less than the flat area: 27 flat allows between
        // 21.6 and 27.
        QVERIFY(d->projectedArea > 0.8 * d->flatArea && d->projectedArea < d->flatArea);
    }
};

KORVANE_TEST_MAIN_CORE(TestTemplate)
#include "tst_template.moc"
