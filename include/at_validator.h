/*
 * The one check for text that comes from the host or from a file and is
 * placed into an AT command line. A value that passes cannot end the
 * command, start another one, or leave its quotes.
 */
#ifndef OSTREL_RIL_AT_VALIDATOR_H
#define OSTREL_RIL_AT_VALIDATOR_H

#include <stddef.h>
#include <stdint.h>
#include <string_view>

/*
 * No kind accepts a control character (below 0x20, or 0x7F). Only QUOTED
 * accepts the empty value.
 */
enum class AtField : int32_t {
    QUOTED = 0,        // goes between quotes: any other byte but '"'
    DIGITS = 1,        // 0-9
    HEX = 2,           // 0-9 A-F a-f
    DIAL = 3,          // 0-9 * # + A B C D and the pauses P p W w ,
    NUMERIC_LIST = 4,  // 0-9 and ','
    PLMN = 5,          // 5 or 6 digits
    APN = 6,           // labels of letters, digits and '-', separated by single '.'
    DTMF = 7,          // DTMF tones: 0-9 * # A B C D
    FACILITY = 8,      // a lock facility: exactly two upper-case letters or digits
    ECC_NUMBER = 9,    // an emergency number: 0-9 * #
    SIGNED_LIST = 10,  // decimal integers, each with an optional '-', separated by single ','
    LOCK_MODE = 11,    // a lock mode: exactly "0" or "1"
    UNQUOTED = 12,     // goes between commas without quotes: printable ASCII but '"', ',' and ';'
    UNQUOTED_TEXT = 13, // placed as it stands, commas included: any byte but a control character, ';' and '"'
    PARAM_LIST = 14,    // a parameter list placed as it stands: any byte but a control character and ';', '"' paired
};

/* Longest value any kind accepts: the limit of one command line. */
constexpr size_t AT_FIELD_LINE_LIMIT = 20480;

/* maxLen 0 means no limit but the line limit. */
bool IsValidAtField(std::string_view value, AtField kind, size_t maxLen);
/* The same for a C string; NULL is refused. */
bool IsValidAtField(const char *value, AtField kind, size_t maxLen);
/* With a shortest length of the caller's on top of the kind's own (a PIN: 4 to 8 digits). */
bool IsValidAtField(std::string_view value, AtField kind, size_t minLen, size_t maxLen);
bool IsValidAtField(const char *value, AtField kind, size_t minLen, size_t maxLen);

#endif
