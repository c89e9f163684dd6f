/*
 * Public recordset that forwards each member to its RecordsetCore. Close releases the core, after
 * which core() raises errObjectNotSet for every member. Only Close and Fields(position) add logic
 * of their own.
 */
#include "platform/db/recordset.h"

#include "platform/db/internal/engine_errors.h"
#include "platform/db/internal/recordset_core.h"

namespace db {

using detail::engineError;

Recordset::Recordset(std::unique_ptr<detail::RecordsetCore> core) : m_core(std::move(core)) {}

Recordset::~Recordset() = default;

// Every member reaches the core through here, so a closed recordset raises an error instead of
// dereferencing null.
detail::RecordsetCore& Recordset::core() const
{
    if (!m_core)
        throw engineError(errObjectNotSet);
    return *m_core;
}

int Recordset::Type() const { return core().type(); }
QString Recordset::Name() const { return core().name(); }
bool Recordset::Updatable() const { return core().updatable(); }
// Destroying the core detaches its fields, since RecordsetCore's destructor clears each field's
// recordset pointer. A second Close does nothing.
void Recordset::Close() { m_core.reset(); }

int Recordset::FieldCount() const { return int(core().fields().size()); }

// Valid positions run from 0 to FieldCount() - 1; any other position raises errItemNotFound.
Field& Recordset::Fields(int position) const
{
    const auto& fields = core().fields();
    if (position < 0 || position >= int(fields.size()))
        throw engineError(errItemNotFound);
    return *fields[size_t(position)];
}

// RecordsetCore::field prefers an exact name match before falling back to a case-insensitive one.
Field& Recordset::Fields(const QString& name) const { return core().field(name); }

bool Recordset::IsBOF() const { return core().bof(); }
bool Recordset::IsEOF() const { return core().eof(); }
void Recordset::MoveFirst() { core().moveFirst(); }
void Recordset::MoveLast() { core().moveLast(); }
void Recordset::MoveNext() { core().moveNext(); }
void Recordset::MovePrevious() { core().movePrevious(); }
int Recordset::RecordCount() const { return core().recordCount(); }
int Recordset::AbsolutePosition() const { return core().absolutePosition(); }
void Recordset::setAbsolutePosition(int position) { core().setAbsolutePosition(position); }
QList<QVariantList> Recordset::GetRows(int rows) { return core().getRows(rows); }
void Recordset::FindFirst(const QString& criteria) { core().findFirst(criteria); }
bool Recordset::NoMatch() const { return core().noMatch(); }
void Recordset::Requery() { core().requery(); }
QString Recordset::Index() const { return core().index(); }
void Recordset::setIndex(const QString& name) { core().setIndex(name); }
void Recordset::Seek(const QString& comparison, const QVariantList& keys) { core().seek(comparison, keys); }
void Recordset::AddNew() { core().addNew(); }
void Recordset::Edit() { core().edit(); }
void Recordset::Update() { core().update(); }
void Recordset::CancelUpdate() { core().cancelUpdate(); }
void Recordset::Delete() { core().remove(); }
int Recordset::EditMode() const { return core().editMode(); }
QByteArray Recordset::LastModified() const { return core().lastModified(); }
QByteArray Recordset::Bookmark() const { return core().bookmark(); }
void Recordset::setBookmark(const QByteArray& bookmark) { core().setBookmark(bookmark); }

} // namespace db
