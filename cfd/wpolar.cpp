/*
 * The dialog lets the user edit the flight parameters of the current design, recomputes the polar
 * from them and shows it as a text report and a graph. Draw_Polar_Graphs is the path nearly
 * everything takes: it stores the edits in the design, runs the computation, rewrites the report
 * and then draws the curve chosen by result->polar_graph. The design and the result are held by
 * pointer and edited in place, so a stored value takes effect without an OK step. A design without
 * a usable flat area stops the dialog in its constructor, before anything is computed.
 */
#include "cfd/wpolar.h"

#include "bridle/bridlecascade.h"
#include "cfd/apameresults.h"
#include "geometry/shapes.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"
#include "record/globals.h"
#include "ui/inputhelpers.h"
#include "recompute/recompute.h"
#include "record/recordhelpers.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextEdit>

#include <cmath>

namespace {

// Name of the property in which an edit keeps the text the program last put there; comparing it
// with the present text shows whether the value was changed.
const char SHOWN_TEXT[] = "korvaneShownText";

const QString DASHES_85 = QStringLiteral("\t ") + QString(83, QLatin1Char('-'));
const QString DASHES_95 = QStringLiteral("\t ") + QString(93, QLatin1Char('-'));

// Fixed notation, never an exponent: 2.5 with 2 decimals gives 2.50.
QString Fixed(double value, int decimals)
{
    return QStringLiteral("%1").arg(value, 0, 'f', decimals);
}

} // namespace

WPolar::WPolar(QWidget *parent)
    : QDialog(parent)
    , design(Current_Design())
    , result(Apame_Model())
{
    setupUi(this);
    // The on_..._clicked and on_..._pressed slots are connected by their names in setupUi; this
    // slot's name does not follow that pattern, so it is connected by hand.
    connect(printbutton, &QPushButton::clicked, this, &WPolar::PrintPolar_BaseTable, Qt::UniqueConnection);
    // The graph takes the height the window gives it.
    leftLayout->setStretch(0, 1);
    // Set before the first Draw_Polar_Graphs, which reads it: the dialog opens on the velocity
    // polar whatever code the result held.
    result->polar_graph = 7;
    Load_Polar_Parameters();
    // Without a flat area the drawing below would divide by zero.
    if (closedAtStart)
        return;
    Show_Polar_Model();
    Draw_Polar_Graphs();
    baseTable->setMinimumHeight(614);
}

QString WPolar::Ropes_Used_Text() const
{
    // Names what the drag of the lines rests on, so that a bridle with lines
    // missing shows beside the polar it makes.
    return QStringLiteral("Ropes used: %1 lines, %2 m, %3 m2")
        .arg(Polar_Rope_Count(design))
        .arg(Fixed(design->ropesLength, 2), Fixed(design->ropesArea, 3));
}

// Text and property must be set together, or Store_Edited would take the program's own text for a
// user's change. setText also clears the edit's modified flag.
void WPolar::Show_Value(QLineEdit *edit, double value)
{
    const QString text = Fixed(value, 2);
    edit->setText(text);
    edit->setProperty(SHOWN_TEXT, text);
}

// A field of 0.1234 shows as 0.12 and stays 0.1234 until the edit is touched. The text comparison
// is needed beside isModified because a text set by setText leaves that flag false.
void WPolar::Store_Edited(QLineEdit *edit, double *field)
{
    // Only a value the user changed is stored: the edits show 2 decimals, and
    // writing the shown text back would round the design's values.
    if (edit->isModified() || edit->text() != edit->property(SHOWN_TEXT).toString())
        *field = Read_Edit_Double(edit);
}

// Fills the edits from the design. It also runs after each store, so values typed but not yet
// stored are overwritten here: store first, then load.
void WPolar::Load_Polar_Parameters()
{
    // The default goes into the design itself, not only into the edit, so the report's wing load
    // uses it too.
    if (design->pilotWeight <= 0)
        design->pilotWeight = 100;
    // The flat area divides the drag and lift areas and the total weight, so zero, NaN or infinity
    // would spoil the graph and the report.
    if (design->flatArea == 0 || !std::isfinite(design->flatArea)) {
        // The message and the close happen once, though later loads may come through here again.
        if (!reportedNoArea) {
            reportedNoArea = true;
            closedAtStart = true;
            Show_Message(nullptr, windowTitle(),
                         QStringLiteral("Check your paraglider flat shape geometry data...program will close"));
            close();
        }
        return;
    }
    filenamelabel->setText(design->fileName);
    Show_Value(totaPilotlweightEdit, design->pilotWeight);
    Show_Value(pullforceEdit, design->pullingForce);
    Show_Value(pilotfaceEdit, design->pilotArea);
    Show_Value(ropesCdEdit, design->ropesDrag);
    Show_Value(pilotCdEdit, design->pilotDrag);
    Show_Value(oswaldEdit, design->oswaldFactor);
    Show_Ropes_Sum();
    // This edit keeps its own format, with a space on both sides (5 gives " 5.00 "), so the same
    // padded string must go into the property. Store_Polar_Parameters leaves this edit out: a new
    // displacement needs the whole design recalculated, which its own slot does.
    const QString shift = QStringLiteral(" %1 ").arg(Pilot_Displacement_Percent(design), 4, 'f', 2);
    pilotshiftprocEdit->setText(shift);
    pilotshiftprocEdit->setProperty(SHOWN_TEXT, shift);
}

