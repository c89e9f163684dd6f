/*
 * Keeps the descriptor lists of list fields. A field's allowed items are stored as a ";"-separated
 * property of its column, and records hold a descriptor either as their whole value or as one item
 * of their own ";"-separated list. EditDescripteur is the entry point: it asks the user for a name
 * or a confirmation and checks for duplicates, letter case aside. ReplaceCheckDescripteur then
 * writes the property and rewrites the records holding the old item in one transaction.
 * CountSQLRecords counts references before a deletion; both kinds of match rely on the base's text
 * comparison.
 */
#include "registry/descriptor_upkeep.h"

#include <algorithm>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QPair>
#include <QStringList>

#include "common/dates.h"
#include "common/like_literal.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "platform/db/collation.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/jet_quote.h"
#include "platform/db/recordset.h"
#include "platform/desktop/message_service.h"
#include "registry/host_services.h"
#include "registry/properties.h"
#include "registry/registry_log.h"

namespace {

const QString kDescripteur = QStringLiteral("Descripteur");
const QString kDateModify = QStringLiteral("DateModify");
const QString kSemicolon = QStringLiteral(";");
const QString kDeleteTitle = QStringLiteral("Suppression d'un descripteur");
const QString kAskSure = QStringLiteral("Etes-vous sûr de vouloir supprimer définitivement ce descripteur ?");
const QString kNotStored = QStringLiteral("La liste des descripteurs n'a pu être enregistrée.");
const QString kNotCounted = QStringLiteral("Les références du descripteur n'ont pu être comptées.");
const QLatin1Char kQ('"');

QString quotedName(const QString& text)
{
    return kQ + text + kQ;
}

// "[M].[C]"
QString columnOf(const QString& module, const QString& column)
{
    return db::bracketJetName(module) + QLatin1Char('.') + db::bracketJetName(column);
}


// Blanks and ";" removed at both ends.
QString trimList(const QString& list)
{
    // Blanks and separators inside the list stay: " ;a; b;" gives "a; b".
    qsizetype first = 0;
    qsizetype last = list.size();
    const auto trimmed = [](QChar c) { return c.isSpace() || c == u';'; };
    while (first < last && trimmed(list[first]))
        ++first;
    while (last > first && trimmed(list[last - 1]))
        --last;
    return list.mid(first, last - first);
}

void showError(const QString& description)
{
    // An error with no description falls back to the message that the list could not be stored.
    desktop::MsgBox(description.isEmpty() ? kNotStored : description, desktop::vbOKOnly | desktop::vbCritical);
}

// Asks whether the descriptor may be deleted; a count that fails refuses.
bool CanDeleteDescripteur(Cl_Edition& field, const QString& item)
{
    // For a nullable field, references count as items inside record lists, and the user may delete
    // after a warning of how many go. For a field without Null, any reference refuses the deletion
    // outright, as the message says their content would become Null.
    if (item.isEmpty())
        return false;
    const QString module = field.NomModule();
    const QString column = field.champ();
    const QString caption = field.Caption();
    const QString plain = QStringLiteral("Suppression du descripteur ") + quotedName(item) + QLatin1Char('\r') + kAskSure;
    const int ask = desktop::vbYesNo | desktop::vbExclamation;
    const bool nullable = field.AllowNull();
    QString error;
    const auto count = registry::CountSQLRecords(
        module, column, item, nullable ? registry::ReferenceKind::Element : registry::ReferenceKind::Whole, &error);
    if (!count) {
        showError(error.isEmpty() ? kNotCounted : error);
        return false;
    }
    const QString n = QString::number(*count);
    if (nullable) {
        if (*count > 0) {
            const QString question = QStringLiteral("Suppression du descripteur ") + quotedName(item)
                                     + QStringLiteral("\rLa suppression de ce descripteur supprimera les ") + n
                                     + QStringLiteral(" références associées dans le champ ") + quotedName(caption)
                                     + QStringLiteral("\r\r") + kAskSure;
            return desktop::MsgBox(question, ask, kDeleteTitle) == desktop::vbYes;
        }
        return desktop::MsgBox(plain, ask, kDeleteTitle) == desktop::vbYes;
    }
    if (*count > 0) {
        desktop::MsgBox(QStringLiteral("Impossible de supprimer le descripteur ") + quotedName(item)
                            + QStringLiteral("\r\n") + n
                            + QStringLiteral(" enregistrement(s) retournent une erreur d'intégrité. \r\n"
                                             "Leur contenu deviendrait Null alors que le champ ne supporte pas les "
                                             "valeurs nulles\r\n\r\n"
                                             "Modifier au préalable leur contenu avant de supprimer ce descripteur"),
                        desktop::vbOKOnly | desktop::vbCritical);
        return false;
    }
    return desktop::MsgBox(plain, ask, kDeleteTitle) == desktop::vbYes;
}

// The answer of an input box as a descriptor; empty for no answer.
QString askDescriptor(const QString& prompt, const QString& title, const QString& defaultText)
{
    QString answer = desktop::InputBox(prompt, title, defaultText);
    // CleanFieldName works on the answer itself, and callers test the cleaned answer for
    // emptiness.
    CleanFieldName(answer);
    return answer;
}

QString duplicateMessage(const QString& start, const QString& item, const QString& caption)
{
    return start + QStringLiteral(". Le descripteur '") + item + QStringLiteral("' est déjà défini pour le champ '")
           + caption + QLatin1Char('\'');
}

} // namespace

