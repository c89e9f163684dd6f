// A shared library that exports the plug-in entry point's name as a variable, not a function.
#include <QtGlobal>

extern "C" Q_DECL_EXPORT const char ombrel_plugin_descriptor[] = "not code";
