#pragma once

// The value that crosses the contract: a field value, a property, an argument.
// It keeps apart what plug-ins and stored values tell apart: Empty (never set), Null (no
// value, as a database Null), Missing (an optional argument left out) and a real value.
// A text of length 0 is a value, not Null.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "contract/conduvex_export.h"

class CONDUVEX_EXPORT Variant
{
public:
    enum class Kind { Empty, Null, Missing, Value };

    Variant() = default; // Empty
    Variant(const QVariant& value); // an invalid QVariant gives Null
    Variant(const QString& text) : m_kind(Kind::Value), m_value(text) {}
    Variant(const char* text) : Variant(QString::fromUtf8(text)) {}
    Variant(int number) : m_kind(Kind::Value), m_value(number) {}
    Variant(qint64 number) : m_kind(Kind::Value), m_value(number) {}
    Variant(double number) : m_kind(Kind::Value), m_value(number) {}
    Variant(bool flag) : m_kind(Kind::Value), m_value(flag) {}

    static Variant null() { return Variant(Kind::Null); }
    static Variant missing() { return Variant(Kind::Missing); }

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isMissing() const { return m_kind == Kind::Missing; }
    bool hasValue() const { return m_kind == Kind::Value; }
    // Empty, Null or a text of length 0: what every field and plug-in takes as "no value".
    bool isBlank() const;

    // The real value; an invalid QVariant unless hasValue().
    const QVariant& value() const { return m_value; }
    // For the database layer: Null and Empty both become an invalid QVariant.
    QVariant toQVariant() const { return hasValue() ? m_value : QVariant(); }

    // Conversions plug-ins rely on: Empty and Null read as "" and 0; True is -1 as a
    // number, as stored Yes/No values are.
    QString toString() const;
    double toDouble(bool* ok = nullptr) const;
    qint32 toLong(bool* ok = nullptr) const;
    bool toBool() const;
    bool isNumeric() const; // a number, or a text that reads as one

    // Same kind and, for values, equal values (numbers compare by value, texts exactly).
    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    explicit Variant(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::Empty;
    QVariant m_value;
};
