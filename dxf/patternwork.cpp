#include "dxf/patternwork.h"
#include "dxf/dxfwriter.h"
#include "shell/appstate.h"

QFont Pattern_Label_Font(const PatternWork &w)
{
    QFont f = w.font;
    f.setFamily(QStringLiteral("Times"));
    f.setPixelSize(5);
    return f;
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
    const bool dxfMode = w.appState->dxfMode;
    const bool written = Dxf_Write(w.appState, fileName);
    if (!dxfMode)
        return true;
    if (!written) {
        if (message)
            *message = QStringLiteral("\"%1\" could not be written into the output folder \"%2\".")
                           .arg(fileName, w.appState->outputFolder);
        return false;
    }
    const int skipped = Dxf_Skipped_Entities();
    if (skipped > 0) {
        if (message)
            *message = QStringLiteral("\"%1\" was written without %2 entities whose coordinates are not finite "
                                      "numbers: check the design before cutting.")
                           .arg(fileName)
                           .arg(skipped);
        return false;
    }
    return true;
}
