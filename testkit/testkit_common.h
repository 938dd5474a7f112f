/*
 * What the pieces of the test kit share: the safety deadline of every wait
 * and the thread identity kept with each record.
 */
#ifndef TESTKIT_COMMON_H
#define TESTKIT_COMMON_H

#include <pthread.h>

#include <chrono>
#include <string>

namespace testkit {

// Every wait of the kit is woken by the event it waits for; the deadline
// only turns a hung test into a failed one.
inline constexpr std::chrono::seconds kSafetyDeadline {30};

struct ThreadIdentity {
    pthread_t id {};
    std::string name; // as pthread_getname_np gives it
};

// The identity of the calling thread.
ThreadIdentity CurrentThread();

} // namespace testkit

#endif
