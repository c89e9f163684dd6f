#pragma once

// The coordinate texts as the field model asks for them (editing::CoordinateConversions),
// over the functions of coordinates.h, numbers written with the regional settings of
// common/dates.h.

#include "editing/field_services.h"

class CoordinateService : public editing::CoordinateConversions
{
public:
    QString NormLongitude(const QString& text) override;
    QString NormLatitude(const QString& text) override;
    std::optional<double> LongDMSToDD(const QString& text) override;
    std::optional<double> LatDMSToDD(const QString& text) override;
    QString LongDDToDMS(double degrees) override;
    QString LatDDToDMS(double degrees) override;
    bool WithinAxis(const QString& text, bool longitude) override;
};
