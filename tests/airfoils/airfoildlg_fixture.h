#pragma once
// What the airfoil dialog tests share: four-digit sections written as airfoil
// files, an analytic design in the global record, and hooks that answer the
// message boxes and file dialogs instead of a user.

#include "record/appstate.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "recompute/recompute.h"

#include "designfixture.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPolygonF>
#include <QStringList>
#include <QTextStream>

#include <cmath>

namespace dlgtest {

// A four-digit section (camber m at p, thickness t) in the usual file order:
// trailing edge over the upper surface to the leading edge and back, cosine
// spacing, `half` points per surface.
inline QPolygonF Naca_Section(double m, double p, double t, int half)
{
    QPolygonF out;
    for (int i = 0; i <= 2 * half; ++i) {
        const double beta = M_PI * i / half;
        const double x = 0.5 * (1.0 + std::cos(beta));
        const double yt = fixture::Half_Thickness(t, x);
        double yc = 0, dyc = 0;
        if (m > 0) {
            if (x < p) {
                yc = m / (p * p) * (2 * p * x - x * x);
                dyc = 2 * m / (p * p) * (p - x);
            } else {
                yc = m / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
                dyc = 2 * m / ((1 - p) * (1 - p)) * (p - x);
            }
        }
        const double th = std::atan(dyc);
        if (i <= half)
            out << QPointF(x - yt * std::sin(th), yc + yt * std::cos(th));
        else
            out << QPointF(x + yt * std::sin(th), yc - yt * std::cos(th));
    }
    return out;
}

inline QString Work_Dir()
{
    QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/korvane-airfoildlg");
    QDir().mkpath(dir + QStringLiteral("/Airfoils"));
    return dir;
}

// Writes a file of the given lines into the work folder's "Airfoils".
inline QString Write_File(const QString &name, const QStringList &lines)
{
    const QString path = Work_Dir() + QStringLiteral("/Airfoils/") + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QTextStream out(&f);
    for (const QString &l : lines)
        out << l << '\n';
    return path;
}

inline QString Write_Section_File(const QString &name, const QString &title, const QPolygonF &section)
{
    QStringList lines{title};
    for (const QPointF &p : section)
        lines << QStringLiteral("%1 %2").arg(p.x(), 0, 'f', 7).arg(p.y(), 0, 'f', 7);
    return Write_File(name, lines);
}

// The global design becomes an arched wing of the given cells, without twist,
// recomputed.
inline DesignData *Arched_Design(int cells)
{
    DesignData *d = Current_Design();
    *d = *fixture::Arched(cells);
    d->twistAt90 = 0;
    d->edgeTipFactor = 1;
    Recalculate_Design(d);
    App_State()->workFolder = Work_Dir();
    return d;
}

// Answers every box and file dialog; records what was asked.
struct Answers {
    int boxAnswer = QMessageBox::Ok;
    QStringList boxTexts;   // text + " | " + informative text of every box
    QStringList files;      // the answers to the file dialogs, in order
    QList<FileDialogRequest> requests;

    void Install()
    {
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxTexts << box.text() + QStringLiteral(" | ") + box.informativeText();
            return boxAnswer;
        });
        Set_File_Dialog_Hook([this](const FileDialogRequest &r) {
            requests << r;
            return files.isEmpty() ? QString() : files.takeFirst();
        });
    }
    ~Answers()
    {
        Set_Message_Box_Hook(MessageBoxHook());
        Set_File_Dialog_Hook(FileDialogHook());
    }
};

} // namespace dlgtest
