// Host request payloads built from fuzz input, laid out as the host lays
// them out for a copy kind: flat bytes, one string, string arrays, and
// records whose pointers lead to strings, byte buffers and sub-records that
// the builder makes from the input. Every piece is a block of its own and
// exactly as long as its content, so that a read past it is a report. The
// blocks live as long as the builder.
#ifndef OSTREL_FUZZ_PAYLOAD_H
#define OSTREL_FUZZ_PAYLOAD_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "harness.h"
#include "request_data_copy.h"

namespace fuzz {

struct Payload {
    const void *data = nullptr;
    size_t dataLen = 0;
};

class PayloadBuilder {
public:
    explicit PayloadBuilder(Input &in) : in_(in) {}
    // The payload of a request whose copy kind is dispatch.
    Payload Build(RequestDataDispatch dispatch);

private:
    // A record by its shape (see payload.cpp), in a block of its own.
    uint8_t *Record(const char *shape, size_t *size);
    char *String();
    uint8_t *Block(size_t size);
    char **StringArray(size_t count);
    Payload PointerRecords(const char *shape);

    Input &in_;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

} // namespace fuzz

#endif
