// Fourier series of airfoil contours: coefficients against GSL's FFT, the
// series value, smoothing, the polygon resampling and the symmetric airfoil.

#include "korvane_test.h"

#include "airfoil_test_util.h"
#include "airfoils/airfoilops.h"
#include "airfoils/fourier.h"

#include <QRandomGenerator>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_fft_real.h>

#include <cmath>
#include <vector>

using namespace airfoiltest;

class TestFourier : public QObject
{
    Q_OBJECT

private slots:
    // a[k] = Re(Y_k) / n and b[k] = -Im(Y_k) / n for the 2n-point real FFT Y.
    void coefficientsMatchGslFft()
    {
        const int n = 256;
        QRandomGenerator rng(5);
        std::vector<double> y(2 * n);
        for (int j = 0; j < 2 * n; ++j)
            y[j] = 0.3 * std::cos(j * M_PI / n) + 0.1 * std::sin(7 * j * M_PI / n) + rng.generateDouble() - 0.5;

        std::vector<double> a(n + 1, 99.0), b(n + 1, 99.0);
        Fourier_Fit(n, y.data(), a.data(), b.data());

        std::vector<double> fft = y;
        QCOMPARE(gsl_fft_real_radix2_transform(fft.data(), 1, 2 * n), GSL_SUCCESS);
        // Half-complex layout: fft[k] = Re Y_k, fft[2n - k] = Im Y_k, fft[n] = Re Y_n.
        QVERIFY(std::fabs(a[0] - fft[0] / n) < 1e-6);
        QVERIFY(std::fabs(a[n] - fft[n] / n) < 1e-6);
        QCOMPARE(b[0], 0.0);
        for (int k = 1; k < n; ++k) {
            QVERIFY2(std::fabs(a[k] - fft[k] / n) < 1e-6, qPrintable(QString::number(k)));
            QVERIFY2(std::fabs(b[k] + fft[2 * n - k] / n) < 1e-6, qPrintable(QString::number(k)));
        }
        QCOMPARE(b[n], 99.0);   // not set
    }

    // With 1000 samples the stations fall on the samples: a low-order series
    // comes back as it was.
    void smoothsLowHarmonics()
    {
        const int n = 500;
        std::vector<double> y(2 * n), out(1000);
        auto f = [](double u) { return 0.2 + std::cos(3 * u) + 0.5 * std::sin(5 * u) - 0.05 * std::cos(40 * u); };
        for (int j = 0; j < 2 * n; ++j)
            y[j] = f(j * M_PI / n);
        Fourier_Smooth_Foil(n, y.data(), out.data());
        for (int m = 0; m < 1000; ++m)
            QVERIFY2(std::fabs(out[m] - f(2 * M_PI * m / 1000)) < 1e-5, qPrintable(QString::number(m)));

        // The cosine part only.
        Fourier_Even_Foil(n, y.data(), out.data());
        for (int m = 0; m < 1000; ++m) {
            const double u = 2 * M_PI * m / 1000;
            QVERIFY(std::fabs(out[m] - (0.2 + std::cos(3 * u) - 0.05 * std::cos(40 * u))) < 1e-5);
        }

        // 200 samples of the same curve resample it to the 1000 stations.
        const int n2 = 100;
        std::vector<double> y2(2 * n2);
        for (int j = 0; j < 2 * n2; ++j)
            y2[j] = f(j * M_PI / n2);
        Fourier_Smooth_Foil(n2, y2.data(), out.data());
        for (int m = 0; m < 1000; ++m)
            QVERIFY(std::fabs(out[m] - f(2 * M_PI * m / 1000)) < 1e-5);
    }

