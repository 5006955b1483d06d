// The solver's factorisation on its own threads against LAPACK's dgetrf: the same
// row interchanges, factors whose product gives back the matrix, the same zero pivot.
#include "korvane_test.h"

#include "cfd/panelsolver/panellu.h"

#include <cmath>
#include <random>
#include <vector>

using namespace panelsolver;

class TestPanelSolverLu : public QObject
{
    Q_OBJECT
private slots:
    void sameAsLapack_data();
    void sameAsLapack();
    void zeroPivot();
};

void TestPanelSolverLu::sameAsLapack_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("threads");
    // below, at and beyond one panel and one tile; several panels, uneven ends
    for (int n : {1, 7, 127, 128, 129, 320, 777})
        for (int threads : {1, 3, 8})
            QTest::addRow("n %d, %d threads", n, threads) << n << threads;
}

void TestPanelSolverLu::sameAsLapack()
{
    QFETCH(int, n);
    QFETCH(int, threads);
    std::mt19937 random(n * 31 + threads);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (double &v : a)
        v = value(random);
    std::vector<double> lu = a, reference = a;
    std::vector<lapack_int> pivots(n), referencePivots(n);
    QCOMPARE(Factorise_LU(n, lu.data(), pivots.data(), threads), lapack_int(0));
    QCOMPARE(LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, reference.data(), n, referencePivots.data()), lapack_int(0));
    QCOMPARE(pivots, referencePivots);
    // P A = L U, L unit lower and U upper from the factors
    std::vector<double> pa = a;
    for (int r = 0; r < n; ++r)
        if (pivots[r] - 1 != r)
            for (int c = 0; c < n; ++c)
                std::swap(pa[std::size_t(c) * n + r], pa[std::size_t(c) * n + pivots[r] - 1]);
    double worst = 0, largest = 0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            double sum = 0;
            for (int k = 0; k <= std::min(r, c); ++k) {
                const double l = k == r ? 1.0 : lu[std::size_t(k) * n + r];
                sum += l * lu[std::size_t(c) * n + k];
            }
            worst = std::max(worst, std::fabs(sum - pa[std::size_t(c) * n + r]));
            largest = std::max(largest, std::fabs(lu[std::size_t(c) * n + r] - reference[std::size_t(c) * n + r]));
        }
    QVERIFY2(worst < 1e-12 * n, qPrintable(QString::number(worst)));
    QVERIFY2(largest < 1e-9, qPrintable(QString::number(largest)));
}

void TestPanelSolverLu::zeroPivot()
{
    // a matrix with a column of zeros (the 201st) has no pivot there: LAPACK's
    // info names it, and the factorisation goes on as LAPACK's does
    const int n = 300;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (double &v : a)
        v = value(random);
    for (int r = 0; r < n; ++r)
        a[std::size_t(200) * n + r] = 0.0;
    std::vector<double> reference = a;
    std::vector<lapack_int> pivots(n), referencePivots(n);
    QCOMPARE(LAPACKE_dgetrf(LAPACK_COL_MAJOR, n, n, reference.data(), n, referencePivots.data()), lapack_int(201));
    QCOMPARE(Factorise_LU(n, a.data(), pivots.data(), 4), lapack_int(201));
    QCOMPARE(pivots, referencePivots);
}

KORVANE_TEST_MAIN_CORE(TestPanelSolverLu)
#include "tst_panelsolver_lu.moc"
