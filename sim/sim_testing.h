// Test hooks of the SIM code: facts that the card reports, set without
// the report that normally carries them.
#ifndef OSTREL_SIM_TESTING_H
#define OSTREL_SIM_TESTING_H

extern "C" {
/* The calling modem's ICCID, as a "^USIMICCID:" report would store it (at most 20 digits). */
void SetIccidForTest(const char *iccid);
/* Runs `hook` between the "^SIMST:" handler's read of the radio state and its move of it; NULL removes it. */
void SetSimstRadioSeenHookForTest(void (*hook)(void));
}

#endif
