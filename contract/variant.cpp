/*
 * Implements Variant's tests and conversions. Each first checks the kind, so Empty, Null and
 * Missing never reach QVariant's own conversions. Texts are trimmed before they are read as
 * numbers, and a boolean reads as -1 or 0. Numbers of different C++ types compare by value, while
 * every other value uses QVariant's equality.
 */
#include "contract/variant.h"

namespace {

// Only the integral and floating-point meta types count here. Bool is left out, so isNumeric adds
// it separately and operator== compares a Bool through QVariant.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

// The QVariant is kept even when invalid, but the Null kind makes every accessor ignore it.
Variant::Variant(const QVariant& value)
    : m_kind(value.isValid() ? Kind::Value : Kind::Null), m_value(value)
{
}

bool Variant::isBlank() const
{
    // Empty and Null are blank; Missing is not.
    if (!hasValue())
        return m_kind != Kind::Missing;
    return m_value.typeId() == QMetaType::QString && m_value.toString().isEmpty();
}

QString Variant::toString() const
{
    if (!hasValue())
        return QString();
    if (m_value.typeId() == QMetaType::Bool)
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (m_value.typeId() == QMetaType::Double)
        return QString::number(m_value.toDouble(), 'g', 15);
    return m_value.toString();
}

double Variant::toDouble(bool* ok) const
{
    if (!hasValue()) {
        // Empty and Null convert to 0 successfully; Missing fails.
        if (ok)
            *ok = !isMissing();
        return 0.0;
    }
    if (m_value.typeId() == QMetaType::Bool) {
        if (ok)
            *ok = true;
        // True reads as -1, as stored Yes/No values do.
        return m_value.toBool() ? -1.0 : 0.0;
    }
    if (m_value.typeId() == QMetaType::QString)
        return m_value.toString().trimmed().toDouble(ok);
    return m_value.toDouble(ok);
}

qint32 Variant::toLong(bool* ok) const
{
    bool converted = false;
    const double d = toDouble(&converted);
    if (ok)
        *ok = converted && d >= -2147483648.0 && d <= 2147483647.0;
    // The range is tested before rounding so that qint32 never overflows. qRound64 rounds halves
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (!converted || d < -2147483648.0 || d > 2147483647.0)
        return 0;
    return qint32(qRound64(d));
}

bool Variant::toBool() const
{
    if (!hasValue())
        return false;
    if (m_value.typeId() == QMetaType::Bool)
        return m_value.toBool();
    if (m_value.typeId() == QMetaType::QString) {
        const QString t = m_value.toString().trimmed();
        // "True" and "Vrai" are accepted in any case. Any other text is true only when it reads as
        // a nonzero number, so "yes" is false and "2" is true.
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Vrai"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    return toDouble() != 0.0;
}

bool Variant::isNumeric() const
{
    if (!hasValue())
        return false;
    if (isNumberType(m_value) || m_value.typeId() == QMetaType::Bool)
        return true;
    if (m_value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Trimmed, " 3.5 " is numeric; an empty or blank text is not.
        m_value.toString().trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

bool Variant::operator==(const Variant& other) const
{
    // Kinds must match first, so Empty never equals Null, and Missing equals only Missing.
    if (m_kind != other.m_kind)
        return false;
    if (!hasValue())
        return true;
    // An Int 1 equals a Double 1.0 here. Texts, Bools and other types fall through to QVariant's
    // own equality.
    if (isNumberType(m_value) && isNumberType(other.m_value))
        return m_value.toDouble() == other.m_value.toDouble();
    return m_value == other.m_value;
}
