/*
 * Answers the field model's coordinate requests by passing each call to the free functions of
 * coordinates.cpp, handing over the regional settings wherever a text is written so its decimal
 * point follows them.
 */
#include "localities/coordinate_service.h"

#include "common/dates.h"
#include "localities/coordinates.h"

QString CoordinateService::NormLongitude(const QString& text)
{
    return ::NormLongitude(text, RegionalSettings());
}

QString CoordinateService::NormLatitude(const QString& text)
{
    return ::NormLatitude(text, RegionalSettings());
}

// No regional settings here: the free function first rewrites the text with the C locale, then
// reads it back.
std::optional<double> CoordinateService::LongDMSToDD(const QString& text)
{
    return ::LongDMSToDD(text);
}

std::optional<double> CoordinateService::LatDMSToDD(const QString& text)
{
    return ::LatDMSToDD(text);
}

QString CoordinateService::LongDDToDMS(double degrees)
{
    return ::LongDDToDMS(degrees, RegionalSettings());
}

QString CoordinateService::LatDDToDMS(double degrees)
{
    return ::LatDDToDMS(degrees, RegionalSettings());
}

// Tests the coordinate as typed, before folding onto the globe, so E190 is refused though
// normalising would accept it.
bool CoordinateService::WithinAxis(const QString& text, bool longitude)
{
    return IsWithinAxis(text, longitude);
}
