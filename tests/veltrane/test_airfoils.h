#pragma once
// Test airfoils with known potential-flow solutions, generated here rather
// than read from third-party files.
#include "naca4.h"

#include <QFile>
#include <QPolygonF>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace testfoils {

using cplx = std::complex<double>;

// A Joukowski airfoil: the image of the circle through zeta = 1 with centre
// mu = -eps + i delta under z = zeta + 1 / zeta, turned and scaled so that the
// trailing edge lies at (1, 0) and the leading edge (the point farthest from
// the trailing edge) at (0, 0). Incidence is measured from that chord.
struct Joukowski
{
    double eps, delta;
    cplx mu;
    double R;
    double beta;  // angle of the trailing edge below the circle centre
    double gamma; // direction of the chord (leading to trailing edge) in the z plane
    double chord; // chord length in the z plane
    cplx zLE;

    Joukowski(double eps_, double delta_)
        : eps(eps_), delta(delta_), mu(-eps_, delta_)
    {
        R = std::abs(1.0 - mu);
        beta = std::atan2(delta, 1.0 + eps);
        // Leading edge: farthest point from the trailing edge z = 2.
        double best = -1.0, bestPhi = M_PI;
        for (int pass = 0; pass < 3; ++pass) {
            const double span = pass == 0 ? 2 * M_PI : (pass == 1 ? 0.01 : 1e-5);
            const double from = pass == 0 ? 0.0 : bestPhi - span / 2;
            for (int k = 0; k <= 2000; ++k) {
                const double phi = from + span * k / 2000;
                const double d = std::abs(Z(phi) - 2.0);
                if (d > best) {
                    best = d;
                    bestPhi = phi;
                }
            }
        }
        zLE = Z(bestPhi);
        chord = best;
        gamma = std::arg(cplx(2.0, 0.0) - zLE);
    }

    // Circle angle measured from the trailing edge, counter-clockwise: the
    // upper surface first.
    cplx Zeta(double phi) const { return mu + R * std::exp(cplx(0, phi - beta)); }
    cplx Z(double phi) const
    {
        const cplx z = Zeta(phi);
        return z + 1.0 / z;
    }
    // Chord frame: trailing edge (1, 0), leading edge (0, 0), chord 1.
    QPointF Point(double phi) const
    {
        const cplx p = (Z(phi) - zLE) * std::exp(cplx(0, -gamma)) / chord;
        return QPointF(p.real(), p.imag());
    }
    // Exact lift coefficient at incidence alpha (radians) from the chord line.
    double Cl(double alpha) const { return 8.0 * M_PI * R * std::sin(alpha + gamma + beta) / chord; }
    double ZeroLiftAngle() const { return -(gamma + beta); }
    // Exact pressure coefficient on the surface at circle angle phi.
    double Cp(double phi, double alpha) const
    {
        const double az = alpha + gamma; // free stream in the z plane
        const double qCircle = 2.0 * std::fabs(std::sin(phi - beta - az) + std::sin(az + beta));
        const cplx zeta = Zeta(phi);
        const double dz = std::abs(1.0 - 1.0 / (zeta * zeta));
        const double q = qCircle / dz * 1.0;
        return 1.0 - q * q;
    }
    // Exact pitching moment coefficient about the chord point xRef at
    // incidence alpha (radians), positive nose-up, by Blasius' theorem:
    // M = Re(-1/2 closed integral of (z - z0) (dF/dz)^2 dz), taken in the
    // circle plane on a circle well outside the body (the integrand is
    // analytic there, so the trapezoid sum converges at once).
    double Cm(double alpha, double xRef) const
    {
        const double az = alpha + gamma;
        const double circulation = 4.0 * M_PI * R * std::sin(az + beta);
        const cplx z0 = zLE + chord * xRef * std::exp(cplx(0, gamma));
        const double rho = 3.0 * R;
        const int n = 8192;
        cplx sum = 0.0;
        for (int k = 0; k < n; ++k) {
            const cplx e = std::exp(cplx(0, 2 * M_PI * k / n));
            const cplx s = rho * e;            // zeta - mu
            const cplx zeta = mu + s;
            const cplx w = std::exp(cplx(0, -az)) - R * R * std::exp(cplx(0, az)) / (s * s)
                + cplx(0, circulation / (2 * M_PI)) / s;
            const cplx dz = 1.0 - 1.0 / (zeta * zeta);
            const cplx z = zeta + 1.0 / zeta;
            sum += (z - z0) * w * w / dz * (cplx(0, 1) * s); // d zeta = i s d phi
        }
        sum *= 2 * M_PI / n;
        const double M = (-0.5 * sum).real(); // counter-clockwise
        return -M / (0.5 * chord * chord);
    }
    // Circle angle of the surface point nearest to p (chord frame).
    double NearestPhi(const QPointF &p) const
    {
        double best = 1e300, bestPhi = 0.0;
        for (int pass = 0; pass < 3; ++pass) {
            const double span = pass == 0 ? 2 * M_PI : (pass == 1 ? 0.01 : 2e-5);
            const double from = pass == 0 ? 0.0 : bestPhi - span / 2;
            for (int k = 0; k <= 4000; ++k) {
                const double phi = from + span * k / 4000;
                const QPointF q = Point(phi);
                const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
                if (d < best) {
                    best = d;
                    bestPhi = phi;
                }
            }
        }
        return bestPhi;
    }
    QPolygonF Contour(int points) const
    {
        QPolygonF out;
        for (int k = 0; k < points; ++k)
            out.append(Point(2 * M_PI * k / (points - 1)));
        out.last() = QPointF(1.0, 0.0);
        out.first() = QPointF(1.0, 0.0);
        return out;
    }
};

