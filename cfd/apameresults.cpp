/*
 * Loads the solver's result file into a result record in a single forward pass. Read_Apame_Results
 * opens the file and hands it to Parse_Results, which drives a ResultReader and fills a fresh
 * ApameModel that replaces the caller's record once the whole file has passed. The counts at the
 * top set how many rows the later loops read and bound the ids in the panel rows. The reader
 * cannot go back, so the sections must be sought in the order the file has them. Every step hangs
 * on the `ok` of the one before, and the first fault met becomes the message.
 */
#include "cfd/apameresults.h"

#include "airfoils/airfoilfile.h"
#include "record/appstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace {

// The context name is part of the key under which translations are found, so it must match the
// translation files.
QString Tr(const char *text)
{
    return QCoreApplication::translate("ApameResults", text);
}

// Tests single characters, not the form of a number: "1-2" stays one field and is refused later,
// when it is converted.
bool Number_Char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'E' || u == 'e';
}

constexpr double CP_FLOOR = -1.5;

// One pass over the result file: the current line, its number fields and the first
// fault met.
class ResultReader {
public:
    // The device must already be open and must outlive the reader, since the stream keeps only a
    // pointer to it.
    explicit ResultReader(QIODevice *device) : in(device) {}

    QString error;

    // Tests the current line first, then reads on until a line holds the keyword.
    bool Find(const char *keyword)
    {
        const QLatin1String key(keyword);
        // The match is a case-sensitive substring test, so a longer keyword also satisfies a
        // shorter one: CL has to be sought before CLIFT. The keyword line stays current, and the
        // next Data() moves to the line below it.
        while (!line.contains(key)) {
            if (in.atEnd())
                return Fail(Tr("the keyword %1 is missing").arg(key));
            Next();
        }
        section = key;
        return true;
    }

    // Reads the next data line of the current section and splits it.
    bool Data()
    {
        if (in.atEnd())
            return Fail(Tr("the file ends inside the %1 section").arg(section));
        Next();
        Split_Number_Tokens(line, tokens);
        if (line.trimmed().isEmpty())
            return Fail(Tr("line %1 in the %2 section is empty").arg(lineNumber).arg(section));
        return true;
    }

    // Reads a whole number; "12.0" and "1.2E1" both give 12, while "12.5" is refused.
    bool Int(int slot, qint32 *value)
    {
        bool ok = false;
        const QString &t = tokens[slot];
        int v = t.toInt(&ok, 10);
        if (!ok) {
            // "12.0" is a count as well.
            const double r = t.toDouble(&ok);
            // The bound on the size keeps the cast to int below defined; 1E10 is whole but is
            // refused here.
            ok = ok && std::isfinite(r) && r == std::trunc(r) && std::fabs(r) <= std::numeric_limits<int>::max();
            v = ok ? int(r) : 0;
        }
        if (!ok)
            return Bad_Number(slot);
        *value = v;
        return true;
    }

    bool Real(int slot, double *value)
    {
        bool ok = false;
        const double v = tokens[slot].toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return Bad_Number(slot);
        *value = v;
        return true;
    }

    // Goes through Real and then checks the narrowed value: 1E39 fits a double but not a float,
    // and would be stored as infinity.
    bool Single(int slot, float *value)
    {
        double v = 0;
        if (!Real(slot, &v))
            return false;
        if (!std::isfinite(float(v)))
            return Bad_Number(slot);
        *value = float(v);
        return true;
    }

    // The sentences after a line holding WARNINGS, read to the end of the file.
    QStringList Warnings()
    {
        QStringList list;
        bool inSection = false;
        // The current line is not tested, as it still belongs to the CP section. Without a
        // WARNINGS line the loop just runs to the end and the list stays empty.
        while (!in.atEnd()) {
            Next();
            if (!inSection) {
                inSection = line.contains(QLatin1String("WARNINGS"));
                continue;
            }
            const QString text = line.trimmed();
            if (!text.isEmpty())
                list << text;
        }
        return list;
    }

    // Keeps the first reason and always returns false, so callers can return its result directly.
    bool Fail(const QString &text)
    {
        if (error.isEmpty())
            error = text;
        return false;
    }

    ApameTokens tokens;
    int lineNumber = 0;

private:
    void Next()
    {
        line = in.readLine();
        ++lineNumber;
    }