void WPolar::Show_Ropes_Sum()
{
    // The rope figures the polar uses, taken from the bridle now: the ones kept
    // from the last run may belong to an earlier bridle.
    Compute_Ropes_Totals(design);
    // For display only: Store_Polar_Parameters does not read this edit back.
    Show_Value(sumropeslenEdit, design->ropesLength);
    ropesusedLabel->setText(Ropes_Used_Text());
}

void WPolar::Store_Polar_Parameters()
{
    Store_Edited(totaPilotlweightEdit, &design->pilotWeight);
    Store_Edited(pullforceEdit, &design->pullingForce);
    Store_Edited(pilotfaceEdit, &design->pilotArea);
    Store_Edited(ropesCdEdit, &design->ropesDrag);
    Store_Edited(pilotCdEdit, &design->pilotDrag);
    Store_Edited(oswaldEdit, &design->oswaldFactor);
    // Loading again shows what was really stored and resets the modified flags. A weight typed as
    // 0 comes back as 100.00, and 95.678 is kept in full while the edit shows 95.68.
    Load_Polar_Parameters();
}

void WPolar::Show_Polar_Model()
{
    const bool pulled = design->pullingForce > 0;
    if (design->cfdModelKind != 0)
        modelEdit->setText(pulled ? QStringLiteral("PULLED-SMOOTH") : QStringLiteral("SMOOTH"));
    else
        modelEdit->setText(pulled ? QStringLiteral("PULLED-INFLATED") : QStringLiteral("INFLATED"));
}

// The order is fixed: the edits reach the design before the computation reads it, and the report
// is written from the rows the computation leaves. Write_Polar_Table also passes the speeds to the
// design through Store_Polar_Speeds, so it must not be dropped as mere output.
void WPolar::Draw_Polar_Graphs()
{
    if (closedAtStart)
        return;
    // Cd and Cl from the areas over the flat area, Cm from the moment value over
    // the projected area it was divided by: the coefficients of the run.
    const double S = design->flatArea;
    Store_Polar_Parameters();
    Compute_Polar();
    Write_Polar_Table(baseTable);
    const double *X = design->caseCoefficients[CASE_ANGLE];
    const QString aoa = QStringLiteral("angle of attack [deg]");
    // A code without a case, such as 6, draws no curve, but the report above has been renewed by
    // then.
    switch (result->polar_graph) {
    case 1:
        grafclasswidget->Set_Curve(POLAR_CASES, X, design->caseCoefficients[WING_DRAG_AREA], QStringLiteral("Cd"), aoa,
                                   QStringLiteral("Cd"), 1, 1 / S, 10, 10);
        break;
    case 2:
        // With a flat area of 25 m2, a lift area of 12.5 is drawn as Cl 0.5.
        grafclasswidget->Set_Curve(POLAR_CASES, X, design->caseCoefficients[LIFT_AREA], QStringLiteral("LIFT Cl"), aoa,
                                   QStringLiteral("Cl"), 1, 1 / S, 10, 10);
        break;
    case 3:
        grafclasswidget->Set_Curve(POLAR_CASES, X, design->caseResults[GLIDE_ANGLE], QStringLiteral("Finesse(alfa)"),
                                   QStringLiteral("alfa[deg] "), QStringLiteral("gama[deg]"), 1, 1, 10, 10);
        break;
    case 4:
        // The trim position is a fraction, and the factor 100 turns 0.35 into 35 on the percent
        // axis.
        grafclasswidget->Set_Calage_Curve(POLAR_CASES, design->caseResults[TRIM_POSITION],
                                          design->caseResults[GLIDE_ANGLE], QStringLiteral("Finesse(calage)  "),
                                          QStringLiteral("calage[%]"), QStringLiteral("gama[deg] "), 100, 1, 10, 10);
        break;
    case 5:
        // The factor is the projected area itself, not its inverse, because it undoes an earlier
        // division.
        grafclasswidget->Set_Curve(POLAR_CASES, X, design->caseCoefficients[MOMENT_VALUE],
                                   QStringLiteral("MOMENT GRAPH Cm(alpha) "), aoa, QStringLiteral("Cm"), 1,
                                   design->projectedArea, 10, 10);
        break;
    case 7:
        // The point count is held within 0 to 100: a count of 130 draws 100 points, a negative one
        // none.
        grafclasswidget->Set_Velocity_Polar(qBound(0, int(design->polarPointCount), 100), design->polarTables[0],
                                            design->polarTables[1], QStringLiteral("Velocity polar"),
                                            QStringLiteral("Vx[m/sec]"), QStringLiteral("Vy[m/sec]"), 1, 1, 5, 10);
        break;
    default:
        break;
    }
}

