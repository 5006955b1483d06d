#include "dxf/patternwork.h"
#include "dxf/familydrawing.h"
#include "shell/appstate.h"

QFont Pattern_Label_Font(const PatternWork &w)
{
    return Family_Label_Font(w.font);
}

bool Pattern_Work_Ready(const PatternWork &w, QString *message)
{
    if (w.design && w.appState)
        return true;
    if (message)
        *message = QStringLiteral("No design to draw the patterns of.");
    return false;
}

bool Finish_Pattern_Drawing(PatternWork &w, const QString &fileName, QString *message)
{
    return Finish_Family_Drawing(w.appState, fileName, message);
}
