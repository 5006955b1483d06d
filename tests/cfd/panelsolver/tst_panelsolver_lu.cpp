// The solver's factorisation on its own threads against LAPACK's dgetrf: the same
// row interchanges, factors whose product gives back the matrix, the same zero pivot.
#include "korvane_test.h"

#include "cfd/panelsolver/panellu.h"

#include <dlfcn.h>

#include <cmath>
#include <random>
#include <vector>

using namespace panelsolver;

namespace {

lapack_int Lapack_Factorise(int n, double *a, lapack_int *pivots)
{
    lapack_int info = 0;
    LAPACK_dgetrf(&n, &n, a, &n, pivots, &info);
    return info;
}

// An n x n matrix of entries between -1 and 1.
std::vector<double> Random_Matrix(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(n) * n);
    for (double &v : a)
        v = value(random);
    return a;
}

// The file of the library that a process-wide look-up of the symbol finds.
QString Library_Of(const char *symbol)
{
    Dl_info info{};
    void *address = dlsym(RTLD_DEFAULT, symbol);
    if (!address || !dladdr(address, &info) || !info.dli_fname)
        return QString();
    return QString::fromLocal8Bit(info.dli_fname);
}

} // namespace

class TestPanelSolverLu : public QObject
{
    Q_OBJECT
private slots:
    void blasOfTheSolver();
    void sameAsLapack_data();
    void sameAsLapack();
    void zeroPivot();
    void sameOnAnyThreads();
};

void TestPanelSolverLu::blasOfTheSolver()
{
    // GSL's CBLAS exports the same names as OpenBLAS: in a process that loads it
    // first the factorisation's updates would run in its plain loops. OpenBLAS's
    // threaded flavour provides them and LAPACK (its serial flavour does not
    // survive the calls of several threads at once).
    for (const char *symbol : {"cblas_dgemm", "cblas_dtrsm", "dgetrf_", "dgetrs_", "dgecon_"}) {
        const QString library = Library_Of(symbol);
        QVERIFY2(library.contains("/openblas-pthread/libopenblas"), qPrintable(QString("%1: %2").arg(symbol, library)));
    }
}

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
    std::vector<double> a = Random_Matrix(n, n * 31 + threads);
    std::vector<double> lu = a, reference = a;
    std::vector<lapack_int> pivots(n), referencePivots(n);
    QCOMPARE(Factorise_LU(n, lu.data(), pivots.data(), threads), lapack_int(0));
    QCOMPARE(Lapack_Factorise(n, reference.data(), referencePivots.data()), lapack_int(0));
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
    std::vector<double> a = Random_Matrix(n, 5);
    for (int r = 0; r < n; ++r)
        a[std::size_t(200) * n + r] = 0.0;
    std::vector<double> reference = a;
    std::vector<lapack_int> pivots(n), referencePivots(n);
    QCOMPARE(Lapack_Factorise(n, reference.data(), referencePivots.data()), lapack_int(201));
    QCOMPARE(Factorise_LU(n, a.data(), pivots.data(), 4), lapack_int(201));
    QCOMPARE(pivots, referencePivots);
}

void TestPanelSolverLu::sameOnAnyThreads()
{
    // Every block sees the same BLAS and LAPACK calls in the same order on
    // any number of threads, so the factors agree to the bit; a BLAS that
    // does not survive calls from several threads at once breaks that now
    // and then.
    const int n = 1500;
    std::vector<double> a = Random_Matrix(n, 11);
    std::vector<double> one = a;
    std::vector<lapack_int> onePivots(n);
    QCOMPARE(Factorise_LU(n, one.data(), onePivots.data(), 1), lapack_int(0));
    for (int run = 0; run < 6; ++run) {
        std::vector<double> lu = a;
        std::vector<lapack_int> pivots(n);
        QCOMPARE(Factorise_LU(n, lu.data(), pivots.data(), 8), lapack_int(0));
        QCOMPARE(pivots, onePivots);
        QVERIFY2(lu == one, qPrintable(QString("run %1").arg(run)));
    }
}

KORVANE_TEST_MAIN_CORE(TestPanelSolverLu)
#include "tst_panelsolver_lu.moc"