namespace registry {

bool DescriptorListHolds(const QString& list, const QString& item)
{
    // Each item is trimmed and compared with db::sameText, the base's own comparison. An empty
    // list splits into one empty item, which matches only an empty item.
    const QStringList elements = list.split(kSemicolon);
    return std::any_of(elements.begin(), elements.end(),
                       [&](const QString& element) { return db::sameText(element.trimmed(), item.trimmed()); });
}

QString ReplaceDescriptorItem(const QString& list, const QString& item, const QString& replacement)
{
    // Every matching item becomes the trimmed replacement and the others are trimmed. Empty
    // results are dropped, so an empty replacement deletes the item: "a; b ;c" with "b" replaced
    // by "" gives "a;c".
    QStringList kept;
    for (const QString& element : list.split(kSemicolon)) {
        const QString text = element.trimmed();
        const QString now = db::sameText(text, item.trimmed()) ? replacement.trimmed() : text;
        if (!now.isEmpty())
            kept << now;
    }
    return kept.join(kSemicolon);
}

std::optional<qint64> CountSQLRecords(const QString& module, const QString& column, const QString& item,
                                      ReferenceKind kind, QString* error)
{
    // Without a base, or when the query fails, no count comes back; a failure's description goes
    // to error when it is given.
    const auto base = MainDB();
    if (!base)
        return std::nullopt;
    std::optional<qint64> count;
    const auto refused = [&](const db::Error& e) {
        if (error)
            *error = e.description();
    };
    passOver(lcRegistry, QStringLiteral("counting the references of a descriptor"), [&] {
        const QString target = columnOf(module, column);
        // Whole counts the rows whose column equals the item; Element reads the rows the LIKE lets
        // through and counts those whose list holds the item.
        if (kind == ReferenceKind::Whole) {
            const db::RecordsetPtr rows = base->OpenRecordset(
                QStringLiteral("SELECT Count(*) FROM ") + db::bracketJetName(module) + QStringLiteral(" WHERE ")
                    + target + QStringLiteral("=") + db::quoteJetText(item),
                db::dbOpenDynaset);
            count = rows->Fields(0).Value().toLongLong();
            rows->Close();
            return;
        }
        // The LIKE only narrows the rows down; the items decide.
        const db::RecordsetPtr rows = base->OpenRecordset(
            QStringLiteral("SELECT ") + target + QStringLiteral(" FROM ") + db::bracketJetName(module)
                + QStringLiteral(" WHERE ") + target + QStringLiteral(" Like ")
                + db::quoteJetText(QLatin1Char('*') + LikeLiteral(item.trimmed()) + QLatin1Char('*')),
            db::dbOpenDynaset);
        qint64 n = 0;
        while (!rows->IsEOF()) {
            if (DescriptorListHolds(rows->Fields(0).Value().toString(), item))
                ++n;
            rows->MoveNext();
        }
        rows->Close();
        count = n;
    }, refused);
    return count;
}

bool ReplaceCheckDescripteur(const QString& module, const QString& column, const QString& old,
                             const QString& replacement, bool checkList, const std::optional<QString>& list,
                             QString& error)
{
    // Without checkList, each whole value equal to old becomes the replacement, or Null when the
    // replacement is empty; with checkList, each list holding old gets that item replaced. A given
    // list is written as the property in the same transaction, before any record, and every
    // changed record takes the modification stamp. Any db::Error rolls back a begun transaction
    // and leaves its description in error.
    error.clear();
    const auto base = MainDB();
    if (!base) {
        error = kNotStored;
        return false;
    }
    bool begun = false;
    // The descriptor row and the records change together.
    const auto begin = [&] {
        // begun is set before the property is written, so a failure there still rolls back.
        base->BeginTrans();
        begun = true;
        if (list && !SetProperty(module, column, kDescripteur, *list))
            throw db::Error(0, kNotStored);
    };
    try {
        const QString stamp = NowStamp();
        const QString target = columnOf(module, column);
        // Every record whose value is the text (letter case aside) takes the new value.
        const auto update = [&](const QString& value, const QString& now) {
            base->Execute(QStringLiteral("UPDATE ") + db::bracketJetName(module) + QStringLiteral(" SET ") + target
                              + QStringLiteral(" = ") + (now.isEmpty() ? QStringLiteral("Null") : db::quoteJetText(now))
                              + QStringLiteral(", ") + columnOf(module, kDateModify) + QStringLiteral(" = ")
                              + db::quoteJetText(stamp) + QStringLiteral(" WHERE ") + target + QStringLiteral(" = ")
                              + db::quoteJetText(value),
                          db::dbFailOnError);
        };
        if (!checkList) {
            begin();
            update(old, replacement);
        } else {
            // The values that hold the item, grouped as the base compares texts. Read before
            // the transaction, where the engine reads many rows much faster.
            struct Group
            {
                QString value;
                QSet<QString> newValues;
            };
            QHash<QByteArray, Group> groups;
            const QString like = db::quoteJetText(QLatin1Char('*') + LikeLiteral(old.trimmed()) + QLatin1Char('*'));
            {
                const db::RecordsetPtr rows =
                    base->OpenRecordset(QStringLiteral("SELECT ") + target + QStringLiteral(" FROM ")
                                            + db::bracketJetName(module) + QStringLiteral(" WHERE ") + target
                                            + QStringLiteral(" Like ") + like,
                                        db::dbOpenDynaset);
                while (!rows->IsEOF()) {
                    const QString value = rows->Fields(0).Value().toString();
                    if (DescriptorListHolds(value, old)) {
                        // Values are grouped by sort key, so spellings the base treats as equal
                        // fall into one group, as the update's WHERE matches them all together;
                        // group.value keeps the last spelling read, and any spelling selects the
                        // whole group.
                        Group& group = groups[db::textSortKey(value)];
                        group.value = value;
                        group.newValues.insert(ReplaceDescriptorItem(value, old, replacement));
                    }
                    rows->MoveNext();
                }
                rows->Close();
            }
            begin();
            for (const Group& group : std::as_const(groups)) {
                // One statement for every record of the value...
                if (group.newValues.size() == 1) {
                    update(group.value, *group.newValues.cbegin());
                    continue;
                }
                // ...unless its spellings in other letter case take different new values.
                const db::RecordsetPtr rows = base->OpenRecordset(
                    QStringLiteral("SELECT * FROM ") + db::bracketJetName(module) + QStringLiteral(" WHERE ") + target
                        + QStringLiteral(" = ") + db::quoteJetText(group.value),
                    db::dbOpenDynaset);
                // Bookmarks and new values are all gathered before any row is edited, and each row
                // is then revisited by its bookmark.
                QList<QPair<QByteArray, QString>> found;
                while (!rows->IsEOF()) {
                    found.append({rows->Bookmark(), ReplaceDescriptorItem(rows->Fields(column).Value().toString(),
                                                                          old, replacement)});
                    rows->MoveNext();
                }
                for (const auto& [bookmark, now] : found) {
                    rows->setBookmark(bookmark);
                    rows->Edit();
                    rows->Fields(column).setValue(now.isEmpty() ? QVariant() : QVariant(now));
                    rows->Fields(kDateModify).setValue(stamp);
                    rows->Update();
                }
                rows->Close();
            }
        }
        // Reached also when no record matched, in which case only the property change is
        // committed.
        base->CommitTrans();
        return true;
    } catch (const db::Error& e) {
        qCInfo(lcRegistry) << "descriptor" << old << "of" << module << column << "not rewritten:" << e.number()
                           << e.description();
        error = e.description();
    }
    if (begun)
        passOver(lcRegistry, "undoing a refused descriptor change", [&] { base->Rollback(); });
    return false;
}

bool EditDescripteur(Cl_Edition& field, qint16 mode, const QString& old, QString& text)
{
    // Mode 1 adds a descriptor, offering text as the default answer; 0 renames old; -1 deletes old
    // after confirmation; any other mode does nothing. On success text takes the new name, empty
    // after a deletion, and the field's cached items are cleared.
    if (mode < -1 || mode > 1)
        return false;
    const QString module = field.NomModule();
    const QString column = field.champ();
    const QString caption = field.Caption();
    const QString list = GetProperty(module, column, kDescripteur);
    const bool checkList = field.ctype() == ct_lscheck;
    QString error;
    QString made;
    if (mode == 1) {
        made = askDescriptor(QStringLiteral("Nouveau descripteur pour le champ ") + quotedName(caption)
                                 + QStringLiteral(" ?"),
                             caption, text);
        if (made.isEmpty())
            return false;
        if (DescriptorListHolds(list, made)) {
            desktop::MsgBox(duplicateMessage(QStringLiteral("Ajout impossible"), made, caption),
                            desktop::vbOKOnly | desktop::vbCritical);
            return false;
        }
        // Only the property changes when adding. The new item is appended and the ends trimmed, so
        // an empty list gives the item alone: ";Bleu" becomes "Bleu".
        if (!SetProperty(module, column, kDescripteur, trimList(list + kSemicolon + made)))
            return false;
    } else if (mode == 0) {
        // A rename needs a list; the duplicate test runs on the list without old, so renaming
        // "bleu" to "Bleu" passes.
        if (list.isEmpty())
            return false;
        made = askDescriptor(QStringLiteral("Nouveau nom pour le descripteur ?"), caption, old);
        if (made.isEmpty())
            return false;
        // The descriptor being renamed may take its own name in other letters.
        if (DescriptorListHolds(ReplaceDescriptorItem(list, old, QString()), made)) {
            desktop::MsgBox(duplicateMessage(QStringLiteral("Modification impossible"), made, caption),
                            desktop::vbOKOnly | desktop::vbCritical);
            return false;
        }
        if (!ReplaceCheckDescripteur(module, column, old, made, checkList, ReplaceDescriptorItem(list, old, made),
                                     error)) {
            showError(error);
            return false;
        }
    } else {
        if (!CanDeleteDescripteur(field, old))
            return false;
        // With an empty list no property is written and only the records are rewritten.
        const std::optional<QString> rest =
            list.isEmpty() ? std::nullopt : std::optional<QString>(ReplaceDescriptorItem(list, old, QString()));
        if (!ReplaceCheckDescripteur(module, column, old, QString(), checkList, rest, error)) {
            showError(error);
            return false;
        }
    }
    text = made;
    field.ChpEdition()->LsArray = Variant();
    field.ChpEdition()->SQLlsItems.clear();
    return true;
}

} // namespace registry
