// The CFD analysis dialog driven as a designer would: the template run through our
// own panel solver, the pressure view and legend, the rib section, the edits, the
// glide polar window, and a solver that fails.
#include "korvane_test_classes.h"
#include "polartesthelpers.h"

#include "cfd/apamecross.h"
#include "cfd/apamedialog.h"
#include "cfd/apamemesh.h"
#include "cfd/apamerun.h"
#include "cfd/colorramp.h"
#include "cfd/glapamewidget.h"
#include "cfd/legendarea.h"
#include "cfd/wpolar.h"
#include "ui/dialogseam.h"
#include "record/globals.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>

#include <GL/gl.h>
#include <QPointer>
#include <QSet>

#include <cmath>

using namespace cfdtest;

namespace {

void Type_Into(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QString Shot(const QString &name)
{
    static const QString folder = Fresh_Folder(QStringLiteral("shots"));
    return folder + QLatin1Char('/') + name;
}

// Hue classes (twelve of 30 degrees) of the clearly coloured pixels of an image.
QSet<int> Hue_Classes(const QImage &image)
{
    QSet<int> hues;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 100 && c.value() > 60 && c.hsvHue() >= 0)
                hues.insert(c.hsvHue() / 30);
        }
    return hues;
}

} // namespace

class TestApameDialog : public QObject {
    Q_OBJECT
    QStringList messages;
    QString output;

private slots:
    void initTestCase()
    {
        qunsetenv(APAME_SOLVER_VARIABLE);
        App_State()->programFolder = qEnvironmentVariable("KORVANE_BIN_DIR");
        output = Fresh_Folder(QStringLiteral("output"));
        *App_State() = Output_To(output);
        App_State()->programFolder = qEnvironmentVariable("KORVANE_BIN_DIR");
        QVERIFY(Load_Template(Current_Design()));
        Set_Message_Box_Hook([this](QMessageBox &box) {
            messages << box.text();
            return int(QMessageBox::Ok);
        });
    }

    void init() { messages.clear(); }

