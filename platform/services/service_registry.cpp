/*
 * Keeps a process-wide list of every constructed slot: each SlotBase adds itself when built and
 * removes itself when destroyed, and declaredSlots() copies each listed slot's name and filled
 * state.
 */
#include "platform/services/service_registry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServices, "ombrel.services")

namespace services {

namespace {

QList<const SlotBase*>& filed()
{
    // A function-local static, so the list exists before any slot filed at load time appends to
    // it.
    static QList<const SlotBase*> all;
    return all;
}

} // namespace

SlotBase::SlotBase(const char* name) : m_name(name)
{
    filed().append(this);
}

SlotBase::~SlotBase()
{
    filed().removeOne(this);
}

QString SlotBase::name() const
{
    return QString::fromUtf8(m_name);
}

void SlotBase::reportMiss() const
{
    if (m_missReported)
        return;
    m_missReported = true;
    qCWarning(lcServices) << "no" << name() << "installed";
}

QList<SlotState> declaredSlots()
{
    QList<SlotState> states;
    for (const SlotBase* slot : filed())
        states.append({slot->name(), slot->filled()});
    return states;
}

} // namespace services
