#include "registry/field_expressions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "editing/value_text.h"
#include "platform/db/jet_quote.h"
#include "registry/host_services.h"
#include "registry/module.h"
#include "registry/module_names.h"
#include "registry/registry_accessors.h"
#include "registry/registry_log.h"

namespace {

const QString kJoin = QStringLiteral(" LEFT JOIN ");

// The display format written after "/": the whole number the text begins with.
qint16 formatNumber(const QString& text)
{
    const double number = editing::RoundHalfEven(editing::LeadingNumber(text), 0);
    return qint16(std::clamp(number, double(std::numeric_limits<qint16>::min()),
                             double(std::numeric_limits<qint16>::max())));
}

// The identifier that a link column holds; 0 when the value is no positive number.
qint32 linkedIdentifier(const Variant& value)
{
    bool ok = false;
    const double number = value.isNull() ? 0.0 : value.toDouble(&ok);
    if (!ok || !(number > 0))
        return 0;
    return qint32(std::min(editing::RoundHalfEven(number, 0), double(std::numeric_limits<qint32>::max())));
}

// The value behind one reference for the record `id`, as its field shows it in the
// reference's format; empty when the walk finds no value.
QString referenceValue(registry::FieldPathResolver& tree, const FieldRef& ref, qint32 id)
{
    const QStringList items = tree.PermanentFieldName(ref.Path).split(QLatin1Char('.'));
    // A module alone names the record itself.
    if (items.size() < 2)
        return QStringLiteral("ID") + QString::number(id);

    QString path = items.first();
    std::shared_ptr<Cl_Edition> node = tree.ClasseFromPath(path);
    qint32 current = id;
    Variant read;
    for (qsizetype i = 1; i < items.size() && node; ++i) {
        const registry::Module module(node->NomBase());
        read = module.seek(current) ? module.value(items.at(i)) : Variant::null();
        path += QLatin1Char('.') + items.at(i);
        node = tree.ClasseFromPath(path);
        if (i == items.size() - 1)
            break;
        // Each column before the last links to the next module's record.
        current = linkedIdentifier(read);
        if (current == 0)
            node = nullptr;
    }
    if (!node)
        return QString();
    node->setIDIndividu(1);
    node->ChpEdition()->setValue(Variant::null());
    node->ChpEdition()->setValue(read.isNull() ? Variant(QString()) : read);
    node->idformat = ref.Format;
    if (node->value().isNull())
        return QString();
    return editing::ValueText(node->FormatedValue());
}

// The substituted text cut into the pieces that groups are read from. Braces count only
// in the expression's own text; a value is one piece whatever it holds.
struct Piece
{
    enum Kind { Text, Value, Open, Close };
    Kind kind;
    QString text;
};

QList<Piece> piecesOf(const SubstitutedExpression& expression)
{
    QList<Piece> pieces;
    const QString& text = expression.Text;
    auto addLiteral = [&](qsizetype from, qsizetype to) {
        QString run;
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (c == u'{' || c == u'}') {
                if (!run.isEmpty())
                    pieces.append({Piece::Text, std::exchange(run, QString())});
                pieces.append({c == u'{' ? Piece::Open : Piece::Close, QString(c)});
            } else {
                run += c;
            }
        }
        if (!run.isEmpty())
            pieces.append({Piece::Text, run});
    };
    qsizetype position = 0;
    for (const SubstitutedExpression::Value& value : expression.Values) {
        const qsizetype start = std::clamp<qsizetype>(value.Start, position, text.size());
        const qsizetype end = std::clamp<qsizetype>(start + value.Length, start, text.size());
        addLiteral(position, start);
        pieces.append({Piece::Value, text.mid(start, end - start)});
        position = end;
    }
    addLiteral(position, text.size());
    return pieces;
}

// Reads the pieces from `at` up to the "}" that closes the group being read (or to the
// end), judging every nested group on the way. `closed` tells whether the "}" was found,
// `holdsEmpty` whether a value directly inside is empty.
QString readGroup(const QList<Piece>& pieces, qsizetype& at, bool inGroup, bool& closed, bool& holdsEmpty)
{
    QString out;
    closed = false;
    holdsEmpty = false;
    while (at < pieces.size()) {
        const Piece& piece = pieces.at(at++);
        switch (piece.kind) {
        case Piece::Open: {
            bool nestedClosed = false;
            bool nestedEmpty = false;
            const QString nested = readGroup(pieces, at, true, nestedClosed, nestedEmpty);
            if (!nestedClosed)
                out += QLatin1Char('{') + nested; // never closed: the brace stays
            else if (!nestedEmpty)
                out += nested;
            break;
        }
        case Piece::Close:
            if (inGroup) {
                closed = true;
                return out;
            }
            out += piece.text; // a "}" that closes nothing is text
            break;
        case Piece::Value:
            if (piece.text.isEmpty())
                holdsEmpty = true;
            out += piece.text;
            break;
        case Piece::Text:
            out += piece.text;
            break;
        }
    }
    return out;
}

} // namespace

registry::FieldPathResolver* MainFieldTree()
{
    return registry::fieldPathResolver();
}

QList<FieldRef> ParseFieldRefs(const QString& expression)
{
    QList<FieldRef> refs;
    registry::FieldPathResolver* tree = MainFieldTree();
    if (!tree)
        return refs;
    qsizetype at = 0;
    while ((at = expression.indexOf(QLatin1Char('['), at)) >= 0) {
        const qsizetype start = at;
        qsizetype end = expression.indexOf(QLatin1Char(']'), start + 1);
        if (end < 0)
            end = expression.size();
        const QString inside = expression.mid(start + 1, end - start - 1);
        const QString path = ListItem(inside, 1, QStringLiteral("/"));
        // Without a "/" there is no format, whatever the path begins with.
        const qint16 format = inside.contains(QLatin1Char('/')) ? formatNumber(ListItem(inside, 2, QStringLiteral("/"))) : 0;
        if (!path.isEmpty() && tree->ClasseFromPath(path))
            refs.append(FieldRef{path, format, start, qMin(end + 1, expression.size()) - start});
        at = end + 1;
    }
    return refs;
}