    bool Bad_Number(int slot)
    {
        if (tokens[slot].isEmpty())
            return Fail(Tr("line %1 in the %2 section lacks a number").arg(lineNumber).arg(section));
        return Fail(Tr("line %1 in the %2 section holds \"%3\" where a number belongs")
                        .arg(lineNumber)
                        .arg(section, tokens[slot]));
    }

    QTextStream in;
    QString line;
    QString section;
};

bool Read_Count(ResultReader &r, const char *keyword, qint32 *count)
{
    if (!r.Find(keyword) || !r.Data() || !r.Int(1, count))
        return false;
    if (*count < 0)
        return r.Fail(Tr("the count after %1 is negative").arg(QLatin1String(keyword)));
    return true;
}

// Case i comes from slot i and goes to row[i - 1]. With slot 0 left out, 13 cases need exactly the
// 14 token slots, so `cases` must not exceed APAME_CASES.
bool Read_Case_Row(ResultReader &r, int cases, double *row)
{
    if (!r.Data())
        return false;
    for (int i = 1; i <= cases; ++i)
        if (!r.Real(i, &row[i - 1]))
            return false;
    return true;
}

bool Read_Case_Section(ResultReader &r, const char *keyword, int cases, double *row)
{
    return r.Find(keyword) && Read_Case_Row(r, cases, row);
}

bool Parse_Results(QIODevice *file, ApameModel *m, QString *error)
{
    ResultReader r(file);
    bool ok = Read_Count(r, "PANEL_NUM", &m->panel_num) && Read_Count(r, "PANEL_NUM_NO_WAKE", &m->panel_num_no_wake)
              && Read_Count(r, "NODE_NUM", &m->node_num) && Read_Count(r, "CASE_NUM", &m->case_num);
    if (ok && m->panel_num_no_wake > m->panel_num)
        ok = r.Fail(Tr("it announces more panels without wake (%1) than panels (%2)")
                        .arg(m->panel_num_no_wake)
                        .arg(m->panel_num));
    if (ok && m->case_num < 1)
        ok = r.Fail(Tr("it holds no flow case"));
    // The record holds 13 cases; further cases of the file are not read.
    if (ok)
        m->case_num = qMin(m->case_num, APAME_CASES);
    const int cases = m->case_num;
    // The angle rows have no keyword of their own: alpha and beta are the two lines right after
    // the case count.
    ok = ok && Read_Case_Row(r, cases, m->alpha) && Read_Case_Row(r, cases, m->beta)
         && Read_Case_Section(r, "CX", cases, m->cx) && Read_Case_Section(r, "CY", cases, m->cy)
         && Read_Case_Section(r, "CZ", cases, m->cz) && Read_Case_Section(r, "CL", cases, m->cl)
         && Read_Case_Section(r, "CM", cases, m->cm) && Read_Case_Section(r, "CN", cases, m->cn)
         && Read_Case_Section(r, "CDRAG", cases, m->cdrag) && Read_Case_Section(r, "CLIFT", cases, m->clift);

    ok = ok && r.Find("NODES");
    for (int k = 0; ok && k < m->node_num; ++k) {
        float x = 0, y = 0, z = 0;
        ok = r.Data() && r.Single(1, &x) && r.Single(2, &y) && r.Single(3, &z);
        if (ok)
            m->nodes.append(QVector3D(x, y, z));
    }

    ok = ok && r.Find("PANELS");
    for (int k = 0; ok && k < m->panel_num; ++k) {
        ApamePanel p;
        // Ids follow the row order, so panel id p sits at index p - 1 of the list, and node ids
        // map to the node list in the same way.
        p.id = k + 1;
        ok = r.Data() && r.Int(1, &p.type);
        for (int c = 0; ok && c < 4; ++c)
            ok = r.Int(2 + c, &p.nodes[c]);
        for (int c = 0; ok && c < 4; ++c)
            ok = r.Int(6 + c, &p.neighbours[c]);
        // The views look nodes and panels up by these ids.
        for (int c = 0; ok && c < 4; ++c)
            if (p.nodes[c] < 1 || p.nodes[c] > m->node_num)
                ok = r.Fail(Tr("panel %1 names node %2, which the file does not hold").arg(p.id).arg(p.nodes[c]));
        // Unlike a node id, a neighbour id may be 0, which means there is none.
        for (int c = 0; ok && c < 4; ++c)
            if (p.neighbours[c] < 0 || p.neighbours[c] > m->panel_num)
                ok = r.Fail(Tr("panel %1 names neighbour %2, which the file does not hold")
                                .arg(p.id)
                                .arg(p.neighbours[c]));
        if (ok)
            m->panels.append(p);
    }

    ok = ok && r.Find("NORMAL");
    // Wake panels have a normal too, so this runs to panel_num, while the CP loop stops at
    // panel_num_no_wake.
    for (int k = 0; ok && k < m->panel_num; ++k) {
        ok = r.Data();
        for (int t = 0; ok && t <= 3; ++t)
            r.tokens[t] = Fix_Leading_Point(r.tokens[t]);
        float x = 0, y = 0, z = 0;
        ok = ok && r.Single(1, &x) && r.Single(2, &y) && r.Single(3, &z);
        if (ok)
            m->normals.append(QVector3D(x, y, z));
    }

    ok = ok && r.Find("CP");
    for (int k = 0; ok && k < m->panel_num_no_wake; ++k) {
        std::array<double, APAME_CASES> row{};
        ok = Read_Case_Row(r, cases, row.data());
        // A Cp of -3.2 is stored as -1.5 and 0.8 stays as it is; the entries of cases the file
        // lacks stay 0.
        for (double &v : row)
            v = qMax(v, CP_FLOOR);
        if (ok)
            m->cp.append(row);
    }
    if (ok)
        m->warnings = r.Warnings();
    if (!ok)
        *error = r.error;
    return ok;
}

