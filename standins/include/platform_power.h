/*
 * Version 1.0 of the platform's power driver interface: a reference-counted
 * handle whose suspend-block and suspend-unblock operations take a wake-lock
 * name. The stand-in records every call for tests.
 */
#ifndef STANDIN_PLATFORM_POWER_H
#define STANDIN_PLATFORM_POWER_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#define STANDIN_POWER_API __attribute__((visibility("default")))

namespace OHOS {

// Intrusive strong count; the object deletes itself when the last strong
// reference goes.
class STANDIN_POWER_API RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase &) = delete;
    RefBase &operator=(const RefBase &) = delete;
    virtual ~RefBase();

    void IncStrongRef(const void *objectId = nullptr);
    void DecStrongRef(const void *objectId = nullptr);
    int32_t GetSptrRefCount() const;

private:
    std::atomic<int32_t> strongRefs_ { 0 };
};

template <class T>
class sptr {
public:
    sptr() = default;
    sptr(std::nullptr_t) {}
    sptr(T *object) : object_(object)
    {
        if (object_ != nullptr) {
            object_->IncStrongRef(this);
        }
    }
    sptr(const sptr &other) : object_(other.object_)
    {
        if (object_ != nullptr) {
            object_->IncStrongRef(this);
        }
    }
    sptr(sptr &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~sptr() { reset(); }

    sptr &operator=(const sptr &other)
    {
        if (other.object_ != nullptr) {
            other.object_->IncStrongRef(this);
        }
        T *old = std::exchange(object_, other.object_);
        if (old != nullptr) {
            old->DecStrongRef(this);
        }
        return *this;
    }
    sptr &operator=(sptr &&other) noexcept
    {
        if (this != &other) {
            T *old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old != nullptr) {
                old->DecStrongRef(this);
            }
        }
        return *this;
    }
    sptr &operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    void reset()
    {
        T *old = std::exchange(object_, nullptr);
        if (old != nullptr) {
            old->DecStrongRef(this);
        }
    }
    T *get() const { return object_; }
    T *operator->() const { return object_; }
    T &operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }
    bool operator==(const sptr &other) const { return object_ == other.object_; }

private:
    T *object_ = nullptr;
};

namespace HDI::Power::V1_0 {

class STANDIN_POWER_API IPowerInterface : public RefBase {
public:
    // An empty handle when the power service cannot be reached.
    static sptr<IPowerInterface> Get(bool isStub = false);
    virtual int32_t SuspendBlock(const std::string &name) = 0;
    virtual int32_t SuspendUnblock(const std::string &name) = 0;
};

} // namespace HDI::Power::V1_0
} // namespace OHOS

// Test hooks of the stand-in.
struct StandinPowerCounts {
    uint32_t gets;      // Get calls that returned a handle
    uint32_t emptyGets; // Get calls that returned an empty handle
    uint32_t blocks;    // SuspendBlock calls
    uint32_t unblocks;  // SuspendUnblock calls
    uint32_t releases;  // DecStrongRef calls
    int32_t live;       // interface objects not yet destroyed
};

// Get returns an empty handle while unavailable (initially available).
STANDIN_POWER_API void StandinPowerSetAvailable(bool available);
STANDIN_POWER_API StandinPowerCounts StandinPowerGetCounts();
// Calls in order: "Get", "Get:empty", "SuspendBlock:<name>",
// "SuspendUnblock:<name>", "DecStrongRef".
STANDIN_POWER_API std::vector<std::string> StandinPowerCalls();
// The platform's view: blocked by a SuspendBlock, freed by a SuspendUnblock.
STANDIN_POWER_API bool StandinPowerIsHeld(const std::string &name);
// Clears counts, calls and held names and makes the service available;
// live objects stay counted.
STANDIN_POWER_API void StandinPowerReset();

#endif
