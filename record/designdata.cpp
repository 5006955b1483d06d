#include "record/designdata.h"
#include "record/designdefaults.h"
#include "record/globals.h"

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
double Model_Offset(qint32 offsetMm)
{
    // The span comes from the global record, whichever record holds the hole.
    return offsetMm * 0.001 * 1000.0 / (Current_Design()->span / 2.0);
}
}

void CrossPortTriangle::Update_Model_Offset()
{
    offset = Model_Offset(offsetMm);
}

void CrossPortQuad::Update_Model_Offset()
{
    offset = Model_Offset(offsetMm);
}
