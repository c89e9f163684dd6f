#include "mainwindow/program_wiring.h"

#include "session/base_context.h"

ProgramWiring::ProgramWiring()
{
    // The context installs the registry's record services as it is made.
    BaseContext::current();
}
