#pragma once
// A Hess–Smith panel code written here as a reference independent of the
// conformal map: constant-strength sources on every panel, one vortex
// strength shared by all panels, and the Kutta condition of equal surface
// speeds on the first and the last panel. The contour runs from the trailing
// edge over the upper surface to the leading edge and back; an open trailing
// edge is left open (no panel across the gap). Chord 1 along x, the trailing
// edge (or the middle of its gap) at (1, 0).
#include <QPolygonF>

#include <gsl/gsl_linalg.h>

#include <cmath>
#include <vector>

namespace panelcode {

struct Result
{
    double cl = 0.0; // from the circulation, for the unit chord
    double cm = 0.0; // about the reference point, positive nose-up
};

// Lift and moment about (xRef, 0) at the incidence alpha (radians, from the x
// axis) of the flow about the polygon's panels.
inline Result Solve(const QPolygonF &contour, double alpha, double xRef = 0.25)
{
    // Panels run clockwise (lower surface first) in the usual formulation.
    std::vector<double> x, y;
    for (int i = contour.size() - 1; i >= 0; --i) {
        x.push_back(contour[i].x());
        y.push_back(contour[i].y());
    }
    const int n = int(x.size()) - 1;
    const size_t count = static_cast<size_t>(n);
    std::vector<double> theta(count), xm(count), ym(count), len(count);
    for (int j = 0; j < n; ++j) {
        theta[size_t(j)] = std::atan2(y[size_t(j + 1)] - y[size_t(j)], x[size_t(j + 1)] - x[size_t(j)]);
        xm[size_t(j)] = (x[size_t(j)] + x[size_t(j + 1)]) / 2.0;
        ym[size_t(j)] = (y[size_t(j)] + y[size_t(j + 1)]) / 2.0;
        len[size_t(j)] = std::hypot(x[size_t(j + 1)] - x[size_t(j)], y[size_t(j + 1)] - y[size_t(j)]);
    }
    // Source and vortex influence of panel j at the midpoint of panel i, in
    // normal (an) and tangential (at) direction of panel i.
    std::vector<double> lnr(count * count), beta(count * count);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const size_t k = size_t(i) * size_t(n) + size_t(j);
            if (i == j) {
                lnr[k] = 0.0;
                beta[k] = M_PI;
                continue;
            }
            const double ax = xm[size_t(i)] - x[size_t(j)], ay = ym[size_t(i)] - y[size_t(j)];
            const double bx = xm[size_t(i)] - x[size_t(j + 1)], by = ym[size_t(i)] - y[size_t(j + 1)];
            lnr[k] = std::log(std::hypot(bx, by) / std::hypot(ax, ay));
            beta[k] = std::atan2(by * ax - bx * ay, bx * ax + by * ay);
        }
    auto sourceNormal = [&](int i, int j) {
        const size_t k = size_t(i) * size_t(n) + size_t(j);
        const double d = theta[size_t(i)] - theta[size_t(j)];
        return (std::sin(d) * lnr[k] + std::cos(d) * beta[k]) / (2.0 * M_PI);
    };
    auto sourceTangent = [&](int i, int j) {
        const size_t k = size_t(i) * size_t(n) + size_t(j);
        const double d = theta[size_t(i)] - theta[size_t(j)];
        return (std::sin(d) * beta[k] - std::cos(d) * lnr[k]) / (2.0 * M_PI);
    };
    // A vortex sheet's influence is the source's turned by a right angle.
    auto vortexNormal = [&](int i, int j) { return -sourceTangent(i, j); };
    auto vortexTangent = [&](int i, int j) { return sourceNormal(i, j); };

    const int m = n + 1;
    gsl_matrix *A = gsl_matrix_calloc(size_t(m), size_t(m));
    gsl_vector *b = gsl_vector_calloc(size_t(m));
    gsl_vector *sol = gsl_vector_calloc(size_t(m));
    gsl_permutation *perm = gsl_permutation_alloc(size_t(m));
    for (int i = 0; i < n; ++i) {
        double vortex = 0.0;
        for (int j = 0; j < n; ++j) {
            gsl_matrix_set(A, size_t(i), size_t(j), sourceNormal(i, j));
            vortex += vortexNormal(i, j);
        }
        gsl_matrix_set(A, size_t(i), size_t(n), vortex);
        gsl_vector_set(b, size_t(i), -std::sin(alpha - theta[size_t(i)]));
    }
    // Kutta: the tangential speeds of the first and last panel cancel.
    double vortex = 0.0;
    for (int j = 0; j < n; ++j) {
        gsl_matrix_set(A, size_t(n), size_t(j), sourceTangent(0, j) + sourceTangent(n - 1, j));
        vortex += vortexTangent(0, j) + vortexTangent(n - 1, j);
    }
    gsl_matrix_set(A, size_t(n), size_t(n), vortex);
    gsl_vector_set(b, size_t(n), -std::cos(theta[0] - alpha) - std::cos(theta[size_t(n - 1)] - alpha));
    int sign = 0;
    gsl_linalg_LU_decomp(A, perm, &sign);
    gsl_linalg_LU_solve(A, perm, b, sol);
    const double gamma = gsl_vector_get(sol, size_t(n));

    Result r;
    double perimeter = 0.0;
    for (int i = 0; i < n; ++i) {
        double vt = std::cos(theta[size_t(i)] - alpha);
        for (int j = 0; j < n; ++j)
            vt += gsl_vector_get(sol, size_t(j)) * sourceTangent(i, j) + gamma * vortexTangent(i, j);
        const double cp = 1.0 - vt * vt;
        perimeter += len[size_t(i)];
        // Pressure acts along the inward normal: on a clockwise panel the
        // outward normal is (-sin theta, cos theta).
        const double fx = cp * len[size_t(i)] * std::sin(theta[size_t(i)]);
        const double fy = -cp * len[size_t(i)] * std::cos(theta[size_t(i)]);
        r.cm += (xm[size_t(i)] - xRef) * fy - ym[size_t(i)] * fx;
    }
    r.cm = -r.cm;
    r.cl = 2.0 * gamma * perimeter;
    gsl_permutation_free(perm);
    gsl_vector_free(sol);
    gsl_vector_free(b);
    gsl_matrix_free(A);
    return r;
}

} // namespace panelcode
