#pragma once
// New-design defaults.

class DesignData;

// Fills the new-design defaults; leaves a record whose last rib is beyond the
// record's capacity untouched.
void Set_Default_Design(DesignData *d);