void WPolar::Compute_Polar()
{
    // The leading :: picks the free function; the plain name would find this method. When no rows
    // come back, currentRow keeps its former value.
    rows = ::Compute_Polar(design, result);
    if (!rows.isEmpty())
        currentRow = rows.last();
}

void WPolar::Write_Polar_Header(QTextEdit *field)
{
    reportFont = QFont(QStringLiteral("Arial"), 9, QFont::Normal);
    // The report's columns stand on tab characters, so the tab width is measured in the font the
    // report is set in; change the font and the tabs together.
    field->setTabStopDistance(7 * QFontMetrics(reportFont).horizontalAdvance(QLatin1Char('X')));
    field->setFont(reportFont);
    field->setCurrentFont(reportFont);
    field->clear();
    const DesignData *d = design;
    field->append(QStringLiteral("\n \t   P O L A R    T A B L E  \t model: %1 ")
                      .arg(d->cfdModelKind != 0 ? QStringLiteral(" SMOOTH") : QStringLiteral(" INFLATED ")));
    field->append(QStringLiteral("\t File:\t %1   \t   with number of cells: %2").arg(d->fileName).arg(d->cellCount));
    field->append(DASHES_85);
    // The chord passes through To_Metres, while the span is printed as it is stored.
    field->append(QStringLiteral("\t Wing span [m]: %1 \t Center chord [m]: %2  ")
                      .arg(Fixed(d->span, 3), Fixed(To_Metres(d, d->ribChord[0]), 3)));
    field->append(QStringLiteral("\t Skin tension: %1  \t\t Max.rel.extension [%]: %2")
                      .arg(Fixed(0.5, 2), Fixed(Max_Surface_Extension_Percent(d), 2)));
    field->append(QStringLiteral("\n\t Flat square [m2]: %1   \t Proj.square [m2]: %2")
                      .arg(Fixed(d->flatArea, 2), Fixed(d->projectedArea, 2)));
    field->append(QStringLiteral("\t Total weight [kg]: %1  \t Load [kg/m2]: %2")
                      .arg(Fixed(d->pilotWeight, 1), Fixed(d->pilotWeight / d->flatArea, 2)));
    field->append(QStringLiteral("\n\t Flat aspect ratio: %1   \t Proj. aspect ratio: %2")
                      .arg(Fixed(d->flatAspectRatio, 2), Fixed(d->projectedAspectRatio, 2)));
    field->append(QStringLiteral("\t Ropes square: %1 [m2] \t Ropes moment factor: %2")
                      .arg(Fixed(d->ropesArea, 3), Fixed(d->polarValue, 3)));
    field->append(QStringLiteral("\t %1").arg(Ropes_Used_Text()));
    field->append(QStringLiteral("\n\t Ropes Cd: %1  \t\t Oswald factor: %2")
                      .arg(Fixed(d->ropesDrag, 2), Fixed(d->oswaldFactor, 2)));
    field->append(QStringLiteral("\t Pilot face: %1 [m2]  \t Pilot Cd: %2 ")
                      .arg(Fixed(d->pilotArea, 2), Fixed(d->pilotDrag, 2)));
    // The design holds the pull as a kilogram force: 10 is printed as 98.10 N.
    field->append(QStringLiteral("\n\t PULL force [N]: %1").arg(Fixed(d->pullingForce * 9.81, 2)));
    field->append(DASHES_85);
    field->append(QStringLiteral("\t Current twist[deg]: %1  \t Profile alignment [%]: %2")
                      .arg(Fixed(d->twistAt90, 2), Fixed(d->alignmentPercent, 2)));
}

