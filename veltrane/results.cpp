/*
 * Formats analysis results as the text of the program's output files and cleans up a typed
 * incidence. Nothing is written to disk here: the table and polar functions return UTF-8 bytes for
 * the caller to store.
 */
#include "veltrane/results.h"

#include "veltrane/numerics.h"

#include <QFileInfo>

#include <cmath>

namespace veltrane {

QString File_Name_Of(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

QString Airfoil_Table_Row(double x, double y)
{
    // The width of 7 is a minimum: 1.00000 fills it exactly, while -0.12345 takes 8 characters and
    // shifts the rest of its row.
    return QStringLiteral("%1   %2 \t\n").arg(x, 7, 'f', 5, QLatin1Char(' ')).arg(y, 7, 'f', 5, QLatin1Char(' '));
}

QPolygonF Analysed_Table_Points(const AnalysisData &data)
{
    QPolygonF out;
    out.reserve(kGridSize / 2);
    // The turn undoes the chord rotation about the trailing edge (1, 0), which therefore stays in
    // place.
    for (int i = 1; i < kGridSize; i += 2)
        out.append(Rotate_Point(-data.chord_rotation, 1.0, 0.0, data.xr[i], data.yr[i]));
    return out;
}

QByteArray Airfoil_Table_Text(const QString &path, const AnalysisData &data)
{
    QString text = path + QStringLiteral(" \t\n");
    text += Airfoil_Table_Row(1.0, 0.0);
    for (const QPointF &p : Analysed_Table_Points(data))
        text += Airfoil_Table_Row(p.x(), p.y());
    return text.toUtf8();
}

QByteArray Dcp_Polar_Text(double flowAngle, double cp, double ac, double c1p, double c2p)
{
    auto line = [](const char *name, double v) {
        return QStringLiteral("%1 %2 \t\n").arg(QLatin1String(name), QString::number(v, 'f', 3));
    };
    // The space after the line feed belongs to the format: it puts one blank before "Att" only.
    QString text = QStringLiteral("%1 %2 \t\n ").arg(QStringLiteral("filename:"), QStringLiteral("dcppolar.txt"));
    text += line("Att", flowAngle);
    text += line("C_P", cp);
    text += line("A_C", ac);
    text += line("C1_P", c1p);
    text += line("C2_P", c2p);
    return text.toUtf8();
}

double Typed_Incidence(const QString &text)
{
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    if (!ok)
        v = 0.0;
    // Clamping comes before the cut to tenths, so infinities end at the limits too.
    if (v < -20.0)
        v = -20.0;
    else if (!(v < 20.0))
        v = 20.0; // also a value that is not a number
    // Tenths toward zero; the small allowance keeps 2.3 (22.999... tenths)
    // at 2.3.
    const double tenths = std::trunc(v * 10.0 + (v >= 0.0 ? 1e-9 : -1e-9));
    return tenths / 10.0;
}

} // namespace veltrane
