// Power driver interface stand-in: records every call for tests.
#include "platform_power.h"

#include <map>
#include <mutex>

namespace {

struct PowerRecord {
    std::mutex mutex;
    bool available = true;
    StandinPowerCounts counts {};
    std::vector<std::string> calls;
    std::map<std::string, bool> held;
};

// Never destroyed: handles held in other libraries' globals are released
// during exit, after this library's own destructors may have run.
PowerRecord &Record()
{
    static PowerRecord *record = new PowerRecord;
    return *record;
}

class PowerInterfaceStandin : public OHOS::HDI::Power::V1_0::IPowerInterface {
public:
    PowerInterfaceStandin()
    {
        PowerRecord &r = Record();
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.counts.live;
    }
    ~PowerInterfaceStandin() override
    {
        PowerRecord &r = Record();
        std::lock_guard<std::mutex> lock(r.mutex);
        --r.counts.live;
    }
    int32_t SuspendBlock(const std::string &name) override
    {
        PowerRecord &r = Record();
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.counts.blocks;
        r.calls.push_back("SuspendBlock:" + name);
        r.held[name] = true;
        return 0;
    }
    int32_t SuspendUnblock(const std::string &name) override
    {
        PowerRecord &r = Record();
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.counts.unblocks;
        r.calls.push_back("SuspendUnblock:" + name);
        r.held[name] = false;
        return 0;
    }
};

} // namespace

namespace OHOS {

RefBase::~RefBase() = default;

void RefBase::IncStrongRef(const void *objectId)
{
    strongRefs_.fetch_add(1, std::memory_order_relaxed);
}

void RefBase::DecStrongRef(const void *objectId)
{
    {
        PowerRecord &r = Record();
        std::lock_guard<std::mutex> lock(r.mutex);
        ++r.counts.releases;
        r.calls.emplace_back("DecStrongRef");
    }
    if (strongRefs_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

int32_t RefBase::GetSptrRefCount() const
{
    return strongRefs_.load(std::memory_order_relaxed);
}

namespace HDI::Power::V1_0 {

sptr<IPowerInterface> IPowerInterface::Get(bool isStub)
{
    {
        PowerRecord &r = Record();
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.available) {
            ++r.counts.emptyGets;
            r.calls.emplace_back("Get:empty");
            return nullptr;
        }
        ++r.counts.gets;
        r.calls.emplace_back("Get");
    }
    return sptr<IPowerInterface>(new PowerInterfaceStandin);
}

} // namespace HDI::Power::V1_0
} // namespace OHOS

void StandinPowerSetAvailable(bool available)
{
    PowerRecord &r = Record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.available = available;
}

StandinPowerCounts StandinPowerGetCounts()
{
    PowerRecord &r = Record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.counts;
}

std::vector<std::string> StandinPowerCalls()
{
    PowerRecord &r = Record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.calls;
}

bool StandinPowerIsHeld(const std::string &name)
{
    PowerRecord &r = Record();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.held.find(name);
    return it != r.held.end() && it->second;
}

void StandinPowerReset()
{
    PowerRecord &r = Record();
    std::lock_guard<std::mutex> lock(r.mutex);
    int32_t live = r.counts.live;
    r.counts = StandinPowerCounts {};
    r.counts.live = live;
    r.calls.clear();
    r.held.clear();
    r.available = true;
}