void WPolar::Write_Polar_Table(QTextEdit *field)
{
    field->setAlignment(Qt::AlignLeft);
    field->setTextColor(QColor(0, 0, 0));
    // The header comes first because it clears the field; lines appended before it would be lost.
    Write_Polar_Header(field);
    const bool pulled = design->pullingForce > 0;
    const QString head = QStringLiteral(" \t%1 \t %2 \t%3 \t%4 \t%5 ");
    const QString blank = QStringLiteral("        ");
    field->append(DASHES_85);
    field->append(head.arg(blank, blank, blank, blank, QStringLiteral("Pilot")));
    field->append(head.arg(QStringLiteral("Speed  "), pulled ? QStringLiteral("Vup    ") : QStringLiteral("finesse"),
                           QStringLiteral("gama   "), QStringLiteral(" AoA    "), QStringLiteral("displacement")));
    field->append(head.arg(QStringLiteral("[km/h] "), pulled ? QStringLiteral("[m/s]  ") : QStringLiteral("1:X    "),
                           QStringLiteral("[deg]  "), QStringLiteral("[deg]  "), QStringLiteral("from LE[%]")));
    field->append(DASHES_95);

    const int best = Best_Glide_Row(rows);
    Store_Polar_Speeds(design, rows);
    for (int k = 0; k < rows.size(); ++k) {
        const PolarRow &r = rows[k];
        // Speed goes from m/s to km/h (10 gives 36.00) and the displacement from a fraction to
        // percent.
        const QString line = QStringLiteral(" \t%1 \t1:%2 \t%3 \t%4 \t%5 ")
                                 .arg(r.speed * 3.6, 7, 'f', 2)
                                 .arg(r.text)
                                 .arg(r.gamma, 7, 'f', 2)
                                 .arg(r.alpha, 7, 'f', 2)
                                 .arg(100 * Trim_To_Pilot_Displacement(design, r.trim), 7, 'f', 2);
        // The best glide is marked only in free flight. The colour goes back to black after the
        // row, since appended lines take the current colour.
        const bool red = !pulled && k == best;
        if (red)
            field->setTextColor(QColor(255, 0, 0));
        field->append(line);
        if (red)
            field->setTextColor(QColor(0, 0, 0));
    }
    // The report opens at its head.
    field->moveCursor(QTextCursor::Start);
    field->ensureCursorVisible();
}

// Prints the report as it stands, without recomputing: values edited since the last recalculation
// are not in it.
void WPolar::PrintPolar_BaseTable()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!Ask_Print(this, printer, windowTitle()))
        return;
    // Set after the dialog, so A4, portrait and grey override what was chosen there.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setColorMode(QPrinter::GrayScale);
    baseTable->document()->print(&printer);
}

// Changing the graph runs the full recalculation, so pending edits take effect as well. The code
// must be one of those in the switch of Draw_Polar_Graphs.
void WPolar::Select_Graph(int code)
{
    result->polar_graph = code;
    Draw_Polar_Graphs();
}

void WPolar::on_cdButton_clicked() { Select_Graph(1); }
void WPolar::on_clButton_clicked() { Select_Graph(2); }
void WPolar::on_cindButton_clicked() { Select_Graph(3); }
void WPolar::on_cmButton_clicked() { Select_Graph(5); }
void WPolar::on_cd_clButton_clicked() { Select_Graph(4); }
void WPolar::on_VyVxButton_clicked() { Select_Graph(7); }
void WPolar::on_recalculatetableButton_pressed() { Draw_Polar_Graphs(); }

void WPolar::on_exitButton_pressed()
{
    // Keeps the edits in the design but computes nothing, so the stored polar remains that of the
    // last run.
    Store_Polar_Parameters();
    close();
}

void WPolar::on_oswaldEdit_editingFinished()
{
    const double e = Read_Edit_Double(oswaldEdit);
    // Held within 0.9 to 1.4: 2 becomes 1.4 and 0.5 becomes 0.9. The load below then shows the
    // limited value.
    design->oswaldFactor = e < 0.9 ? 0.9 : (e > 1.4 ? 1.4 : e);
    Load_Polar_Parameters();
}

void WPolar::on_pilotshiftprocEdit_editingFinished()
{
    // Leaving the edit unchanged moves nothing (the text shows 2 decimals only).
    if (!pilotshiftprocEdit->isModified()
        && pilotshiftprocEdit->text() == pilotshiftprocEdit->property(SHOWN_TEXT).toString())
        return;
    const double p = Read_Edit_Double(pilotshiftprocEdit);
    Set_Pilot_Displacement(design, p);
    // The flag and the percentage are set before Recalculate_Design, so that they are in place
    // when it runs.
    design->riserChanged = true;
    design->calagePercent = p;
    Recalculate_Design(design);
    // The present text now counts as shown, so leaving the edit again returns at the top instead
    // of recalculating the design once more.
    pilotshiftprocEdit->setModified(false);
    pilotshiftprocEdit->setProperty(SHOWN_TEXT, pilotshiftprocEdit->text());
    update();
}
