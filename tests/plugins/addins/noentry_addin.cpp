// A shared library that exports something, but not the plug-in entry point.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT int ombrel_something_else()
{
    return 42;
}
