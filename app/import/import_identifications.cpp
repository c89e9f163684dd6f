/*
 * Builds the identification import as one TableCopy that CopyTable carries out. The identification
 * date is put together from three older columns by IdentificationDateText. Determiners go through
 * ImportKeys::Person, so a refused duplicate person resolves to the kept one. The remap list
 * starts with the Herbiers statement when that table exists, followed by the statements from
 * CurrentRecordStatements.
 */
#include "import/import_identifications.h"

#include <cmath>

#include "import/copy_remap.h"
#include "import/import_keys.h"

namespace import {

namespace {

// A number with at least two digits; a text that is no number stays as it is.
QString twoDigits(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // Rounded to the nearest whole number, with the sign stripped so the zero goes after it: -3
    // gives "-03", 7.6 gives "08", and 2019 stays "2019".
    QString text = QString::number(qint64(std::llround(number)));
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    if (text.size() < 2)
        text.prepend(u'0');
    return negative ? u'-' + text : text;
}

// Null, invalid and empty-text values all count as absent.
bool given(const QVariant& value)
{
    return value.isValid() && !value.isNull() && !value.toString().isEmpty();
}

} // namespace

QString IdentificationDateText(const QVariant& year, const QVariant& month, const QVariant& day)
{
    QString text;
    if (given(year))
        text = twoDigits(year);
    // The year only needs to be present, but month and day need OlderLeadingNumber above zero.
    // Year 2019, month 3 and day 0 give "2019/03". With no year, month 3 alone gives "/03".
    if (OlderLeadingNumber(month) > 0)
        text += u'/' + twoDigits(month);
    if (OlderLeadingNumber(day) > 0)
        text += u'/' + twoDigits(day);
    return text.isEmpty() ? QStringLiteral("3000/01/01") : text;
}

void ImportDeterminations(OldBase& old, QStringList& report, const ImportKeys& keys)
{
    QStringList remaps;
    if (BaseHasTable(QStringLiteral("Herbiers")))
        remaps << QStringLiteral("UPDATE Déterminations INNER JOIN Herbiers ON Déterminations.IDHerbier = Herbiers.IDKRX "
                                 "SET Déterminations.KeyParent = [Herbiers].[ID Herbiers] & '-Herbiers' WHERE Déterminations.IDHerbier Is Not Null");
    remaps << CurrentRecordStatements(QStringLiteral("Déterminations"), QStringLiteral("ID Déterminations"));

    TableCopy copy{
        QStringLiteral("Déterminations"),
        true,
        {},
        QStringLiteral("Determinations"),
        QStringLiteral("ID Détermination"),
        {{QStringLiteral("ID Taxons"), QStringLiteral("ID Taxon")},
         {QStringLiteral("ID Déterminateur"), QStringLiteral("ID Botaniste"), [&keys](const QVariant& older) { return keys.Person(older); }},
         {QStringLiteral("Notes"), QStringLiteral("Notes")},
         {QStringLiteral("Valid"), {}, {}, [](const OlderRow& row) {
              const QVariant valid = row(QStringLiteral("Valide"));
              // A Null Valide stays Null; any other value becomes true exactly when
              // OlderLeadingNumber of it is non-zero.
              return valid.isNull() ? QVariant() : QVariant(OlderLeadingNumber(valid) != 0);
          }},
         {QStringLiteral("IDHerbier"), QStringLiteral("ID Herbier")},
         {QStringLiteral("ID Individus"), {}, {}, [](const OlderRow& row) {
              const QVariant synonym = row(QStringLiteral("ID Synonyme"));
              // The synonym is preferred; the row's own ID Individu is used only when ID Synonyme
              // is Null.
              return synonym.isNull() ? row(QStringLiteral("ID Individu")) : synonym;
          }},
         {QStringLiteral("Date Détermination"), {}, {}, [](const OlderRow& row) {
              return QVariant(IdentificationDateText(row(QStringLiteral("Date det")), row(QStringLiteral("mois det")),
                                                     row(QStringLiteral("jour det"))));
          }}},
        QStringLiteral("DETERMINATIONS"),
        QStringLiteral("Déterminations"),
        {{QStringLiteral("ID Taxons"), QStringLiteral("Taxons")}, {QStringLiteral("ID Déterminateur"), QStringLiteral("Collecteurs")}},
        remaps};
    // IDHerbier is the column the Herbiers remap joins on; Valid is added as a boolean.
    copy.addedColumns = {{QStringLiteral("IDHerbier")}, {QStringLiteral("Valid"), db::dbBoolean}};
    CopyTable(copy, old, report);
}

} // namespace import