    // The template's smooth model solved by our panelsolver through the dialog.
    void runShowsThePressure()
    {
        DesignData *d = Current_Design();
        d->pilotDrag = 0.6;   // set by the designer: kept
        d->ropesDrag = 0;     // unset: gets its default
        ApameDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(d->pilotDrag, 0.6);
        QCOMPARE(d->ropesDrag, 1.0);
        QVERIFY(d->cfdStationCount > 10);
        QCOMPARE(d->cfdStations[d->cfdStationCount + 1], 0);
        QVERIFY(d->cfdWithBridle);
        QCOMPARE(dlg.filenamelabel->text(), App_State()->designPath);
        // No result yet: the view draws nothing.
        QCOMPARE(Apame_Model()->panels.size(), 0);

        // Before the first run the grey view says how it gets filled.
        QVERIFY(dlg.apamewidget->Empty_Note()->isVisible());
        QVERIFY(dlg.apamewidget->Empty_Note()->text().contains(QStringLiteral("RECALCULATE")));
        dlg.grab().save(Shot(QStringLiteral("dialog_before_run.png")));

        QElapsedTimer clock;
        clock.start();
        QTest::mousePress(dlg.apameButton, Qt::LeftButton);
        const qint64 run = clock.elapsed();
        QTest::mouseRelease(dlg.apameButton, Qt::LeftButton);
        QVERIFY2(dlg.Run_Failure().isEmpty(), qPrintable(dlg.Run_Failure()));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(Apame_Model()->case_num, 13);
        QCOMPARE(dlg.modelEdit->text(), QStringLiteral("Smooth"));
        QCOMPARE(d->cfdModelKind, quint8(1));
        QVERIFY(!dlg.apamewidget->Empty_Note()->isVisible());
        // The stopwatch spans the whole press: its whole seconds are those of the
        // test's own clock around it (one less where the clock passed a whole
        // second just after the stopwatch stopped).
        const QRegularExpressionMatch elapsed
            = QRegularExpression(QStringLiteral("^ 0 h  0 m  (\\d+) sec$")).match(dlg.endtimeEdit->text());
        QVERIFY2(elapsed.hasMatch(), qPrintable(dlg.endtimeEdit->text()));
        const int shown = elapsed.captured(1).toInt();
        QVERIFY2(shown <= run / 1000 && shown >= run / 1000 - 1,
                 qPrintable(QStringLiteral("%1 shown after %2 ms").arg(shown).arg(run)));
        QCOMPARE(dlg.apameButton->text(), QStringLiteral("RECALCULATE"));
        QVERIFY(!QApplication::overrideCursor());

        // The pressure view: the panels in more than one ramp colour.
        dlg.attackangleSlider->setValue(7);
        QCOMPARE(d->cfdCaseIndex, 7);
        // The label names the incidence the solver computed the case at.
        QCOMPARE(Apame_Model()->alpha[7], 7.0);
        QCOMPARE(dlg.attackanglelabel->text(), QStringLiteral("7\u00b0"));
        const QImage frame = dlg.apamewidget->grabFramebuffer();
        QVERIFY(dlg.apamewidget->Drawn_Panels() > 1000);
        const QSet<int> hues = Hue_Classes(frame);
        QVERIFY2(hues.size() >= 3, qPrintable(QString::number(hues.size())));
        frame.save(Shot(QStringLiteral("pressure.png")));
        // The rib section shows every station and closes at the trailing edge.
        dlg.midline_view->grab();
        QCOMPARE(dlg.midline_view->Station_Points().size(), d->cfdStationCount + 2);
        QCOMPARE(dlg.midline_view->Station_Points().first(), dlg.midline_view->Station_Points().last());
        // ... and the Cp of the panels at the middle of the span for the case shown.
        {
            const int n = d->cfdStationCount;
            const ApameModel *m = Apame_Model();
            const int j = m->panel_num_no_wake / (n + 1) / 2;
            const QList<double> &cp = dlg.midline_view->Section_Cp();
            QCOMPARE(cp.size(), n);
            for (int l = 0; l < n; ++l)
                QCOMPARE(cp[l], m->cp[j * (n + 1) + l][7]);
        }
        dlg.grab().save(Shot(QStringLiteral("dialog.png")));

        // "Polar preview" opens the glide polar of this run; closing frees it.
        QTest::mousePress(dlg.polarButton, Qt::LeftButton);
        QTest::mouseRelease(dlg.polarButton, Qt::LeftButton);
        QPointer<WPolar> polar = dlg.Polar_Window();
        QVERIFY(polar);
        QVERIFY(polar->isVisible());
        QVERIFY(polar->windowModality() == Qt::WindowModal);
        QVERIFY(polar->Rows().size() > 10);
        QVERIFY(polar->baseTable->toPlainText().contains(QStringLiteral("P O L A R    T A B L E")));
        // The template's bridle enters the drag: both halves' lines, counted by the run.
        QVERIFY2(d->ropesLength > 300 && d->ropesArea > 0.3, qPrintable(QString::number(d->ropesArea)));
        QVERIFY(polar->baseTable->toPlainText().contains(
            QStringLiteral("Ropes square: %1 [m2]").arg(d->ropesArea, 0, 'f', 3)));
        polar->grab().save(Shot(QStringLiteral("polar.png")));
        polar->exitButton->click();
        QTRY_VERIFY(polar.isNull());
        QTest::mousePress(dlg.polarButton, Qt::LeftButton);
        QVERIFY(dlg.Polar_Window());
        dlg.Polar_Window()->close();
        QTRY_VERIFY(!dlg.Polar_Window());

        // Shown again, the dialog reads the last result back.
        dlg.hide();
        Apame_Model()->panels.clear();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(Apame_Model()->panels.size() > 1000);
        QCOMPARE(d->pilotDrag, 0.6);
    }

