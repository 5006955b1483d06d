/*
 * Builds the panel mesh of the design, turns it into the solver's keyword text and saves that as
 * wings.inp. The text is a fixed header table with six lines filled in, then the node list, then
 * the panel list, each preceded by its count. Writing starts only once the mesh builder has
 * accepted the design, since the text step divides by the span without a check of its own. Every
 * failure returns false and gives its reason through the optional message.
 */
#include "cfd/apameinput.h"

#include "cfd/apamemesh.h"
#include "record/appstate.h"
#include "record/designdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

namespace {

// Lines 1 to 83 of the file; %1 is filled in where a value belongs.
const char *const HEADER[] = {
    "APAME input file ",
    "VERSION 3.0 ",
    "# FLOW PARAMETERS ",
    "       ",
    "# airspeed   [m/s] ",
    "AIRSPEED    %1 ",
    "# air density               [kg/m^3] ",
    "DENSITY 1.225   ",
    "# atmospheric pressure      [Pa] ",
    "PRESSURE 101325 ",
    "# prandtl-glauert correction: ",
    "#   0-no correction ",
    "#   *-Mach number ",
    "MACH 0  ",
    "# number of cases ",
    "# angles of attack          [degrees] ",
    "# sideslip angles           [degrees] ",
    "CASE_NUM   13  ",
    "0 1 2 3 4 5 6 7 8 9 10 11 12   ",
    "0 0 0 0 0 0 0 0 0 0 0 0 0    ",
    "    ",
    "# REFERENCE VALUES ",
    "  ",
    "# wing span                 [m] ",
    "WINGSPAN    %1    ",
    "# mean aerodynamic chord    [m]    ",
    "MAC  %1    ",
    "  ",
    "# wing surface              [m^2]  ",
    "SURFACE %1    ",
    "  ",
    "# reference point           [m] ",
    "ORIGIN * ",
    "0 0 0 ",
    "       ",
    "# SOLVER PARAMETERS ",
    "       ",
    "# singularity method: ",
    "#   0-constant source/doublet ",
    "#   1-constant doublet ",
    "METHOD 0 ",
    "# error ",
    "ERROR 0.0000001 ",
    "# collocation point depth ",
    "COLLDIST 0.0000001 ",
    "# 'far field' coefficient ",
    "FARFIELD 5 ",
    "# collocation point calculation: ",
    "#   0-approximative ",
    "#   1-accurate ",
    "COLLCALC 0  ",
    "# interpolation method/order for velocity calculations: ",
    "#   0-nodal ",
    "#   1-first ",
    "#   2-second ",
    "VELORDER %1 ",
    "        ",
    "        ",
    "# RESULT REQUESTS ",
    "#   0-no    ",
    "#   1-yes    ",
    "# RESULTS <1> or <0> (yes or no will the result file be written)    ",
    "#  1 coefficients    ",
    "#  2 forces    ",
    "#  3 geometry    ",
    "#  4 velocity    ",
    "#  5 pressure    ",
    "#  6 center points    ",
    "#  7 dipole values    ",
    "#  8 source values    ",
    "#  9 velocity components    ",
    "# 10 mesh characteristics    ",
    "# 11 static pressure    ",
    "# 12 dynamic pressure    ",
    "# 13 manometer pressure    ",
    "RESULTS 1    ",
    "  1  1  1  1  1  1  1  1  1  1  1  1  1    ",
    "# 1  2  3  4  5  6  7  8  9 10 11 12 13    ",
    "        ",
    "        ",
    "# GEOMETRY    ",
    "# x y z                     [m]    ",
    "NODES %1 ",
};
// Zero-based positions in HEADER of the lines that hold a %1. A header line added or removed above
// one of them shifts it, and these numbers must move along; otherwise a value goes to a line
// without a place for it and the real keyword line keeps its bare %1.
constexpr int AIRSPEED_LINE = 5, WINGSPAN_LINE = 24, MAC_LINE = 26, SURFACE_LINE = 29,
              VELORDER_LINE = 55, NODES_LINE = 82;

// 40 km/h in m/s.
constexpr double AIRSPEED = 11.11111111111111;

// Fixed notation with six decimals and a decimal point whatever the system locale: 40 km/h comes
// out as 11.111111.
QString Real(double value)
{
    return QString::number(value, 'f', 6);
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("ApameInput", text);
}

} // namespace

