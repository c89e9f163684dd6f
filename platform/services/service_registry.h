#pragma once

// The one registration point for what a lower floor calls and a higher floor provides:
// the services (name providers, message and file dialogs, the main tree...) and the
// windows that core code opens (record editor, query window, browsers...).
//
// An interface declares its slot in its header with OMBREL_DECLARE_SERVICE and defines
// it in one source file with OMBREL_DEFINE_SERVICE. The library that implements it
// installs it at start-up; tests install fakes with services::Installed, which puts
// back what was there when the test ends. A slot left empty answers null, and the first
// call that finds it empty is logged (category "ombrel.services"); every declared slot is
// listed by declaredSlots(), so that a test can find one that start-up left empty.

#include <QList>
#include <QString>

#if defined(OMBREL_SERVICES_LIBRARY)
#define OMBREL_SERVICES_EXPORT Q_DECL_EXPORT
#else
#define OMBREL_SERVICES_EXPORT Q_DECL_IMPORT
#endif

namespace services {

class OMBREL_SERVICES_EXPORT SlotBase
{
public:
    // Files the slot among the declared ones; name: "<folder>.<Interface>".
    explicit SlotBase(const char* name);
    virtual ~SlotBase();
    SlotBase(const SlotBase&) = delete;
    SlotBase& operator=(const SlotBase&) = delete;

    QString name() const;
    virtual bool filled() const = 0;

protected:
    // Logs the first call that found the slot empty.
    void reportMiss() const;

private:
    const char* m_name;
    mutable bool m_missReported = false;
};

template <typename Interface>
class Slot final : public SlotBase
{
public:
    using SlotBase::SlotBase;

    // The installed service; null (logged once) when none is.
    Interface* get() const
    {
        if (!m_service)
            reportMiss();
        return m_service;
    }
    // Installs the service (the caller keeps ownership); returns the one it replaces.
    Interface* install(Interface* service)
    {
        Interface* previous = m_service;
        m_service = service;
        return previous;
    }
    bool filled() const override { return m_service != nullptr; }

private:
    Interface* m_service = nullptr;
};

// The slot of an interface; defined by OMBREL_DEFINE_SERVICE only, so that a call on an
// interface that declares no slot fails to link.
template <typename Interface>
Slot<Interface>& slot();

template <typename Interface>
Interface* get()
{
    return slot<Interface>().get();
}

// Whether a service is installed, without logging a miss.
template <typename Interface>
bool isInstalled()
{
    return slot<Interface>().filled();
}

template <typename Interface>
Interface* install(Interface* service)
{
    return slot<Interface>().install(service);
}

// Empties the slot when it still holds this service (an owner going away).
template <typename Interface>
void uninstall(Interface* service)
{
    Slot<Interface>& own = slot<Interface>();
    if (own.filled() && own.get() == service)
        own.install(nullptr);
}

// Installs a service for as long as it lives, then puts back the one it replaced.
template <typename Interface>
class Installed
{
public:
    explicit Installed(Interface* service) : m_previous(install<Interface>(service)) {}
    ~Installed() { install<Interface>(m_previous); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Interface* m_previous;
};

struct SlotState
{
    QString name;
    bool filled = false;
};

// Every slot that the program's libraries declare, in the order they were filed.
OMBREL_SERVICES_EXPORT QList<SlotState> declaredSlots();

} // namespace services

// In the interface's header, at global scope; export is the library's export macro (or
// nothing for a static library).
#define OMBREL_DECLARE_SERVICE(Interface, export)                                                                 \
    namespace services {                                                                                           \
    template <>                                                                                                    \
    export Slot<Interface>& slot<Interface>();                                                                     \
    }

#define OMBREL_SERVICE_CONCAT2(a, b) a##b
#define OMBREL_SERVICE_CONCAT(a, b) OMBREL_SERVICE_CONCAT2(a, b)

// In one source file of the interface's library, at global scope. The slot is filed at
// load time, so that declaredSlots() lists it even while nothing installed it. The filing's
// name is numbered by the compiler's counter, which stays unique where files are compiled
// in one batch.
#define OMBREL_DEFINE_SERVICE(Interface, name)                                                                     \
    namespace services {                                                                                           \
    template <>                                                                                                    \
    Slot<Interface>& slot<Interface>()                                                                             \
    {                                                                                                              \
        static Slot<Interface> own(name);                                                                          \
        return own;                                                                                                \
    }                                                                                                              \
    }                                                                                                              \
    namespace {                                                                                                    \
    [[maybe_unused]] const bool OMBREL_SERVICE_CONCAT(serviceFiled, __COUNTER__) = (services::slot<Interface>(), true); \
    }
