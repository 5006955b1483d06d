/*
 * Ends a drawing for an exporter: the drawing is written first, then the mode, the write result
 * and the count of skipped entities are looked at in that order, so one call sets one message at
 * most.
 */
#include "dxf/familydrawing.h"

#include "dxf/dxfwriter.h"
#include "record/appstate.h"
#include "record/designdata.h"

bool Finish_Family_Drawing(DxfDrawing &drawing, const AppState *state, const QString &fileName, QString *message)
{
    const bool written = drawing.Write(state, fileName);
    // Write answers false in a preview, which is no failure here; a null state is treated alike.
    if (!state || !state->dxfMode)
        return true;
    if (!written) {
        if (message)
            *message = QStringLiteral("\"%1\" could not be written into the output folder \"%2\".")
                           .arg(fileName, state->outputFolder);
        return false;
    }
    // The file is already written at this point; false tells the exporter that it is incomplete.
    const int skipped = drawing.Skipped_Entities();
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

QFont Family_Label_Font(const QFont &widgetFont)
{
    QFont f(widgetFont);
    f.setFamily(QStringLiteral("Times"));
    f.setPixelSize(5);
    return f;
}
