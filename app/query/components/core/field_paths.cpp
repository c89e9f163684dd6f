/*
 * Builds the tree of modules and fields that a query resolves its references against, and turns a
 * node of it into Jet SQL. LoadStructure clears every piece of state and makes one root per
 * module; LoadStructureNode then asks the tab source (RegistryDefinitionTab unless setTabSource
 * replaced it) for each field's children, adds pseudo-fields under links, records the tab under
 * the field's key and recurses. The lookups (NodeFromPath, ClasseFromPath, Root, Tab) map any
 * reference onto that tree. table, champsOf and TablesJoin then walk a node's parents to build
 * names, expressions and LEFT JOIN pieces, and CountModuleSQL keeps a saved count query in the
 * main database. FieldPathsResolver only forwards the registry's calls to one FieldPaths, so a
 * lookup answers only after LoadStructure has run.
 */
#include "query/components/core/field_paths.h"

#include <QRegularExpression>

#include "collectors/collector_model.h"
#include "localities/locality_model.h"
#include "registry/module_names.h"
#include "taxonomy/taxon_model.h"
#include "common/list_helpers.h"
#include "common/pass_over.h"
#include "common/text_helpers.h"
#include "editing/field.h"
#include "editing/fields.h"
#include "platform/db/database.h"
#include "platform/db/jet_quote.h"
#include "query/components/core/field_paths_log.h"
#include "registry/host_services.h"
#include "registry/module_registry.h"
#include "registry/registry_accessors.h"
#include "session/base_context.h"
#include "session/shared_models.h"

