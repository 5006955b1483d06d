#pragma once
// The CFD result record and the reader of the solver's result file "wings.res".
//
// The reader looks for the keywords of the file in a fixed order and reads the
// data lines after each. After the Cp rows the solver may add the keyword WARNINGS
// and one sentence a line; a file without them has no warnings. A file is taken only when it is complete and every
// number that is read is a number: the result record then holds the new results
// in full. Any other file leaves the record with no results (lists empty, counts
// 0), labelled with the open design's path, and the reader says why.

#include "cfd/apamemesh.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <array>

class DesignData;
struct AppState;

constexpr int APAME_CASES = 13;        // cases the per-case arrays and Cp rows hold
constexpr int APAME_TOKEN_SLOTS = 14;  // number fields of one line

struct ApameModel {
    qint32 panel_num = 0;
    qint32 panel_num_no_wake = 0;
    qint32 node_num = 0;
    qint32 case_num = 0;
    double alpha[APAME_CASES]{};
    double beta[APAME_CASES]{};
    double cx[APAME_CASES]{};
    double cy[APAME_CASES]{};
    double cz[APAME_CASES]{};
    double cl[APAME_CASES]{};
    double cm[APAME_CASES]{};
    double cn[APAME_CASES]{};
    double cdrag[APAME_CASES]{};
    double spare[APAME_CASES]{};
    double clift[APAME_CASES]{};
    QList<QVector3D> nodes;
    QList<ApamePanel> panels;
    QList<QVector3D> normals;
    QList<std::array<double, APAME_CASES>> cp;   // per surface panel; below -1.5 stored as -1.5
    QStringList warnings;     // the solver's sentences on results its panels do not resolve
    QString design_path;
    qint32 polar_graph = 0;   // the glide polar window's graph; the reader leaves it alone
};

// The program's one result record, created empty on first use.
ApameModel *Apame_Model();

using ApameTokens = std::array<QString, APAME_TOKEN_SLOTS>;

// Splits a line into number fields: digits, ".", "-", "+" and the exponent letters
// "E" and "e" belong to a number, anything else separates. A line that starts with
// a separator leaves slot 0 empty. Fields beyond the last slot are dropped. A line
// of fewer than two characters only empties slot 1.
void Split_Number_Tokens(const QString &line, ApameTokens &tokens);

// Reads "wings.res" of the design's output folder into *model. Sets the model's
// design path to the open design first. Returns false, with the reason in *message,
// when the file is missing, empty, incomplete or holds something else than a number
// where a number belongs; the model then holds no results.
bool Read_Apame_Results(const DesignData *d, const AppState *app, ApameModel *model,
                        QString *message = nullptr);
