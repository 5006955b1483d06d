#include "view3d/curvecopy/designcurvecopy.h"
#include "geometry/surfacemap.h"
#include "record/designdata.h"
#include "geometry/designcurve.h"

void Copy_Design_Curves(const DesignData *d, QList<DesignCurve> &destination)
{
    destination = d->designCurves;
    for (DesignCurve &curve : destination) {
        const int n = curve.userPointCount;
        // A count beyond the point slots has no last point to snap (the rebuild empties it).
        if (n < 3 || n > 30)
            continue;
        const qint32 reserved = curve.reserved, side = curve.side;
        curve.userPoints[0] = Snap_To_Rib(d, curve.userPoints[0]);
        curve.userPoints[n - 1] = Snap_To_Rib(d, curve.userPoints[n - 1]);
        Build_Design_Curve(d, curve);
        curve.reserved = reserved;
        curve.side = side;
    }
}
