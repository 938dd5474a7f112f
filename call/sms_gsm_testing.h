/*
 * Test reach into the GSM SMS code: the home-PLMN match of the
 * acknowledgement that carries a TPDU, without a card or a parameter.
 */
#ifndef OSTREL_SMS_GSM_TESTING_H
#define OSTREL_SMS_GSM_TESTING_H

#include <string_view>

/* True when an item of the blank- or comma-separated list, cut to six characters, equals hplmn. */
bool RpAckPlmnListMatches(std::string_view list, std::string_view hplmn);

#endif
