#pragma once

// What the first importers leave for the later ones besides the IDKRX columns.

#include <QHash>
#include <QVariant>

namespace import {

// Older keys that a later importer reads as another older key before it looks them up in
// IDKRX. A person refused as a duplicate of one already imported under the same
// Collecteur counts as that person, so that its collections, specimens, identifications
// and photographs keep their author instead of losing it.
struct ImportKeys
{
    QHash<qint32, qint32> persons; // older key of a refused duplicate -> older key kept

    // The older person key to look up in Collecteurs.IDKRX: the kept one for a duplicate,
    // the key itself otherwise (Null stays Null).
    QVariant Person(const QVariant& olderKey) const
    {
        if (olderKey.isNull() || !olderKey.isValid())
            return olderKey;
        bool ok = false;
        const qint32 key = olderKey.toInt(&ok);
        if (!ok)
            return olderKey;
        const auto kept = persons.constFind(key);
        return kept == persons.constEnd() ? olderKey : QVariant(*kept);
    }
};

} // namespace import
