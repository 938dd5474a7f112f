/*
 * The scripted modem's side of the demo's default run, shared with the
 * benchmark: a modem that is ready at once and answers the queries of the
 * AT initialisation and of the common requests ("OK" for everything else).
 */
#ifndef DEMO_DEMO_SCRIPT_H
#define DEMO_DEMO_SCRIPT_H

#include "scripted_modem.h"

namespace demo {

// Adds the answers to the modem's rules; call it before the library starts.
void AddDefaultScript(testkit::ScriptedModem &modem);

} // namespace demo

#endif