    // The smoothing passes are the series of Fourier_Fit evaluated by Fourier_Value_At,
    // bit for bit, for any sample count and in any order of counts.
    void smoothingIsTheSeries_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("500") << 500;
        QTest::newRow("333") << 333;
        QTest::newRow("37") << 37;
        QTest::newRow("2") << 2;
        QTest::newRow("500 again") << 500;
    }
    void smoothingIsTheSeries()
    {
        QFETCH(int, n);
        std::vector<double> y(2 * n), a(n + 1), b(n + 1), out(1000), even(1000);
        for (int j = 0; j < 2 * n; ++j)
            y[j] = std::sin(0.37 * j * j + 1.1) + 0.01 * j;   // rough, every harmonic present
        Fourier_Fit(n, y.data(), a.data(), b.data());
        Fourier_Smooth_Foil(n, y.data(), out.data());
        for (int m = 0; m < 1000; ++m)
            QVERIFY2(out[m] == Fourier_Value_At(n, a.data(), b.data(), m), qPrintable(QString::number(m)));
        std::fill(b.begin(), b.end(), 0.0);
        Fourier_Even_Foil(n, y.data(), even.data());
        for (int m = 0; m < 1000; ++m)
            QVERIFY(even[m] == Fourier_Value_At(n, a.data(), b.data(), m));
    }

    void seriesValueAndSlope()
    {
        // a and b of n + 1 entries; the sum runs to n - 2, a[n-1] only in the closing term.
        const int n = 6;
        const double a[7] = {0.4, 1.0, 0.5, 0.25, 0.125, 3.0, 7.0};
        const double b[7] = {0.0, -1.0, 2.0, 0.5, 0.75, 5.0, 11.0};
        const double t = 0.7;
        double sum = 0;
        for (int k = 1; k <= 4; ++k)
            sum += a[k] * std::cos(k * t) + b[k] * std::sin(k * t);
        const double closing = 0.5 * (0.4 + 3.0 * std::cos(6 * 2 * 3.141592653 / 1000));
        QVERIFY(std::fabs(Fourier_Value_At_Angle(n, a, b, t) - (sum + closing)) < 1e-12);

        const int m = 137;
        const double u = m * 2 * 3.141592653 / 1000;
        double value = closing, slope = 0;
        for (int k = 1; k <= 4; ++k) {
            value += a[k] * std::cos(k * u) + b[k] * std::sin(k * u);
            slope += k * b[k] * std::cos(k * u) - k * a[k] * std::sin(k * u);
        }
        QVERIFY(std::fabs(Fourier_Value_At(n, a, b, m) - value) < 1e-12);
        QVERIFY(std::fabs(Fourier_Slope_At(n, a, b, m) - slope / n) < 1e-12);

        // n = 1 or 2: the closing term alone.
        QVERIFY(std::fabs(Fourier_Value_At(1, a, b, 10) - 0.5 * (0.4 + 0.4 * std::cos(2 * 3.141592653 / 1000))) < 1e-15);
        QVERIFY(std::fabs(Fourier_Value_At(2, a, b, 10) - 0.5 * (0.4 + 1.0 * std::cos(4 * 3.141592653 / 1000))) < 1e-15);
        QCOMPARE(Fourier_Slope_At(2, a, b, 10), 0.0);
    }

    void toleratesEmptySeries()
    {
        double a[2] = {5, 5}, b[2] = {5, 5}, src[2] = {1, 2};
        std::vector<double> out(1000, 9.0);
        Fourier_Fit(0, src, a, b);
        Fourier_Series_Coefficients(-1, a, b, src, src);
        QCOMPARE(a[0], 5.0);
        QCOMPARE(Fourier_Value_At(0, a, b, 3), 0.0);
        QCOMPARE(Fourier_Slope_At(0, a, b, 3), 0.0);
        Fourier_Smooth_Foil(0, src, out.data());
        QCOMPARE(out[999], 0.0);
    }

    void resamplesPolygons_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("result");
        QTest::newRow("1000") << 1000 << 1000;
        QTest::newRow("1001") << 1001 << 1000;
        QTest::newRow("61") << 61 << 1000;
        QTest::newRow("4") << 4 << 1000;
        QTest::newRow("5001, resampled first") << 5001 << 1000;
        QTest::newRow("3, too few") << 3 << 3;
        QTest::newRow("1, too few") << 1 << 1;
        QTest::newRow("empty") << 0 << 0;
    }
    void resamplesPolygons()
    {
        QFETCH(int, points);
        QFETCH(int, result);
        // Point i at the angle 2 pi i / N, N the even part of the count: an
        // odd count repeats the first point at the end, as an import does.
        const int N = points - points % 2;
        QPolygonF p;
        for (int i = 0; i < points; ++i) {
            const double u = 2 * M_PI * i / N;
            p.append(QPointF(0.5 + 0.5 * std::cos(u), 0.06 * std::sin(u)));
        }
        const QPolygonF r = Fourier_Resample_Polygon(p);
        QCOMPARE(r.size(), result);
        if (points < 4) {
            QCOMPARE(r, p);
            QCOMPARE(resampleAirfoil(p, 1000), p);
            return;
        }
        for (const QPointF &q : r)
            QVERIFY(std::isfinite(q.x()) && std::isfinite(q.y()));
        QCOMPARE(resampleAirfoil(p, 1000).size(), 1000);
        if (points >= 61) {
            // An ellipse is a series of first order: it comes back in place.
            for (int m = 0; m < 1000; ++m) {
                const double u = 2 * M_PI * m / 1000;
                QVERIFY(std::fabs(r[m].x() - (0.5 + 0.5 * std::cos(u))) < 1e-4);
                QVERIFY(std::fabs(r[m].y() - 0.06 * std::sin(u)) < 1e-4);
            }
        }
    }

    // The symmetric airfoil: y(1000 - i) = -y(i), y(0) = y(500) = 0, and half
    // the thickness on either side.
    void makesSymmetricAirfoils()
    {
        const QPolygonF cambered = Naca_Cambered(0.04, 0.4, 0.12, 500);
        const QPolygonF s = resampleAirfoil(cambered, 1000);
        QCOMPARE(s.size(), 1000);
        QVERIFY(std::fabs(s[0].y()) < 1e-9);
        QVERIFY(std::fabs(s[500].y()) < 1e-6);
        double camberRemoved = 0;
        for (int i = 1; i <= 499; ++i) {
            QVERIFY2(std::fabs(s[1000 - i].y() + s[i].y()) < 1e-6, qPrintable(QString::number(i)));
            // The half thickness at the station pair: (y_upper - y_lower) / 2.
            const double half = (cambered[i].y() - cambered[1000 - i].y()) / 2;
            camberRemoved = std::max(camberRemoved, std::fabs(s[i].y() - half));
        }
        QVERIFY2(camberRemoved < 2e-3, qPrintable(QString::number(camberRemoved)));

        // The symmetric morph passes it through the series once more; it stays
        // symmetric and gives the same result every time.
        const QPolygonF m = Symmetric_Airfoil(cambered);
        QCOMPARE(m.size(), 1000);
        for (int i = 1; i <= 499; ++i)
            QVERIFY(std::fabs(m[1000 - i].y() + m[i].y()) < 1e-6);
        QCOMPARE(Symmetric_Airfoil(cambered), m);

        // A 1001-point import and a long contour work as well.
        QPolygonF closed = cambered;
        closed.append(cambered.first());
        QCOMPARE(resampleAirfoil(closed, 1000).size(), 1000);
        QCOMPARE(resampleAirfoil(Resample_Airfoil(3000, closed), 1000).size(), 1000);
        QCOMPARE(resampleAirfoil(cambered, 5000).size(), 1000);   // at most the 1000 stations
    }
};

KORVANE_TEST_MAIN_CORE(TestFourier)
#include "tst_fourier.moc"
