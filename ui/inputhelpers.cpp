/*
 * Turns dialog text into values and back, and wraps a few widget actions. Decimal text goes
 * through Comma_To_Point before conversion, so both separators work. Format_Rib_List and
 * Parse_Rib_List are counterparts over a caller-owned mark array and share one bound, so neither
 * passes the record's entries.
 */
#include "ui/inputhelpers.h"
#include "record/designdata.h"
#include "ui/dialogseam.h"

#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolTip>

namespace {
// The mark arrays of the record have 66 entries.
constexpr int MARK_ENTRIES = 66;
// A rib number never has more digits than this; longer runs are dropped.
constexpr int MAX_DIGITS = 4;

// With lastRib 80 this gives 65; a negative lastRib makes the loops over the marks run zero times.
int Last_Mark_Index(const DesignData *d)
{
    return qMin(d->lastRib, MARK_ENTRIES - 1);
}
}

QString Comma_To_Point(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

// Unreadable or empty text gives 0.0, which callers cannot tell from a typed zero. "1,234.5"
// becomes "1.234.5" and so also gives 0.0.
double Text_To_Double(const QString &text)
{
    bool ok = false;
    const double v = Comma_To_Point(text).toDouble(&ok);
    return ok ? v : 0.0;
}

double Read_Edit_Double(const QLineEdit *edit)
{
    return Text_To_Double(edit->text());
}

// Marks on 2 and 5 give "( 2,5)"; no marks give "( )".
QString Format_Rib_List(const DesignData *d, const bool *marks)
{
    QString s = QStringLiteral("( ");
    bool first = true;
    for (int i = 0; i <= Last_Mark_Index(d); ++i) {
        if (!marks[i])
            continue;
        if (!first)
            s += QLatin1Char(',');
        s += QString::number(i);
        first = false;
    }
    s += QLatin1Char(')');
    return s;
}

// Clears the marks up to the last rib, then sets those named. With lastRib 20, "( 3,70)" marks rib
// 3 alone. Other characters are skipped without ending a number, so "1 2)" marks rib 12.
void Parse_Rib_List(const DesignData *d, const QString &text, bool *marks)
{
    const int last = Last_Mark_Index(d);
    for (int i = 0; i <= last; ++i)
        marks[i] = false;

    QString buffer;
    bool overflow = false;
    auto take = [&]() {
        // Numbers beyond the last rib, and runs too long to be a rib, name no rib.
        if (!buffer.isEmpty() && !overflow) {
            const int n = buffer.toInt();
            if (n >= 0 && n <= last)
                marks[n] = true;
        }
        buffer.clear();
        overflow = false;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            continue;
        if (c == QLatin1Char(',') || c == QLatin1Char(')')) {
            take();
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Four digits at most keep toInt within range; a fifth discards the whole number
            // rather than shortening it to a different rib.
            if (buffer.size() < MAX_DIGITS)
                buffer += c;
            else
                overflow = true;
        }
    }
    // Digits left without a closing parenthesis are dropped.
}

void Show_Tooltip(const QPoint &globalPos, const QString &text)
{
    QToolTip::showText(globalPos, text);
}

void Highlight_Current_Tab(int current, const QFont &font, QTabWidget *tabs)
{
    QFont bold = font;
    bold.setWeight(QFont::Bold);
    for (int k = 0; k < tabs->count(); ++k) {
        const QString t = tabs->tabText(k);
        // An index that matches no tab leaves every title in lower case and the font unchanged.
        if (k == current) {
            tabs->setTabText(k, t.toUpper());
            tabs->setFont(bold);
        } else {
            tabs->setTabText(k, t.toLower());
        }
    }
}

bool Confirm_Box(const QString &text, const QString &informative, const QString &reason)
{
    QMessageBox box;
    box.setText(text);
    QString info = informative + QStringLiteral(" (default cancel)");
    if (!reason.isEmpty())
        info += QStringLiteral("\n\nReason: ") + reason + QLatin1Char('.');
    box.setInformativeText(info);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    // Any result but Ok counts as a refusal.
    return Exec_Message_Box(box) == QMessageBox::Ok;
}
