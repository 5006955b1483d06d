/*
 * Each accessor fills its own pointer on the first call and returns it unchanged afterwards, so
 * callers share and change one object.
 */
#include "record/globals.h"

namespace {
DesignData *g_design = nullptr;
AppState *g_state = nullptr;
DisplayColors *g_colors = nullptr;
}

DesignData *Current_Design()
{
    if (!g_design)
        g_design = DesignData::Create().release();
    return g_design;
}

AppState *App_State()
{
    if (!g_state)
        g_state = new AppState();
    return g_state;
}

DisplayColors *Display_Colors()
{
    if (!g_colors)
        g_colors = new DisplayColors();
    return g_colors;
}
