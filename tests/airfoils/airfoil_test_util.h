#pragma once
// Helpers shared by the airfoil tests: closed-form NACA sections and running
// the Python fixture scripts of this folder.

#include <QByteArray>
#include <QFile>
#include <QPolygonF>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cmath>

namespace airfoiltest {

// Half thickness of a NACA 4-digit section of thickness t (closed trailing edge).
inline double Naca_Half_Thickness(double t, double x)
{
    return 5.0 * t * (0.2969 * std::sqrt(x) - 0.1260 * x - 0.3516 * x * x + 0.2843 * x * x * x
                      - 0.1036 * x * x * x * x);
}

// A symmetric NACA section of thickness t as a standard-order contour of
// 2 * half points from the trailing edge (1, 0) over the upper surface to the
// leading edge and back (cosine spacing, the leading edge at index half).
inline QPolygonF Naca_Symmetric(double t, int half)
{
    QPolygonF out;
    for (int i = 0; i < 2 * half; ++i) {
        const double beta = M_PI * i / half;   // 0 .. 2 pi
        const double x = 0.5 * (1.0 + std::cos(beta));
        const double y = Naca_Half_Thickness(t, x);
        out.append(QPointF(x, i <= half ? y : -y));
    }
    return out;
}

// A cambered NACA mpxx section (thickness added normal to the camber line)
// in the same order and spacing as Naca_Symmetric.
inline QPolygonF Naca_Cambered(double m, double p, double t, int half)
{
    QPolygonF out;
    for (int i = 0; i < 2 * half; ++i) {
        const double beta = M_PI * i / half;
        const double x = 0.5 * (1.0 + std::cos(beta));
        const double yt = Naca_Half_Thickness(t, x);
        double yc, dyc;
        if (x < p) {
            yc = m / (p * p) * (2 * p * x - x * x);
            dyc = 2 * m / (p * p) * (p - x);
        } else {
            yc = m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
            dyc = 2 * m / ((1 - p) * (1 - p)) * (p - x);
        }
        const double th = std::atan(dyc);
        if (i <= half)
            out.append(QPointF(x - yt * std::sin(th), yc + yt * std::cos(th)));
        else
            out.append(QPointF(x + yt * std::sin(th), yc - yt * std::cos(th)));
    }
    return out;
}

// Runs python3 on a script of this folder; returns its standard output, or a
// null array (and the error text in *error) when it fails.
inline QByteArray Run_Script(const QString &script, const QStringList &args, QString *error = nullptr)
{
    // The system interpreter carries the packages the tests need (numpy);
    // another python3 earlier on PATH may not.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    QProcess p;
    p.start(python,
            QStringList{QStringLiteral(AIRFOIL_TEST_SCRIPTS "/") + script} + args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return QByteArray();
    }
    QByteArray out = p.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

// "x y" lines as points.
inline QPolygonF Parse_Points(const QByteArray &text)
{
    QPolygonF out;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 2)
            out.append(QPointF(f[0].toDouble(), f[1].toDouble()));
    }
    return out;
}

inline bool Write_File(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace airfoiltest
