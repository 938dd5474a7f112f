// What the IMS files of the call code share: the answer rules of their plain
// set and query requests.
#ifndef OSTREL_IMS_INTERNAL_H
#define OSTREL_IMS_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "at_channel.h"

// Logs "[<func>] m<modem> end error" and completes the request with 2, no data.
void FailImsRequest(const char *func, void *token);
// Sends a command without answer lines: 0 on a success final line, else 2
// (the send logs the failure under func).
void CompleteImsSet(const char *func, const std::string &command, void *token);
// The one int of a host payload; false (logged "Input param data is NULL")
// when the payload is NULL or shorter than the int.
bool TakeImsInt(const char *func, const void *data, size_t dataLen, int32_t &value);
// The first int behind the ':' of a query's line; false when anything fails.
bool QueryImsInt(const char *func, const char *command, const char *prefix, int32_t &value);

#endif
