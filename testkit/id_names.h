/*
 * Names of the request and unsolicited ids for traces: the enumerators of
 * the host interface without their VRIL_REQUEST_ / VRIL_ prefix.
 */
#ifndef TESTKIT_ID_NAMES_H
#define TESTKIT_ID_NAMES_H

#include <cstdint>
#include <string_view>

namespace testkit {

// NULL for an id without a name.
const char *RequestName(int32_t id);
const char *ReportName(int32_t id);
// The id of a request name, with or without its prefix; -1 when unknown.
int32_t RequestIdByName(std::string_view name);

} // namespace testkit

#endif
