#pragma once
// Internal: Gaussian elimination without row exchanges on an augmented
// row-major matrix (n rows, right-hand side in column n, row stride `stride`).
// The matrix is destroyed. Shared by the collocation solve of the B-spline
// interpolation and the quintic blend coefficients, which both rely on this
// exact order of operations.

namespace geometry_detail {

inline void Gauss_Solve_No_Pivot(double *m, int stride, int n, double *x)
{
    auto at = [m, stride](int r, int k) -> double & { return m[r * stride + k]; };
    for (int p = 0; p < n - 1; ++p) {
        for (int r = p + 1; r < n; ++r) {
            const double f = -at(r, p) / at(p, p);
            at(r, p) = 0.0;
            for (int k = p + 1; k <= n; ++k)
                at(r, k) += f * at(p, k);
        }
    }
    x[n - 1] = at(n - 1, n) / at(n - 1, n - 1);
    for (int r = n - 2; r >= 0; --r) {
        double a = at(r, n);
        for (int k = n - 1; k > r; --k) {
            a -= x[k] * at(r, k);
            at(r, n) = a;
        }
        x[r] = a / at(r, r);
    }
}

} // namespace geometry_detail