// The record without results: what a failed read leaves.
void Clear_Results(ApameModel *model)
{
    // These two are not results, so they are carried across the reset.
    const qint32 graph = model->polar_graph;
    const QString path = model->design_path;
    *model = ApameModel();
    model->polar_graph = graph;
    model->design_path = path;
}

} // namespace

// The record is never deleted, so the pointer stays valid until the program ends; reads replace
// its contents, not the object.
ApameModel *Apame_Model()
{
    static ApameModel *model = new ApameModel;
    return model;
}

// The first separator moves on to slot 1, so " 12 -3.5" gives slot 1 "12" and slot 2 "-3.5".
// Without the leading blank, 12 would land in slot 0, which the section readers do not convert.
void Split_Number_Tokens(const QString &line, ApameTokens &tokens)
{
    // The other slots keep the previous line's fields; the count, case, node and panel rows
    // convert slot 1 first and so fail on such a line.
    if (line.size() < 2) {
        tokens[1].clear();
        return;
    }
    for (QString &t : tokens)
        t.clear();
    int slot = 0;
    bool inSeparators = false;
    for (const QChar c : line) {
        if (Number_Char(c)) {
            inSeparators = false;
            tokens[slot] += c;
        } else if (!inSeparators) {
            inSeparators = true;
            // Numbers beyond the last slot are dropped.
            if (++slot >= APAME_TOKEN_SLOTS)
                return;
        }
    }
}

bool Read_Apame_Results(const DesignData *d, const AppState *app, ApameModel *model, QString *message)
{
    Q_UNUSED(d);
    // Set before the first check, because Clear_Results keeps whatever path the model holds at
    // that moment.
    model->design_path = app->designPath;
    const QString path = app->outputFolder + QStringLiteral("/wings.res");
    auto fail = [&](const QString &why) {
        Clear_Results(model);
        if (message)
            *message = why;
        return false;
    };
    // With an empty folder the path would become "/wings.res" in the root directory.
    if (app->outputFolder.isEmpty())
        return fail(Tr("The design has no output folder: there are no CFD results to read."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(Tr("The CFD result file \"%1\" cannot be opened: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    if (file.size() == 0)
        return fail(Tr("The CFD result file \"%1\" is empty.").arg(QDir::toNativeSeparators(path)));

    // Parse_Results appends to the lists, so it has to start from an empty model.
    ApameModel fresh;
    QString error;
    if (!Parse_Results(&file, &fresh, &error))
        return fail(Tr("The CFD result file \"%1\" is not usable: %2.").arg(QDir::toNativeSeparators(path), error));
    // The fresh model has neither of these, and the copy below would otherwise wipe them.
    fresh.design_path = model->design_path;
    fresh.polar_graph = model->polar_graph;
    *model = fresh;
    return true;
}
