#include "record/designdata.h"
#include "record/designdefaults.h"

std::unique_ptr<DesignData> DesignData::Create()
{
    return std::unique_ptr<DesignData>(new DesignData());
}

DesignData::DesignData()
{
    // Every member is zero, empty or null through its initialiser; the defaults follow.
    Set_Default_Design(this);
}

namespace {
// The inset in model units: the half span is 1000 of them.
double Model_Offset(qint32 offsetMm, double span)
{
    return offsetMm * 0.001 * 1000.0 / (span / 2.0);
}
}

void CrossPortTriangle::Update_Model_Offset(double span)
{
    offset = Model_Offset(offsetMm, span);
}

void CrossPortQuad::Update_Model_Offset(double span)
{
    offset = Model_Offset(offsetMm, span);
}
