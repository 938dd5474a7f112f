// Start() lives apart from the rest of the host: a test that never starts
// the library does not pull in its entry point.
#include "fake_host.h"

namespace testkit {

const VrilCallbacks *FakeHost::Start()
{
    BeginStart();
    const VrilCallbacks *callbacks = RilInitVed(Env());
    EndStart(callbacks);
    return callbacks;
}

} // namespace testkit
