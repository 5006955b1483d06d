#pragma once
// New-design defaults.

class DesignData;

// Fills the new-design defaults; leaves a record whose last rib is beyond the
// record's capacity untouched.
void Set_Default_Design(DesignData *d);

// Derives the cell layout (cells per half, first, last rib, centre cell or rib) from
// the cell count and resets the rib shifts. The row stations of the new layout are
// the rib-airfoil step's (Reset_Row_Stations).
void Set_Cell_Count_Layout(DesignData *d);

// Tr1 = lastRib - 4, Tr2 = lastRib - 3, kept within firstRib..lastRib - 1.
void Default_Transition_Ribs(DesignData *d);
