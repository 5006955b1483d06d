#pragma once
// The program's global records, created on first use and alive until the process ends.

#include "record/appstate.h"
#include "record/designdata.h"

DesignData *Current_Design();
AppState *App_State();
DisplayColors *Display_Colors();
