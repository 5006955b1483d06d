#pragma once
// Recompute-all: re-derives every dependent field of the design record after a
// change, in a fixed order, and the planform steps the shape editors call alone.

class DesignData;
class QPolygonF;

void Recalculate_Design(DesignData *d);
// A new cell count (General data): lays the cells out, resets the transition
// ribs and recomputes; then, once every new rib has its airfoil, gives every rib
// its row stations from the row percentages and recomputes again, so the cell
// opening runs on along the whole span.
void Apply_Cell_Count(DesignData *d);

void Compute_Flat_Shape(DesignData *d);
void Layout_Ribs(DesignData *d);
void Compute_Rib_Edges(DesignData *d);
void Compute_Base_Line(DesignData *d);
void Compute_Lift_Center(DesignData *d, double fraction);
void Compute_Areas(DesignData *d);
void All_Rib_Arc_Lengths(DesignData *d);
void Rib_Arc_Lengths(DesignData *d, const QPolygonF &airfoil, int rib);