QByteArray Apame_Input_Text(const DesignData *d, int velocityOrder, const ApameMesh &mesh)
{
    QString out;
    out.reserve(80 * (mesh.nodes.size() + mesh.panels.size()) + 4096);
    const int header = int(sizeof HEADER / sizeof HEADER[0]);
    for (int i = 0; i < header; ++i) {
        const QString line = QString::fromLatin1(HEADER[i]);
        switch (i) {
        case AIRSPEED_LINE: out += line.arg(Real(AIRSPEED)); break;
        case WINGSPAN_LINE: out += line.arg(Real(d->span)); break;
        // Flat area over span serves as the mean chord: 25 and 10 give 2.500000. The span must not
        // be 0 here.
        case MAC_LINE: out += line.arg(Real(d->flatArea / d->span)); break;
        case SURFACE_LINE: out += line.arg(Real(d->flatArea)); break;
        case VELORDER_LINE: out += line.arg(velocityOrder); break;
        case NODES_LINE: out += line.arg(mesh.nodes.size()); break;
        // These lines have no place marker, so they bypass arg, which would print a warning at run
        // time and change nothing.
        default: out += line;
        }
        out += QLatin1Char('\n');
    }
    for (const ApameNode &node : mesh.nodes)
        out += QStringLiteral(" %1   %2   %3      node ID: %4 \n")
                   .arg(Real(double(node.x)), Real(double(node.y)), Real(double(node.z)))
                   .arg(node.id);
    out += QStringLiteral("# type node_id1 node_id2 node_id3 node_id4  elem_id1 elem_id2 elem_id3 elem_id4 \n");
    out += QStringLiteral("PANELS %1   \n").arg(mesh.panels.size());
    int number = 0;
    for (const ApamePanel &p : mesh.panels) {
        // Each arg call fills the lowest marker left. The values are plain integers, so no
        // inserted text can be mistaken for a later marker.
        QString line = QStringLiteral(" %1    %2    %3    %4    %5    %6    %7    %8   %9  panelID: ");
        line = line.arg(p.type)
                   .arg(p.nodes[0])
                   .arg(p.nodes[1])
                   .arg(p.nodes[2])
                   .arg(p.nodes[3])
                   .arg(p.neighbours[0])
                   .arg(p.neighbours[1])
                   .arg(p.neighbours[2])
                   .arg(p.neighbours[3]);
        out += line;
        // Numbered from 1 in list order, which agrees with the panel ids because the mesh builder
        // appends panels as it counts them.
        out += QString::number(++number);
        out += QStringLiteral(" \n");
    }
    out += QStringLiteral("# end of input file");
    return out.toLatin1();
}

bool Write_Apame_Input(DesignData *d, const AppState *app, int velocityOrder, int modelKind, int n,
                       const qint32 *stations, QString *message)
{
    if (app->outputFolder.isEmpty() || !QDir(app->outputFolder).exists()) {
        if (message)
            *message = Tr("The design has no output folder (\"%1\"): the solver input was not written.")
                           .arg(QDir::toNativeSeparators(app->outputFolder));
        return false;
    }
    ApameMesh mesh;
    QString why;
    // Besides the mesh this fills d->cfdSections, so the design passed in cannot be const.
    if (!Build_Apame_Mesh(d, modelKind, n, stations, &mesh, nullptr, &why)) {
        if (message)
            *message = why + Tr(" The solver input was not written.");
        return false;
    }
    const QByteArray text = Apame_Input_Text(d, velocityOrder, mesh);
    const QString path = app->outputFolder + QStringLiteral("/wings.inp");
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
    // short write leaves an earlier wings.inp as it was. The order open, write, commit matters:
    // the first failure ends the chain before the replacement.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (message)
            *message = Tr("The solver input \"%1\" cannot be written: %2")
                           .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}