// A Kármán–Trefftz section: the image of the circle through zeta = 1 with
// centre mu = -eps + i delta under
//   (z - n) / (z + n) = ((zeta - 1) / (zeta + 1))^n,   n = 2 - tau / pi,
// a section with a trailing-edge angle tau (tau = 0 is the Joukowski section).
// Turned and scaled like the Joukowski fixture: trailing edge (1, 0), leading
// edge (the point farthest from it) (0, 0). The map behaves as zeta at
// infinity, so the flow's closed forms are those of the circle.
struct KarmanTrefftz
{
    double n;
    cplx mu;
    double R, beta, gamma, chord;
    cplx zLE;
    double phiLE;

    KarmanTrefftz(double eps, double delta, double teAngleDeg)
        : n(2.0 - teAngleDeg / 180.0), mu(-eps, delta)
    {
        R = std::abs(1.0 - mu);
        beta = std::atan2(delta, 1.0 + eps);
        double best = -1.0, bestPhi = M_PI;
        for (int pass = 0; pass < 4; ++pass) {
            const double span = pass == 0 ? 2 * M_PI : std::pow(10.0, -1.5 * pass - 0.5);
            const double from = pass == 0 ? 0.0 : bestPhi - span / 2;
            for (int k = 0; k <= 2000; ++k) {
                const double phi = from + span * k / 2000;
                const double d = std::abs(Z(phi) - n);
                if (d > best) {
                    best = d;
                    bestPhi = phi;
                }
            }
        }
        phiLE = bestPhi;
        zLE = Z(bestPhi);
        chord = best;
        gamma = std::arg(cplx(n, 0.0) - zLE);
    }