SubstitutedExpression SubstituteFieldValues(const QString& expression, qint32 id)
{
    SubstitutedExpression out;
    registry::FieldPathResolver* tree = MainFieldTree();
    const QList<FieldRef> refs = ParseFieldRefs(expression);
    qsizetype position = 0;
    for (const FieldRef& ref : refs) {
        out.Text += expression.mid(position, ref.Start - position);
        const QString value = tree ? referenceValue(*tree, ref, id) : QString();
        out.Values.append({out.Text.size(), value.size()});
        out.Text += value;
        position = ref.Start + ref.Length;
    }
    out.Text += expression.mid(position);
    return out;
}

QString DropEmptyGroups(const SubstitutedExpression& expression)
{
    const QList<Piece> pieces = piecesOf(expression);
    qsizetype at = 0;
    bool closed = false;
    bool holdsEmpty = false;
    // At the top level an empty value simply shows nothing.
    return readGroup(pieces, at, false, closed, holdsEmpty);
}

QString ResolveFieldExpression(const QString& module, qint32 id, const QString& expression)
{
    QString text = expression.isEmpty() ? ModuleChampsLabel(module) : expression;
    const int level = NestingLevel(text, '{', '}');
    if (level < 0)
        text.prepend(QString(-level, QLatin1Char('{')));
    else if (level > 0)
        text.append(QString(level, QLatin1Char('}')));
    return DropEmptyGroups(SubstituteFieldValues(text, id));
}

QString SharedNameColumn(TypeChamp type)
{
    switch (type) {
    case ct_lsbotanistes:
        return QStringLiteral(".Collecteur");
    case ct_lslocalites:
        return QStringLiteral(".Nom Entier");
    case ct_lstaxons:
        return QStringLiteral(".Nom Complet");
    default:
        return QString();
    }
}

QString RecordLabelExpression(const QString& module)
{
    const QString own = ModuleChampsLabel(module);
    const QString bare = QLatin1Char('[') + module + QLatin1Char(']');
    if (own != bare)
        return own;
    // A record that only points into a shared model, as an identification points to its
    // taxon, is best known by the name it points to.
    if (const std::shared_ptr<Cl_Editions> fields = ModuleTabEdition(module)) {
        for (int i = 0; i < fields->Count(); ++i) {
            const std::shared_ptr<Cl_Edition> field = fields->Item(i);
            const QString name = field ? SharedNameColumn(field->ctype()) : QString();
            if (!name.isEmpty())
                return QLatin1Char('[') + module + QLatin1Char('.') + field->champ() + name + QLatin1Char(']');
        }
    }
    return bare;
}

QString SQLModuleSelect(const QString& module, const QString& expression)
{
    const QString text = expression.isEmpty() ? ModuleChampsLabel(module) : expression;
    const QList<FieldRef> refs = ParseFieldRefs(text);
    QString joins = QStringLiteral(" ");
    QString columns;
    if (registry::FieldPathResolver* tree = MainFieldTree()) {
        tree->setNomModule(module);
        for (const FieldRef& ref : refs) {
            joins += tree->TablesJoin(ref.Path, 0) + QLatin1Char(' ');
            const QString column = tree->ChampsFromPath(ref.Path, 0);
            // A path with no column of its own adds nothing to the list.
            if (!column.trimmed().isEmpty())
                columns += column + QLatin1Char(';');
        }
        tree->setNomModule(registry::kIndividus);
    }
    return passOverValue(lcRegistry, QStringLiteral("select of module ") + module,
                         [&] {
                             const QString table = db::bracketJetName(module);
                             const QString key = table + QLatin1Char('.') + db::bracketJetName(QStringLiteral("ID ") + module)
                                                 + QStringLiteral(" AS ") + db::bracketJetName(QStringLiteral("_ID ") + module);
                             // Each join piece once; the first item is what stood before the first join.
                             const QString pieces = ListDistinct(joins, kJoin);
                             const int joinCount = qMax(0, ListCount(pieces, kJoin) - 1);
                             const QString from = QStringLiteral(" FROM ") + QString(joinCount, QLatin1Char('('))
                                                  + (table + QLatin1Char(' ') + pieces.trimmed()).trimmed();
                             columns = ListDistinct(TrimChar(columns, QStringLiteral(";")), QStringLiteral(";"));
                             if (columns.isEmpty())
                                 return QStringLiteral("SELECT ") + key + from + QLatin1Char('\r');
                             columns.replace(QLatin1Char(';'), QLatin1Char(','));
                             return QStringLiteral("SELECT ") + columns + QStringLiteral(", ") + key + QLatin1Char(' ')
                                    + from + QLatin1Char('\r');
                         })
        .value_or(QString());
}

QString SQLFieldPath(const QString& module, const QString& expression, bool permanent)
{
    QString text = TrimChar(expression, QString());
    if (text.isEmpty())
        text = ModuleChampsLabel(module);
    registry::FieldPathResolver* tree = MainFieldTree();
    const QList<FieldRef> refs = ParseFieldRefs(text);
    for (auto ref = refs.crbegin(); tree && ref != refs.crend(); ++ref) {
        const QString path = permanent ? tree->PermanentFieldName(ref->Path) : tree->PathFromKey(ref->Path);
        text.replace(ref->Start, ref->Length, QLatin1Char('[') + path + QLatin1Char(']'));
    }
    return text;
}