    void edits()
    {
        DesignData *d = Current_Design();
        ApameDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Type_Into(dlg.maxtwistangleEdit, QStringLiteral("15"));
        QCOMPARE(d->twistAt90, 12.0);
        QCOMPARE(dlg.maxtwistangleEdit->text(), QStringLiteral("12.00"));
        Type_Into(dlg.maxtwistangleEdit, QStringLiteral("-3"));
        QCOMPARE(d->twistAt90, -3.0);
        QCOMPARE(dlg.maxtwistangleEdit->text(), QStringLiteral("-3.00"));
        dlg.bridle_checkBox->click();
        QVERIFY(!d->cfdWithBridle);
        dlg.hide();
        dlg.show();
        QVERIFY(dlg.bridle_checkBox->isChecked());
        QVERIFY(d->cfdWithBridle);
        d->rebuild3D = d->riserChanged = false;
        dlg.exitButton->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(d->rebuild3D && d->riserChanged);
        d->twistAt90 = 0;
    }

    // A solver that fails: its reason is shown, no elapsed time, the old result stays on disk unread.
    void failingSolver()
    {
        const QString fake = output + QStringLiteral("/failing-solver.sh");
        QVERIFY(Put_File(fake, "#!/bin/sh\necho 'mesh refused' >&2\nexit 3\n"));
        QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        qputenv(APAME_SOLVER_VARIABLE, fake.toLocal8Bit());
        ApameDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mousePress(dlg.apameButton, Qt::LeftButton);
        qunsetenv(APAME_SOLVER_VARIABLE);
        QVERIFY(!dlg.Run_Failure().isEmpty());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(dlg.Run_Failure()));
        QVERIFY(!dlg.endtimeEdit->text().contains(QStringLiteral("sec")));
        QCOMPARE(dlg.endtimeEdit->toolTip(), dlg.Run_Failure());
        QCOMPARE(dlg.apameButton->text(), QStringLiteral("RECALCULATE"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A result the solver warns about: after the run a message gives the warning,
    // and beside the controls the dialog shows it (shortened where it does not
    // fit, in full in the tooltip), also when it is opened again on that result;
    // a result without warnings shows none.
    void solverWarning()
    {
        const QString warning = QStringLiteral(
            "strips 1 and 40 of 40 (counted along the trailing edge): the pressure load runs against the "
            "circulation at the angles of attack 0, 1 and 2 degrees; the panels there are too coarse or too "
            "slender for the section, so that load is wrong");
        const QString fake = output + QStringLiteral("/warning-solver.sh");
        QVERIFY(Put_File(fake, QStringLiteral("#!/bin/sh\ncat '%1' > \"$1.res\"\nprintf '\\nWARNINGS\\n %2\\n' >> \"$1.res\"\n")
                                   .arg(Test_Data(QStringLiteral("thirteen_cases.res")), warning)
                                   .toLocal8Bit()));
        QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        qputenv(APAME_SOLVER_VARIABLE, fake.toLocal8Bit());
        {
            ApameDialog dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QTest::mousePress(dlg.apameButton, Qt::LeftButton);
            qunsetenv(APAME_SOLVER_VARIABLE);
            QVERIFY2(dlg.Run_Failure().isEmpty(), qPrintable(dlg.Run_Failure()));
            QCOMPARE(Apame_Model()->warnings, QStringList{warning});
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages[0].contains(warning));
            QVERIFY(dlg.warningLabel->isVisible());
            QVERIFY(dlg.warningLabel->text().startsWith(QStringLiteral("Solver warning: strips 1 and 40 of 40")));
            QCOMPARE(dlg.warningLabel->toolTip(), warning);
            // the label's text fits its box
            const QRect needed = dlg.warningLabel->fontMetrics().boundingRect(
                dlg.warningLabel->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, dlg.warningLabel->text());
            QVERIFY2(needed.height() <= dlg.warningLabel->contentsRect().height(),
                     qPrintable(QStringLiteral("%1 > %2").arg(needed.height()).arg(dlg.warningLabel->contentsRect().height())));
            dlg.grab().save(Shot(QStringLiteral("warning.png")));
            dlg.hide();
        }
        {
            ApameDialog dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QVERIFY(dlg.warningLabel->isVisible());
            QCOMPARE(dlg.warningLabel->toolTip(), warning);
            dlg.hide();
        }
        const QString res = output + QStringLiteral("/wings.res");
        QVERIFY(Put_File(res, File_Bytes(Test_Data(QStringLiteral("thirteen_cases.res")))));
        ApameDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.warningLabel->isVisible());
        QVERIFY(Apame_Model()->warnings.isEmpty());
    }

