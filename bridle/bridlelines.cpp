/*
 * Turns a group's working lists into plain 3D segments, moving brake lines' child ends on the way.
 */
#include "bridle/bridlelines.h"

#include "record/recordhelpers.h"

#include <algorithm>

QVector<BridleSegment> Group_Line_Segments(const DesignData *d, const LineGroup &g, int slot,
                                           const double *relaxation)
{
    if (!relaxation)
        relaxation = d->brakeRelaxation;
    QVector<BridleSegment> out;
    // A brake line is drawn only with its drawn item, which names its rib.
    const qsizetype n = slot == 5 ? std::min(g.LineProp_List.size(), g.graphixList.size()) : g.LineProp_List.size();
    out.reserve(n);
    for (int k = 0; k < n; ++k) {
        const LineProp &line = g.LineProp_List[k];
        BridleSegment s{line.parent3D, line.child3D};
        if (slot == 5) {
            const int rib = g.graphixList[k].rib;
            const QVector3D dir = s.child - s.parent;
            const float length = dir.length();
            // Dividing by the length gives a unit direction, so the shift equals the relaxation
            // converted to model units. The length test comes first because a zero line has no
            // direction and would divide by zero.
            if (rib >= 0 && rib < 66 && length > 0)
                s.child += dir / length * float(From_Metres(d, relaxation[rib]));
        }
        out.append(s);
    }
    return out;
}
