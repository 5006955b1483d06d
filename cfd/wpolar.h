#pragma once
// The glide polar window "aerodynamics - flow analysis": from the 13 flow cases of
// the last CFD run and the flight parameters typed here it computes the glide
// polar and shows it as a report (model data and the polar table), one of six
// graphs and a printout. The pilot's displacement typed here changes the design.

#include "cfd/glidepolar.h"
#include "ui_polardialog.h"

#include <QDialog>
#include <QFont>
#include <QList>

class DesignData;
struct ApameModel;
class QLineEdit;
class QTextEdit;

class WPolar : public QDialog, public Ui::PolarDialog {
    Q_OBJECT
public:
    explicit WPolar(QWidget *parent = nullptr);

    // True when the design could not be shown (no flat area): the window closed
    // itself during construction and must not be shown.
    bool Closed_At_Start() const { return closedAtStart; }
    const QList<PolarRow> &Rows() const { return rows; }

    void Load_Polar_Parameters();
    // The rope length the design holds now (the bridle changed elsewhere).
    void Show_Ropes_Sum();
    void Store_Polar_Parameters();
    void Show_Polar_Model();
    void Draw_Polar_Graphs();
    void Compute_Polar();
    void Write_Polar_Header(QTextEdit *field);
    void Write_Polar_Table(QTextEdit *field);
    // "Ropes used: <lines> lines, <length> m, <area> m2" of the current totals.
    QString Ropes_Used_Text() const;

public slots:
    void PrintPolar_BaseTable();
    void on_cdButton_clicked();
    void on_clButton_clicked();
    void on_cindButton_clicked();
    void on_cmButton_clicked();
    void on_cd_clButton_clicked();
    void on_recalculatetableButton_pressed();
    void on_exitButton_pressed();
    void on_oswaldEdit_editingFinished();
    void on_pilotshiftprocEdit_editingFinished();
    void on_VyVxButton_clicked();

private:
    void Select_Graph(int code);
    void Show_Value(QLineEdit *edit, double value);
    void Store_Edited(QLineEdit *edit, double *field);

    DesignData *design;
    ApameModel *result;
    QFont reportFont;
    PolarRow currentRow;
    QList<PolarRow> rows;
    bool closedAtStart = false;
    bool reportedNoArea = false;
};
