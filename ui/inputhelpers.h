#pragma once
// Helpers the dialogs share: numbers typed with a decimal comma, the text form of
// a per-rib mark list, tooltips, the current-tab marking and the Ok/Cancel question.

#include <QPoint>
#include <QString>

class DesignData;
class QFont;
class QLineEdit;
class QTabWidget;

QString Comma_To_Point(const QString &text);
double Read_Edit_Double(const QLineEdit *edit);
double Text_To_Double(const QString &text);

// Mark arrays hold one entry per rib index 0..lastRib (at most 66 entries are used).
QString Format_Rib_List(const DesignData *d, const bool *marks);
void Parse_Rib_List(const DesignData *d, const QString &text, bool *marks);

void Show_Tooltip(const QPoint &globalPos, const QString &text);
void Highlight_Current_Tab(int current, const QFont &font, QTabWidget *tabs);

// Asks an Ok/Cancel question whose default is Cancel; true only for Ok. A
// reason, when given, stands in the box below the question.
bool Confirm_Box(const QString &text, const QString &informative, const QString &reason = QString());