namespace query {
namespace {

using registry::kIndividus;
// Column names of the rank and validity pseudo-columns; champsOf swaps them for kRankExpression or
// kValidExpression, with kBaseMark replaced by the node's table or alias.
const QString kRankColumn = QStringLiteral("@@RANGTAXON@@");
const QString kValidColumn = QStringLiteral("@@TAXONVALID@@");
const QString kBaseMark = QStringLiteral("[@@BASEOB@@]");
// Separates table and alias in table(node, 2); TablesJoin splits the joined text on it again to
// get both names back.
const QString kAs = QStringLiteral(" AS ");

// The rank of a taxon and whether it is valid, read from the taxon row at kBaseMark.
const QString kRankExpression = QStringLiteral(
    "IIf([@@BASEOB@@].[ID Genre] Is Null,'Famille',IIf([@@BASEOB@@].[ID Espèce] Is Null,'Genre',"
    "IIf([@@BASEOB@@].[ID Infra] Is Null,'Espèce','Taxon Infra')))");
const QString kValidExpression = QStringLiteral("ISNULL([@@BASEOB@@].[ID Valid])");

// The pseudo-fields that follow the fields of a module: caption, type, column, and
// whether the individuals' own module leaves them out.
struct PseudoField
{
    const char* caption;
    TypeChamp type;
    const char* column;
    bool notForIndividuals;
};

// Appended in this order after the fields of a link tab; the two marked true are skipped when the
// link's module is the first registry slot's.
constexpr PseudoField kPseudoFields[] = {
    {"IDParent", ct_texte, "KeyParent", true},
    {"Compte", ct_long, kCountColumn, true},
    {"Date Création", ct_date, "DateCreate", false},
    {"Date Modification", ct_date, "DateModify", false},
    {"Verrou", ct_boolean, "Locked", false},
};

// The number a node key starts with, in plain decimal ("12-key" gives "12").
QString keyNumber(const QString& key)
{
    // toLongLong drops leading zeros, so "007-key" gives "7"; a key with no leading digit, or a
    // run too long for a 64-bit number, gives "0".
    qsizetype digits = 0;
    while (digits < key.size() && key.at(digits).isDigit())
        ++digits;
    return QString::number(key.left(digits).toLongLong());
}

// A table name as a statement names it outside brackets: a plain word as it is, any
// other name (a blank, a hyphen, a quote...) bracketed, so that it stays one name.
QString sqlTableName(const QString& name)
{
    // Built once; with Unicode properties an accented name such as "Espèces" counts as a plain
    // word and stays unbracketed.
    static const QRegularExpression plainWord(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    if (plainWord.match(name).hasMatch())
        return name;
    // When bracketJetName gives no value, passOverValue yields none and the name becomes an empty
    // text.
    return passOverValue(lcFieldPaths, QStringLiteral("table name ") + name, [&] { return db::bracketJetName(name); })
        .value_or(QString());
}

// The definition of a table that the tree keeps: a copy, so that the tree's keys and
// flags are its own.
std::shared_ptr<Cl_Edition> definitionCopy(const Cl_Edition& source)
{
    auto copy = std::make_shared<Cl_Edition>();
    copy->setChpEdition(std::make_shared<ChampEdition>(*source.ChpEdition()));
    // The copy starts without a value and unchanged, so a value held in the registry's definition
    // does not reach the tree.
    copy->ChpEdition()->setValue(Variant::null());
    copy->ChpEdition()->Changed = false;
    return copy;
}

// Null when the registry has no tab for the module or an empty one, which leaves the node a leaf;
// otherwise a new tab holding copies, named after the module.
std::shared_ptr<Cl_Editions> moduleDefinitions(const QString& module)
{
    const std::shared_ptr<Cl_Editions> defined = ModuleTabEdition(module);
    if (!defined || defined->Count() == 0)
        return nullptr;
    auto tab = std::make_shared<Cl_Editions>();
    tab->ModeEdit = 2;
    tab->NomModule = module;
    for (const Cl_Editions::Field& field : defined->items())
        tab->AppendItem(definitionCopy(*field));
    return tab;
}

// The entry tab of a shared table (collectors, localities, taxa) as a list of definitions.
// The tab names the field's own module while it is filled: the taxa then add their rank
// and validity rows for a field of another module.
template <typename Model>
std::shared_ptr<Cl_Editions> entryDefinitions(Model& (SharedModels::*model)() const, const Cl_Edition& field)
{
    // Without shared models the field gets no tab and stays a leaf.
    SharedModels* models = BaseContext::current().sharedModels();
    if (!models)
        return nullptr;
    Model& shared = (models->*model)();
    auto tab = std::make_shared<Cl_Editions>();
    tab->ModeEdit = 2;
    tab->NomModule = field.NomModule();
    shared.FillTabEdit(*tab);
    // After the fill, the tab and every field in it take the shared table's name instead of the
    // field's module.
    tab->NomModule = shared.TableName();
    for (const Cl_Editions::Field& field : tab->items())
        field->setNomModule(tab->NomModule);
    // An empty fill gives null, as moduleDefinitions does, so no tab is recorded.
    return tab->Count() > 0 ? tab : nullptr;
}

} // namespace

std::shared_ptr<Cl_Editions> RegistryDefinitionTab(Cl_Edition& field)
{
    // Roots are made as link fields, so a root and a link both get the registry definitions of
    // their NomModule.
    switch (field.ctype()) {
    case ct_lsliens:
        return moduleDefinitions(field.NomModule());
    case ct_lsbotanistes:
        return entryDefinitions(&SharedModels::SharedCollecteur, field);
    case ct_lslocalites:
        return entryDefinitions(&SharedModels::SharedLocalite, field);
    case ct_lstaxons:
        return entryDefinitions(&SharedModels::SharedTaxon, field);
    // Unlike the nulls above, this empty tab is still recorded by LoadStructureNode under the
    // field's key, with no children.
    default:
        // Nothing below: an empty tab.
        return std::make_shared<Cl_Editions>();
    }
}

FieldPaths::FieldPaths() : m_source(RegistryDefinitionTab) {}

FieldPaths::~FieldPaths() = default;

// Takes effect at the next LoadStructure; a tree already loaded is kept as it is.
void FieldPaths::setTabSource(DefinitionTabSource source)
{
    m_source = std::move(source);
}

void FieldPaths::LoadStructure(const QString& NomModule, bool RestrictedtoModule, int ExcludeType, bool IncludeIndividu)
{
    // Everything from the previous load goes, so keys of that load no longer resolve.
    m_nodes.clear();
    m_byKey.clear();
    m_roots.clear();
    m_rootByName.clear();
    m_tabOrder.clear();
    m_tabs.clear();
    m_nomModule = NomModule;
    if (NomModule.compare(kIndividus, Qt::CaseInsensitive) == 0)
        IncludeIndividu = false;

    QStringList names;
    if (!RestrictedtoModule) {
        // Every registry slot in order; a module named twice gets two roots, but only the first is
        // kept for Root.
        for (const AddinInfo& slot : TabAddins)
            names.append(slot.NomModule);
    } else if (IncludeIndividu) {
        names = {kIndividus, NomModule};
    } else {
        names = {NomModule};
    }

    for (const QString& name : names) {
        auto root = std::make_shared<Cl_Edition>();
        root->setCtype(ct_lsliens);
        root->setNomModule(name);
        root->setCaption(name);
        // The root's key column; PermanentFieldName puts the module's name in place of it.
        root->setChamp(QStringLiteral("ID ") + name);
        root->setMenuFlags(root->MenuFlags() | kTreeDefinitionFlag);
        const int node = addNode(-1, root, name, name);
        const QString folded = name.toCaseFolded();
        if (!m_rootByName.contains(folded)) {
            m_rootByName.insert(folded, m_roots.size());
            m_roots.append(root);
        }
        // The root's own module starts the way down, so a field linking straight back to it stays
        // a leaf.
        QStringList tables = {name};
        LoadStructureNode(node, ExcludeType, tables);
    }
}

int FieldPaths::addNode(int parent, const std::shared_ptr<Cl_Edition>& field, const QString& text, const QString& imageKey)
{
    // A node's position is its index in m_nodes; children are appended in loading order, after
    // their parent.
    const int position = int(m_nodes.size());
    m_nodes.push_back(Node{field->key(), text, imageKey, field, parent, {}});
    // A key met again overwrites the entry, so NodeOfKey gives the last node holding that key.
    m_byKey.insert(field->key(), position);
    if (parent >= 0)
        m_nodes[std::size_t(parent)].children.push_back(position);
    return position;
}

void FieldPaths::LoadStructureNode(int node, int ExcludeType, QStringList& tables)
{
    // A copy of the pointer rather than a reference: addNode below grows m_nodes and may move its
    // elements.
    const std::shared_ptr<Cl_Edition> field = m_nodes[std::size_t(node)].field;
    if (!field)
        return;
    // Every field visited is flagged, even one whose source gives nothing below it.
    field->setMenuFlags(field->MenuFlags() | kTreeDefinitionFlag);
    // No source or a null tab leaves the node a leaf and records no tab.
    const std::shared_ptr<Cl_Editions> tab = m_source ? m_source(*field) : nullptr;
    if (!tab)
        return;

    if (field->ctype() == ct_lsliens) {
        // The individuals' module is taken as the first slot's, compared with letter case; with no
        // slots none is left out.
        const QString individuals = TabAddins.empty() ? QString() : TabAddins.front().NomModule;
        for (const PseudoField& pseudo : kPseudoFields) {
            if (pseudo.notForIndividuals && field->NomModule() == individuals)
                continue;
            tab->Add(QString::fromUtf8(pseudo.caption), pseudo.type, Variant::missing(), QString(),
                     QString::fromUtf8(pseudo.column), true);
        }
        // Each pseudo-field is found again by its column and given the link's module, so "Compte"
        // counts that module in champsOf and TablesJoin.
        for (const PseudoField& pseudo : kPseudoFields) {
            if (const Cl_Editions::Field added = tab->Item(QString::fromUtf8(pseudo.column)))
                added->setNomModule(field->NomModule());
        }
    }

    // A key recorded twice keeps its first tab; m_tabOrder fixes the order LsChampsType walks.
    if (!m_tabs.contains(field->key())) {
        m_tabs.insert(field->key(), tab);
        m_tabOrder.append(field->key());
    }

    for (const Cl_Editions::Field& item : tab->items()) {
        // Every item gets a node, even one that is not expanded below.
        const int child = addNode(node, item, item->Caption(), item->IconName());
        // Only this level sees ExcludeType; deeper calls pass -1.
        if (item->ctype() == ExcludeType)
            continue;
        // The table below the field; one already on the way from the root is not entered again.
        QString table;
        if (item->ctype() == ct_lsliens)
            table = item->NomModule();
        else if (item->ctype() == ct_lsbotanistes || item->ctype() == ct_lslocalites || item->ctype() == ct_lstaxons)
            table = item->NomBase();
        // Example: from root "Individus" a link to "Déterminations" pushes that name; inside it a
        // link to "Individus" is found and stays a leaf. A field of another type pushes an empty
        // name and is still entered.
        if (!table.isEmpty() && tables.contains(table, Qt::CaseInsensitive))
            continue;
        tables.append(table);
        LoadStructureNode(child, -1, tables);
        // Pops this field's table so its siblings see only the way from the root.
        tables.removeLast();
    }
}

int FieldPaths::NodeOfKey(const QString& key) const
{
    return m_byKey.value(key, -1);
}

QString FieldPaths::DisplayPath(int node) const
{
    QStringList texts;
    // Climbs parents to the root; a node outside the tree gives an empty text.
    for (int at = node; at >= 0 && at < Count(); at = m_nodes[std::size_t(at)].parent)
        texts.prepend(m_nodes[std::size_t(at)].text);
    return texts.join(QLatin1Char('.'));
}

int FieldPaths::NodeFromPath(QString& path) const
{
    const QString copy = path;
    path = StripBrackets(path);
    // First tries the text as a node key, brackets included.
    int node = NodeOfKey(copy);
    if (node < 0) {
        // A name is looked up as written before its brackets go: a field of a base written
        // elsewhere may hold one in its column or caption.
        std::shared_ptr<Cl_Edition> field = ClasseFromPath(copy);
        if (!field)
            field = ClasseFromPath(path);
        if (field)
            node = NodeOfKey(field->key());
    }
    // Example: "[Individus].[Taxon courant]" names no root as written, then resolves as
    // "Individus.Taxon courant", which the argument becomes.
    if (node >= 0)
        path = DisplayPath(node);
    return node;
}

std::shared_ptr<Cl_Edition> FieldPaths::Root(const QString& module) const
{
    // Module names are compared case-folded, as LoadStructure stored them.
    const auto it = m_rootByName.constFind(module.toCaseFolded());
    return it == m_rootByName.cend() ? nullptr : m_roots.at(*it);
}

std::shared_ptr<Cl_Editions> FieldPaths::Tab(const QString& key) const
{
    return m_tabs.value(key);
}

std::shared_ptr<Cl_Edition> FieldPaths::ClasseFromPath(const QString& path) const
{
    if (const int node = NodeOfKey(path); node >= 0) {
        const Node& found = m_nodes[std::size_t(node)];
        // A root's definition comes from m_roots by its text; a field's from the tab recorded
        // under its parent's key.
        if (found.parent < 0)
            return Root(found.text);
        const std::shared_ptr<Cl_Editions> tab = Tab(m_nodes[std::size_t(found.parent)].key);
        return tab ? tab->Item(found.key) : nullptr;
    }
    QStringList elements = path.split(QLatin1Char('.'));
    // A module's key column alone names the module.
    if (elements.size() == 1 && elements.first().startsWith(QLatin1String("ID ")))
        elements.first() = elements.first().mid(3).trimmed();
    QString previous = elements.first();
    std::shared_ptr<Cl_Edition> found;
    // Each element is first tried as a root name, so a root name anywhere in the path restarts the
    // walk there; otherwise it is looked up in the tab of the previous element's key.
    for (const QString& element : std::as_const(elements)) {
        found = Root(element);
        if (!found) {
            const std::shared_ptr<Cl_Editions> tab = Tab(previous);
            found = tab ? tab->Item(element) : nullptr;
        }
        if (!found)
            return nullptr;
        previous = found->key();
    }
    return found;
}

QString FieldPaths::PathFromKey(const QString& path) const
{
    QString display = path;
    // Resolves a copy so the caller's text is untouched; empty when no node matches.
    return NodeFromPath(display) >= 0 ? display : QString();
}

QString FieldPaths::KeyFromPath(const QString& path) const
{
    // The text goes to ClasseFromPath as written, brackets and all.
    const std::shared_ptr<Cl_Edition> field = ClasseFromPath(path);
    return field ? field->key() : QString();
}

QString FieldPaths::PermanentFieldName(const QString& path) const
{
    QString display = path;
    const int node = NodeFromPath(display);
    if (node < 0)
        return QString();
    int root = node;
    QStringList columns;
    // Collects columns from the node upward and stops at the first node without one.
    for (int at = node; at >= 0; at = m_nodes[std::size_t(at)].parent) {
        root = at;
        const std::shared_ptr<Cl_Edition>& field = m_nodes[std::size_t(at)].field;
        const QString column = field ? field->champ() : QString();
        if (column.isEmpty())
            break;
        columns.prepend(column);
    }
    // The walk may have stopped early, so the true root is found by climbing the rest.
    while (m_nodes[std::size_t(root)].parent >= 0)
        root = m_nodes[std::size_t(root)].parent;
    if (columns.isEmpty())
        return QString();
    // The root's own column ("ID " and the module) gives way to the module's name.
    columns.first() = m_nodes[std::size_t(root)].text;
    return TrimChar(columns.join(QLatin1Char('.')), QStringLiteral("."));
}

QString FieldPaths::LsChampsType(int ctype, const QString& ChampName) const
{
    QStringList paths;
    for (const QString& key : m_tabOrder) {
        // Every key in m_tabOrder has a non-null tab, since LoadStructureNode records only those.
        for (const Cl_Editions::Field& item : m_tabs.value(key)->items()) {
            if (item->ctype() != ctype || (!ChampName.isEmpty() && item->champ() != ChampName))
                continue;
            paths.append(PathFromKey(item->key()));
        }
    }
    // Items with no path add empty entries; only the separators left at the ends are trimmed.
    return TrimChar(paths.join(QLatin1Char(';')), QStringLiteral(";"));
}

QString FieldPaths::Table(const QString& path, int TTable) const
{
    QString display = path;
    const int node = NodeFromPath(display);
    return node < 0 ? QString() : table(node, TTable);
}

QString FieldPaths::table(int node, int TTable) const
{
    const int parent = m_nodes[std::size_t(node)].parent;
    QString name;
    if (parent >= 0) {
        const std::shared_ptr<Cl_Edition>& field = m_nodes[std::size_t(parent)].field;
        if (!field)
            return QString();
        name = field->NomBase();
    } else {
        // A root is named by its own text and is never aliased.
        name = DisplayPath(node);
    }
    // Below a node that is not a root, its table is read under the node's alias.
    const bool aliased = parent >= 0 && m_nodes[std::size_t(parent)].parent >= 0;
    // Example: a node whose parent's key is "12-key", with parent table "Taxons", below a non-root
    // gives "[Taxons12]"; TTable 2 gives "[Taxons] AS [Taxons12]", 3 gives "[Taxons12].[ID
    // Taxons]".
    const QString alias = aliased ? QLatin1Char('[') + name + keyNumber(m_nodes[std::size_t(parent)].key) + QLatin1Char(']')
                                  : QString();
    const QString keyColumn = QStringLiteral("[ID ") + name + QLatin1Char(']');
    if (TTable == 3)
        return aliased ? alias + QLatin1Char('.') + keyColumn : keyColumn;
    const QString plain = QLatin1Char('[') + name + QLatin1Char(']');
    if (TTable == 0 || !aliased)
        return plain;
    return TTable == 2 ? plain + kAs + alias : alias;
}

int FieldPaths::firstChild(int node) const
{
    const std::vector<int>& children = m_nodes[std::size_t(node)].children;
    // -1 for a leaf, which leaves callers on the node itself.
    return children.empty() ? -1 : children.front();
}

QString FieldPaths::ChampsFromPath(const QString& path, bool FieldBaseChild) const
{
    QString display = path;
    const int node = NodeFromPath(display);
    return node < 0 ? QString() : champsOf(node, FieldBaseChild);
}

QString FieldPaths::champsOf(int node, bool FieldBaseChild) const
{
    const std::shared_ptr<Cl_Edition>& field = m_nodes[std::size_t(node)].field;
    if (!field)
        return QString();
    QString champ = field->champ();
    int target = node;
    if (FieldBaseChild) {
        if (const int child = firstChild(node); child >= 0) {
            target = child;
            // Example: a link whose first child reads "[Taxons]" gives the column "ID Taxons",
            // read from the child's table or alias.
            champ = QStringLiteral("ID ") + StripBrackets(table(child, 0));
        }
    }
    // Names the saved count query's [N] column, the name CountModuleSQL gives; the module is the
    // field's, even under FieldBaseChild.
    if (champ == QLatin1String(kCountColumn))
        return QStringLiteral("[N_") + field->NomModule() + QStringLiteral("].[N]");
    if (champ == kRankColumn || champ == kValidColumn) {
        QString expression = champ == kRankColumn ? kRankExpression : kValidExpression;
        // The expression reads the taxon row under the target's table or alias.
        return expression.replace(kBaseMark, table(target, 1), Qt::CaseSensitive);
    }
    return table(target, 1) + QStringLiteral(".[") + champ + QLatin1Char(']');
}

QString FieldPaths::TablesJoin(const QString& path, bool FieldBaseChild) const
{
    QString display = path;
    int node = NodeFromPath(display);
    if (node < 0 || !m_nodes[std::size_t(node)].field)
        return QString();
    Cl_Edition& start = *m_nodes[std::size_t(node)].field;
    // A locality field with the operator "<" joins down to its first child, as FieldBaseChild
    // does.
    if (FieldBaseChild || (start.ctype() == ct_lslocalites && start.Operateur() == QLatin1String("<"))) {
        if (const int child = firstChild(node); child >= 0)
            node = child;
    }
    const std::shared_ptr<Cl_Edition> field = m_nodes[std::size_t(node)].field;
    if (!field)
        return QString();
    std::vector<int> chain;
    for (int at = node; at >= 0; at = m_nodes[std::size_t(at)].parent)
        chain.insert(chain.begin(), at);

    const QString base = sqlTableName(m_nomModule);
    // Joins a table or saved query to the base module on [ID Individus]; the closing ")" pairs
    // with a "(" the caller writes.
    const auto joinOnIndividual = [&](const QString& table) {
        const QString bracketed = QLatin1Char('[') + table + QLatin1Char(']');
        return QStringLiteral("LEFT JOIN ") + bracketed + QStringLiteral(" ON ") + base + QStringLiteral(".[ID Individus]=")
               + bracketed + QStringLiteral(".[ID Individus])");
    };
    if (field->champ() == QLatin1String(kCountColumn)) {
        const QString query = CountModuleSQL(field->NomModule());
        // The count query replaces every other join; an empty name gives no join.
        return query.isEmpty() ? QString() : joinOnIndividual(query);
    }

    QString joins;
    const QString& root = m_nodes[std::size_t(chain.front())].text;
    if (root.compare(m_nomModule, Qt::CaseInsensitive) != 0)
        joins = joinOnIndividual(root);
    // One join per step below the root. Example: chain root, link L (key "5-key", table T), field
    // F gives " LEFT JOIN [T] AS [T5] ON <L's expression>=[T5].[ID T])"; a field right below the
    // root gives no piece.
    for (std::size_t i = 1; i + 1 < chain.size(); ++i) {
        const QString joined = table(chain[i + 1], 2);
        const QString bare = StripBrackets(joined);
        const qsizetype as = bare.indexOf(kAs);
        const QString tableName = as < 0 ? bare : bare.left(as);
        const QString alias = as < 0 ? bare : bare.mid(as + kAs.size());
        joins += QStringLiteral(" LEFT JOIN ") + joined + QStringLiteral(" ON ") + champsOf(chain[i], false)
                 + QStringLiteral("=[") + alias + QStringLiteral("].[ID ") + tableName + QStringLiteral("])");
    }
    return joins.trimmed();
}

QString FieldPaths::CountQueryText(const QString& module)
{
    const QString table = sqlTableName(module);
    // The LEFT JOIN keeps individuals without records; Count ignores nulls, so their N is 0.
    return QStringLiteral("SELECT Individus.[ID Individus], Count(") + table + QStringLiteral(".[ID ") + module
           + QStringLiteral("]) AS [N] FROM Individus LEFT JOIN ") + table
           + QStringLiteral(" ON Individus.[ID Individus] = ") + table
           + QStringLiteral(".[ID Individus] GROUP BY Individus.[ID Individus]");
}

QString FieldPaths::CountModuleSQL(const QString& module) const
{
    const std::shared_ptr<db::Database> base = MainDB();
    // Without an open main database no query is made and the caller gets no join.
    if (!base)
        return QString();
    const QString name = QStringLiteral("N_") + module;
    const std::optional<db::QueryDef> existing =
        passOverValue(lcFieldPaths, QStringLiteral("count query ") + name, [&] { return base->FindQueryDef(name); })
            .value_or(std::nullopt);
    // A query that was made once is used as it stands.
    if (existing && existing->DateCreated().isValid() && existing->DateCreated().date().year() > 0)
        return name;
    // A query without a usable creation date is dropped and made again from CountQueryText.
    if (existing)
        passOver(lcFieldPaths, QStringLiteral("deleting count query ") + name, [&] { base->DeleteQueryDef(name); });
    const bool created = passOver(lcFieldPaths, QStringLiteral("creating count query ") + name,
                                  [&] { base->CreateQueryDef(name, CountQueryText(module)); });
    // A failed creation gives an empty name and so no join.
    if (!created)
        return QString();
    const std::optional<db::QueryDef> stored =
        passOverValue(lcFieldPaths, QStringLiteral("count query ") + name, [&] { return base->FindQueryDef(name); })
            .value_or(std::nullopt);
    // The name is returned only when the stored query reads back with SQL text.
    return stored && !stored->SQL().isEmpty() ? name : QString();
}

void FieldPathsResolver::LoadStructure(const QString& module, bool fromRegistry)
{
    // fromRegistry becomes the opposite of RestrictedtoModule; ExcludeType and IncludeIndividu
    // keep their defaults.
    m_paths.LoadStructure(module, !fromRegistry);
}

std::shared_ptr<Cl_Edition> FieldPathsResolver::ClasseFromPath(const QString& path)
{
    return m_paths.ClasseFromPath(path);
}

QString FieldPathsResolver::PermanentFieldName(const QString& path)
{
    return m_paths.PermanentFieldName(path);
}

QString FieldPathsResolver::PathFromKey(const QString& key)
{
    return m_paths.PathFromKey(key);
}

void FieldPathsResolver::setNomModule(const QString& module)
{
    m_paths.setNomModule(module);
}

QString FieldPathsResolver::TablesJoin(const QString& path, qint16 flag)
{
    // Any nonzero flag asks for the first child's table, as FieldBaseChild.
    return m_paths.TablesJoin(path, flag != 0);
}

QString FieldPathsResolver::ChampsFromPath(const QString& path, qint16 flag)
{
    return m_paths.ChampsFromPath(path, flag != 0);
}

QString FieldPathsResolver::LsChampsType(TypeChamp ctype, const QString& champ)
{
    // The type is compared as an int with each item's ctype().
    return m_paths.LsChampsType(int(ctype), champ);
}

} // namespace query