    static cplx Map(double n, const cplx &zeta)
    {
        const cplx q = std::pow((zeta - 1.0) / (zeta + 1.0), n);
        return n * (1.0 + q) / (1.0 - q);
    }
    cplx Zeta(double phi) const { return mu + R * std::exp(cplx(0, phi - beta)); }
    cplx Z(double phi) const { return Map(n, Zeta(phi)); }
    cplx DzDzeta(const cplx &zeta) const
    {
        const cplx r = (zeta - 1.0) / (zeta + 1.0);
        const cplx q = std::pow(r, n);
        return 4.0 * n * n * q / (r * (1.0 - q) * (1.0 - q) * (zeta + 1.0) * (zeta + 1.0));
    }
    QPointF Point(double phi) const
    {
        const cplx p = (Z(phi) - zLE) * std::exp(cplx(0, -gamma)) / chord;
        return QPointF(p.real(), p.imag());
    }
    double ZeroLiftAngle() const { return -(gamma + beta); }
    double Cl(double alpha) const { return 8.0 * M_PI * R * std::sin(alpha + gamma + beta) / chord; }
    // Pitching moment about the chord point xRef, positive nose-up, by
    // Blasius' theorem on a circle well outside the body (as for Joukowski).
    double Cm(double alpha, double xRef) const
    {
        const double az = alpha + gamma;
        const double circulation = 4.0 * M_PI * R * std::sin(az + beta);
        const cplx z0 = zLE + chord * xRef * std::exp(cplx(0, gamma));
        const double rho = 3.0 * R;
        const int count = 8192;
        cplx sum = 0.0;
        for (int k = 0; k < count; ++k) {
            const cplx s = rho * std::exp(cplx(0, 2 * M_PI * k / count));
            const cplx zeta = mu + s;
            const cplx w = std::exp(cplx(0, -az)) - R * R * std::exp(cplx(0, az)) / (s * s)
                + cplx(0, circulation / (2 * M_PI)) / s;
            sum += (Map(n, zeta) - z0) * w * w / DzDzeta(zeta) * (cplx(0, 1) * s);
        }
        sum *= 2 * M_PI / count;
        return -(-0.5 * sum).real() / (0.5 * chord * chord);
    }
    // Distance from p (chord frame) to the section: the nearest of 4000
    // samples on each surface (both, since near a cusped trailing edge the
    // surfaces lie closer together than the samples), refined by golden
    // section.
    double Distance(const QPointF &p) const
    {
        auto dist = [&](double phi) {
            const QPointF q = Point(phi);
            return std::hypot(q.x() - p.x(), q.y() - p.y());
        };
        double best = 1e300;
        for (const double from : {0.0, phiLE}) {
            const double to = from == 0.0 ? phiLE : 2 * M_PI;
            const int samples = 4000;
            const double h = (to - from) / samples;
            int k0 = 0;
            for (int k = 0; k <= samples; ++k)
                if (dist(from + h * k) < dist(from + h * k0))
                    k0 = k;
            double a = from + h * std::max(k0 - 1, 0), b = from + h * std::min(k0 + 1, samples);
            const double g = (std::sqrt(5.0) - 1) / 2;
            for (int it = 0; it < 80; ++it) {
                const double c = b - g * (b - a), d = a + g * (b - a);
                if (dist(c) < dist(d))
                    b = d;
                else
                    a = c;
            }
            best = std::min({best, dist((a + b) / 2), dist(from + h * k0)});
        }
        return best;
    }
    // The section as a coordinate file lists it: trailing edge, upper surface
    // at cosine-spaced chord stations, leading edge, lower surface.
    QPolygonF Contour(int perSide) const
    {
        const int dense = 20000;
        std::vector<double> phi(dense + 1);
        std::vector<QPointF> p(dense + 1);
        int le = 0;
        for (int k = 0; k <= dense; ++k) {
            phi[size_t(k)] = 2 * M_PI * k / dense;
            p[size_t(k)] = Point(phi[size_t(k)]);
            if (p[size_t(k)].x() < p[size_t(le)].x())
                le = k;
        }
        // The circle angle at which the surface from..to reaches x (the
        // surface's x runs monotonically between the ends and the nose).
        auto angleAt = [&](int from, int to, double x) {
            const int step = from < to ? 1 : -1;
            int k = from;
            while (k + step != to && (p[size_t(k + step)].x() - x) * (p[size_t(from)].x() - x) > 0.0)
                k += step;
            double a = phi[size_t(k)], b = phi[size_t(k + step)];
            for (int it = 0; it < 60; ++it) {
                const double m = (a + b) / 2;
                if ((Point(m).x() - x) * (Point(a).x() - x) > 0.0)
                    a = m;
                else
                    b = m;
            }
            return (a + b) / 2;
        };
        QPolygonF out;
        for (int i = perSide; i >= 1; --i)
            out.append(Point(angleAt(le, 0, 0.5 * (1 - std::cos(M_PI * i / perSide)))));
        out.append(QPointF(0.0, 0.0)); // the leading edge, by construction
        for (int i = 1; i <= perSide; ++i)
            out.append(Point(angleAt(le, dense, 0.5 * (1 - std::cos(M_PI * i / perSide)))));
        out.first() = QPointF(1.0, 0.0);
        out.last() = QPointF(1.0, 0.0);
        return out;
    }
};

// Writes a contour as an x-y airfoil file (a name line, then "x y" lines),
// scaled by factor (100 gives a file in percent of the chord).
inline bool WriteXY(const QString &path, const QPolygonF &pts, double factor = 1.0, const char *name = "TEST FOIL")
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&f);
    out << name << "\n";
    for (const QPointF &p : pts)
        out << QString::number(p.x() * factor, 'f', 7) << "  " << QString::number(p.y() * factor, 'f', 7) << "\n";
    return true;
}

} // namespace testfoils