    // A design without flat area: the message, and no polar window.
    void polarWithoutArea()
    {
        ApameDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        Current_Design()->flatArea = 0;
        QTest::mousePress(dlg.polarButton, Qt::LeftButton);
        QVERIFY(!dlg.Polar_Window());
        QCOMPARE(messages.size(), 1);
        QVERIFY(Load_Template(Current_Design()));
    }
};

// The views on their own.
class TestCfdViews : public QObject {
    Q_OBJECT
private slots:
    void sectionView()
    {
        DesignData *d = Current_Design();
        QVERIFY(Load_Template(d));
        ApameCross view;
        view.resize(550, 290);
        d->cfdStationCount = 5;
        const int stations[7] = {0, 200, 500, -4, 5000, 800, 0};
        std::copy(stations, stations + 7, d->cfdStations);
        view.grab();
        // Negative and too large stations are left out.
        QCOMPARE(view.Station_Points().size(), 5);
        // Trailing edge (1, 0) at (300, 96) and leading edge (0, 0) at (20, 96) in the default view.
        QPainter p;
        QImage image(10, 10, QImage::Format_RGB32);
        p.begin(&image);
        view.Apply_Section_Transform(p);
        QCOMPARE(p.worldTransform().map(QPointF(600, 0)), QPointF(300, 96));
        QCOMPARE(p.worldTransform().map(QPointF(40, 0)), QPointF(20, 96));
        p.end();
        // A count that does not fit the list is held to it.
        d->cfdStationCount = 100000;
        view.grab();
        QVERIFY(view.Station_Points().size() <= 70);
        d->cfdStationCount = 0;
        // The wheel scale stays within 0.25 .. 8.
        for (int k = 0; k < 60; ++k) {
            QWheelEvent e(QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &e);
        }
        QCOMPARE(view.Zoom(), 8.0);
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(view.Zoom(), 0.5);
        // Without an airfoil on rib 0 nothing is painted, not even the gradient.
        d->ribAirfoils[0].clear();
        QImage blank(550, 290, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        view.render(&blank, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(blank.pixelColor(10, 10).alpha(), 0);
        QVERIFY(Load_Template(d));
    }

    // A hand-made result of three strips on the template's stations: the section
    // shows the middle strip's Cp of the shown case, suction outside the section,
    // each line 100 drawing units per unit of Cp; a result of other stations none.
    void sectionPressure()
    {
        DesignData *d = Current_Design();
        QVERIFY(Load_Template(d));
        d->cfdStationCount = Apame_Chord_Stations(d, d->cfdStations);
        const int n = d->cfdStationCount;
        QVERIFY(n > 10);
        ApameModel *m = Apame_Model();
        const ApameModel kept = *m;
        m->case_num = 13;
        for (int i = 0; i < 13; ++i)
            m->alpha[i] = 0.5 * i;
        m->panel_num_no_wake = 3 * (n + 1);
        m->cp.clear();
        for (int id = 0; id < 3 * (n + 1); ++id) {
            std::array<double, APAME_CASES> row;
            row.fill(0.25);
            if (id / (n + 1) == 1)
                row[4] = -1.2 + 0.03 * (id % (n + 1));
            m->cp.append(row);
        }
        d->cfdCaseIndex = 4;
        ApameCross view;
        view.resize(550, 290);
        view.grab();
        const QList<double> &cp = view.Section_Cp();
        QCOMPARE(cp.size(), n);
        const QPolygonF &P = view.Station_Points();
        for (int l = 0; l < n; ++l) {
            QCOMPARE(cp[l], -1.2 + 0.03 * l);
            const QPointF foot = (P[l] + P[l + 1]) / 2;
            const QPointF tip = view.Cp_Tips()[l];
            QVERIFY(std::fabs(std::hypot(tip.x() - foot.x(), tip.y() - foot.y()) - 100 * std::fabs(cp[l])) < 1e-6);
            if (cp[l] < -0.3)
                QVERIFY2(!P.containsPoint(tip, Qt::OddEvenFill), qPrintable(QString::number(l)));
        }
        const QImage section = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        section.save(Shot(QStringLiteral("section_cp.png")));
        // The lines carry the colours the pressure view and its legend give their Cp:
        // the strongest suction (-1.2) nearly blue, as in the legend, never red.
        const int suction = Color_Index_Of_Value(RAMP_COUNT, -1.2);
        const QRgb legendBlue = qRgb(Ramp_Red(RAMP_COUNT, suction), Ramp_Green(RAMP_COUNT, suction),
                                     Ramp_Blue(RAMP_COUNT, suction));
        QVERIFY(qBlue(legendBlue) > 200 && qRed(legendBlue) < 30);
        int blueLine = 0, redLine = 0;
        for (int y = 0; y < section.height(); ++y)
            for (int x = 0; x < section.width(); ++x) {
                blueLine += section.pixel(x, y) == legendBlue;
                redLine += section.pixel(x, y) == qRgb(200, 0, 0);
            }
        QVERIFY2(blueLine > 10, qPrintable(QString::number(blueLine)));
        QCOMPARE(redLine, 0);
        // The slider's label: the solver's incidence of the case.
        QCOMPARE(Case_Incidence_Text(m, 3), QStringLiteral("1.5\u00b0"));
        QCOMPARE(Case_Incidence_Text(m, 4), QStringLiteral("2\u00b0"));
        // A result of other stations draws no pressure.
        m->panel_num_no_wake = 3 * (n + 1) + 1;
        view.grab();
        QVERIFY(view.Section_Cp().isEmpty());
        QCOMPARE(view.Station_Points().size(), n + 2);
        *m = kept;
        d->cfdCaseIndex = 0;
    }

    // Each surface panel takes its own pressure row; the third strip is the green marker.
    void panelColours()
    {
        ApameModel m;
        m.cp.resize(40);
        for (int k = 0; k < 40; ++k) {
            m.cp[k].fill(0);
            m.cp[k][4] = -1.5 + 2.5 * (k % 30) / 29.0;
        }
        ApamePanel p;
        p.type = 1;
        for (int id : {2, 5, 17, 30, 40}) {
            p.id = id;
            QCOMPARE(GLApameWidget::Panel_Color_Index(m, p, 4, 0), Color_Index_Of_Value(30, m.cp[id - 1][4]));
        }
        p.id = 1;
        QCOMPARE(GLApameWidget::Panel_Color_Index(m, p, 4, 0), -1);   // panel 1 is never drawn
        p.id = 41;
        QCOMPARE(GLApameWidget::Panel_Color_Index(m, p, 4, 0), -1);   // no pressure row
        p.id = 7;
        p.type = 10;
        QCOMPARE(GLApameWidget::Panel_Color_Index(m, p, 4, 0), -1);   // wake
        p.type = 1;
        // Stations h = 5: strip 2 holds ids 12..17, its last (18) is not marked.
        p.id = 13;
        QCOMPARE(GLApameWidget::Panel_Color_Index(m, p, 4, 5), 0);
        p.id = 18;
        QVERIFY(GLApameWidget::Panel_Color_Index(m, p, 4, 5) > 0);
    }

    // Every corner of a panel is lit with the panel's own normal: a flat face
    // comes back from GL's feedback with the shade of the closed form at every
    // corner, whatever panel was drawn before it: 0.2 ambient (the scene's 0.2 on
    // a material whose ambient took the white current colour when colour tracking
    // was switched on) + colour x (n.l) of each light it faces (head light
    // (0, 0, 1) and back light -(1, 1, 1)/sqrt(3), both of diffuse 1).
    void panelsAreLitWithTheirOwnNormal()
    {
        GLApameWidget view;
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.makeCurrent();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float square[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const float triangle[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}, {0, 0, 0}};
        const double colour[3] = {0.5, 0.25, 0.75};
        struct Face {
            float normal[3];
            const float (*corners)[3];
            int count;
            double light;   // the sum of n.l over the lights it faces
        };
        const double back = 1 / std::sqrt(3.0);
        const Face faces[] = {{{0, 0, -1}, square, 4, back},
                              {{0, 0, 1}, square, 4, 1.0},
                              {{0, 0, -1}, triangle, 3, back},
                              {{0, 0, 1}, triangle, 3, 1.0}};
        QVector<GLfloat> buffer(4096);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        // Each face with a marker of its own between them.
        for (int f = 0; f < 4; ++f) {
            glPassThrough(GLfloat(f));
            GLApameWidget::Draw_Apame_Panel(faces[f].normal, faces[f].corners, faces[f].count, colour);
        }
        const int used = glRenderMode(GL_RENDER);
        view.doneCurrent();
        QVERIFY(used > 0);

        // Tokens: a pass-through marker names the face; a polygon has a count and
        // then its vertices of x, y, z, r, g, b, a; the panel's outline lines follow.
        int face = -1, corners = 0;
        QList<int> polygonsOf(4, 0);
        for (int k = 0; k < used;) {
            const int token = int(buffer[k++]);
            if (token == GL_PASS_THROUGH_TOKEN) {
                face = int(buffer[k++]);
            } else if (token == GL_POLYGON_TOKEN) {
                const int n = int(buffer[k++]);
                QVERIFY(face >= 0);
                ++polygonsOf[face];
                for (int v = 0; v < n; ++v, k += 7) {
                    for (int c = 0; c < 3; ++c) {
                        const double expected = std::min(1.0, 0.2 + colour[c] * faces[face].light);
                        QVERIFY2(std::abs(buffer[k + 3 + c] - expected) < 0.01,
                                 qPrintable(QStringLiteral("face %1 corner %2 channel %3: %4, not %5")
                                                .arg(face).arg(v).arg(c).arg(buffer[k + 3 + c]).arg(expected)));
                    }
                    ++corners;
                }
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                k += 2 * 7;
            } else if (token == GL_POINT_TOKEN) {
                k += 7;
            } else {
                QFAIL(qPrintable(QStringLiteral("unexpected feedback token %1").arg(token)));
            }
        }
        for (int f = 0; f < 4; ++f)
            QVERIFY2(polygonsOf[f] > 0, qPrintable(QString::number(f)));
        QVERIFY(corners >= 4 + 4 + 3 + 3);
    }

    void viewControls()
    {
        GLApameWidget w;
        QCOMPARE(w.xRotation(), 4320);
        QCOMPARE(w.zRotation(), 1440);
        QCOMPARE(w.yRotation(), 2880);
        w.setXRotation(5760);
        QCOMPARE(w.xRotation(), 5760);
        QVERIFY(std::fabs(GLApameWidget::Model_Scale_Of(7) - 0.128) < 1e-15);
        QVERIFY(std::fabs(GLApameWidget::Model_Scale_Of(8) - 0.256) < 1e-15);
        w.resize(920, 340);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Wheel: one notch up from 0.45 gives 0.5; the scale stays in [0.5, 2/3].
        auto wheel = [&](int delta) {
            QWheelEvent e(QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&w, &e);
        };
        wheel(120);
        QCOMPARE(w.viewScale(), double(0.5f));
        for (int k = 0; k < 10; ++k)
            wheel(120);
        QCOMPARE(w.viewScale(), double(float(0.6666666666666666)));
        wheel(-120);
        QVERIFY(std::fabs(w.viewScale() - 0.6113) < 1e-3);
        QTest::keyClick(&w, Qt::Key_Plus);
        QCOMPARE(w.zoomStep(), 8);
        QVERIFY(std::fabs(w.modelScale() - 0.256) < 1e-15);
        // Resizes set the vertical offset; they do not add to it.
        const double y = w.yTranslation();
        w.resize(900, 340);
        w.resize(920, 340);
        QTRY_COMPARE(w.yTranslation(), y);
        // A release restores only a cursor the view set itself.
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QTest::mouseRelease(&w, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }
};

KORVANE_TEST_MAIN_CLASSES(TestCfdViews, TestApameDialog)
#include "tst_apamedialog.moc"
