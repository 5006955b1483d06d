#pragma once
// Printing a view: any widget on one A4 landscape page in grey scale, scaled to
// fill the page in one direction with its proportions kept, and centred.

class QWidget;

// Asks with the print dialog first; a refused dialog prints nothing. False when
// nothing was printed.
bool Print_Widget(QWidget *widget);
