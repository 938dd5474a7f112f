// Builds host request payloads from fuzz input (payload.h).
#include "payload.h"

#include <cstring>

#include "request_payloads.h"

namespace fuzz {

namespace {

// Shapes of the records, one letter a field in order, aligned as the
// compiler lays them out:
//   i  int32             b  uint8
//   s  char *, a string or NULL
//   A  char **, strings; its count is the int32 field just before it when
//      that field is marked 'n', else told by the input
//   n  int32 count of the 'A' or 'L' that follows (set from what is built)
//   L  uint8 *, a buffer as long as the 'n' field before it
//   U  UusInfo *       D  ImsCallDetails *       E  ImsEconfCallDetails *
constexpr const char *kUus = "iiiis";
constexpr const char *kCallDetails = "ii";
// Worked layout: the two 'i' fields sit at 0 and 4, 'n' at 8, then 'A' is moved from 12 up to 16,
// which gives a 24-byte record.
constexpr const char *kEconfDetails = "iinA";

// Every letter other than 'i', 'n' and 'b' counts as an 8-byte pointer, so the layouts match a
// host with 64-bit pointers.
size_t AlignOf(char field)
{
    return field == 'i' || field == 'n' ? 4 : field == 'b' ? 1 : 8;
}

// Each field kind is exactly as wide as its alignment, so one table serves for both.
size_t SizeOf(char field)
{
    return AlignOf(field);
}

// Rounds up to the next multiple: 12 with align 8 gives 19 / 8 * 8 = 16, while 16 stays 16.
size_t Align(size_t offset, size_t align)
{
    return (offset + align - 1) / align * align;
}

} // namespace

// The vector owns the block. When it grows it moves only the owners, so pointers handed out
// earlier stay valid until the builder goes. A size of 0 still gets one byte.
uint8_t *PayloadBuilder::Block(size_t size)
{
    blocks_.push_back(std::make_unique<uint8_t[]>(size == 0 ? 1 : size));
    return blocks_.back().get();
}

// A first byte of 0 gives NULL and 0xFF raises the limit from 256 to 2048. An empty text is a real
// block holding just the terminator, so it stays distinct from NULL.
char *PayloadBuilder::String()
{
    uint8_t choice = in_.U8();
    if (choice == 0) {
        return nullptr;
    }
    std::string text = in_.Sized(choice == 0xFF ? 2048 : 256);
    auto *copy = reinterpret_cast<char *>(Block(text.size() + 1));
    memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Entries may be NULL, since String decides each one by itself. A count of 0 still gives a
// non-null pointer.
char **PayloadBuilder::StringArray(size_t count)
{
    auto **array = reinterpret_cast<char **>(Block(count * sizeof(char *)));
    for (size_t i = 0; i < count; i++) {
        array[i] = String();
    }
    return array;
}

// Walks the shape twice, first to size the block and then to fill it. Both walks must use the same
// alignment steps, or a field would land outside the block.
uint8_t *PayloadBuilder::Record(const char *shape, size_t *size)
{
    size_t total = 0;
    for (const char *f = shape; *f != '\0'; f++) {
        total = Align(total, AlignOf(*f)) + SizeOf(*f);
    }
    // Pads the tail to pointer alignment: "iiiisi" ends at 28 and becomes 32.
    total = Align(total, 8);
    uint8_t *record = Block(total);
    // Padding keeps these zeros, and so does an 'n' field until its array or buffer is built.
    memset(record, 0, total);
    size_t offset = 0;
    size_t countOffset = 0;
    bool haveCount = false;
    for (const char *f = shape; *f != '\0'; f++) {
        offset = Align(offset, AlignOf(*f));
        uint8_t *at = record + offset;
        void *pointer = nullptr;
        switch (*f) {
            case 'i': {
                uint32_t value = in_.U32();
                memcpy(at, &value, sizeof(value));
                break;
            }
            case 'b':
                *at = in_.U8();
                break;
            // Only the place is noted here, because the count is not known until the field after
            // it has been built.
            case 'n':
                countOffset = offset;
                haveCount = true;
                break;
            case 's':
                pointer = String();
                break;
            case 'A': {
                size_t count = in_.U8() % 9;
                // The count byte is consumed even when the array turns out NULL; the record then
                // says 0 strings.
                pointer = in_.U8() == 0 ? nullptr : StringArray(count);
                if (haveCount) {
                    int32_t value = pointer == nullptr ? 0 : static_cast<int32_t>(count);
                    memcpy(record + countOffset, &value, sizeof(value));
                }
                break;
            }
            case 'L': {
                std::string bytes = in_.Sized(512);
                uint8_t *buffer = nullptr;
                // Empty input gives a NULL buffer with a count of 0, not a pointer to an empty
                // block.
                if (!bytes.empty()) {
                    buffer = Block(bytes.size());
                    memcpy(buffer, bytes.data(), bytes.size());
                }
                pointer = buffer;
                if (haveCount) {
                    int32_t value = static_cast<int32_t>(bytes.size());
                    memcpy(record + countOffset, &value, sizeof(value));
                }
                break;
            }
            case 'U':
            case 'D':
            case 'E': {
                const char *sub = *f == 'U' ? kUus : *f == 'D' ? kCallDetails : kEconfDetails;
                size_t subSize = 0;
                // The recursion goes one level deep, as the sub-shapes hold no 'U', 'D' or 'E'.
                // The sub-record's size is dropped because only its pointer goes into the parent.
                pointer = in_.U8() == 0 ? nullptr : Record(sub, &subSize);
                break;
            }
            default:
                break;
        }
        if (*f == 's' || *f == 'A' || *f == 'L' || *f == 'U' || *f == 'D' || *f == 'E') {
            memcpy(at, &pointer, sizeof(pointer));
        }
        // A count belongs to one array or buffer. In "iinLnL" the count at 8 goes with the pointer
        // at 16, and the one at 24 with the pointer at 32.
        if (*f == 'A' || *f == 'L') {
            haveCount = false;
        }
        offset += SizeOf(*f);
    }
    *size = total;
    return record;
}

// Builds 0 to 8 pointers, each NULL or leading to a record of its own. The length given is that of
// the pointer array: 3 records give 24, whatever their shape.
Payload PayloadBuilder::PointerRecords(const char *shape)
{
    size_t count = in_.U8() % 9;
    auto **array = reinterpret_cast<uint8_t **>(Block(count * sizeof(void *)));
    for (size_t i = 0; i < count; i++) {
        size_t size = 0;
        array[i] = in_.U8() == 0 ? nullptr : Record(shape, &size);
    }
    return { array, count * sizeof(void *) };
}

Payload PayloadBuilder::Build(RequestDataDispatch dispatch)
{
    struct RecordKind {
        RequestDataDispatch dispatch;
        const char *shape;
    };
    static const RecordKind kRecords[] = {
        { DispatchDial, "siU" },
        { DispatchImsDial, "siDii" },
        { DispatchImsCallModify, "iDD" },
        { DispatchImsEconfDial, "siiE" },
        { DispatchImsEconfAddMember, "isssss" },
        { DispatchCallForward, "iiiisi" },
        { DispatchSmsWrite, "iss" },
        { DispatchSimIo, "iisiiisss" },
        { DispatchSimApdu, "iiiiiis" },
        { DispatchOpenChannel, "s" },
        { DispatchSimAuthentication, "iss" },
        { DispatchUiccAuth, "iinLnL" },
        { DispatchKsnafAuth, "iinLnL" },
        { DispatchUpdateUiccFile, "iinL" },
        { DispatchSetInitialAttachApn, "sssissiiiiss" },
        { DispatchPseudoCell, "iiiis" },
        { DispatchSelectCsgId, "siiii" },
        { DispatchLaaCmd, "is" },
    };
    // Read for every kind, so the payload's own bytes start at the same place. Bit 0 matters only
    // for empty flat bytes, bit 4 only for the records of the table.
    uint8_t form = in_.U8();
    // A null dispatch is what a lookup such as CopyKindOf gives for a request without a table row;
    // it is treated as flat bytes.
    if (dispatch == nullptr || dispatch == DispatchVoid || dispatch == DispatchRaw) {
        // Flat bytes, as long as the host says.
        std::string bytes = in_.Sized(20480 + 64);
        // With nothing to send, bit 0 chooses between a NULL pointer and a valid pointer, both
        // with length 0.
        if (bytes.empty() && (form & 1) != 0) {
            return {};
        }
        uint8_t *block = Block(bytes.size());
        memcpy(block, bytes.data(), bytes.size());
        return { block, bytes.size() };
    }
    if (dispatch == DispatchString) {
        char *text = String();
        // The length includes the terminator: "abc" gives 4, and NULL gives 0.
        return { text, text == nullptr ? 0 : strlen(text) + 1 };
    }
    if (dispatch == DispatchStrings) {
        size_t count = in_.U8() % 17;
        return { StringArray(count), count * sizeof(char *) };
    }
    if (dispatch == DispatchImsSms) {
        // The host's length tells how many strings its message array holds.
        auto *message = reinterpret_cast<ImsSmsMessage *>(Block(sizeof(ImsSmsMessage)));
        memset(message, 0, sizeof(*message));
        message->tech = static_cast<int32_t>(in_.U32());
        message->retry = in_.U8();
        message->messageRef = static_cast<int32_t>(in_.U32());
        size_t count = in_.U8() % 5;
        message->gsmMessage = in_.U8() == 0 ? nullptr : StringArray(count);
        // The length follows count even when the array is NULL, so 3 strings add 24 to the head in
        // both cases.
        return { message, IMS_SMS_HEAD_LEN + count * sizeof(char *) };
    }
    if (dispatch == DispatchGsmBrSmsCnf) {
        return PointerRecords("iiiib");
    }
    if (dispatch == DispatchCdmaBrSmsCnf) {
        return PointerRecords("ii");
    }
    if (dispatch == DispatchDataProfile) {
        return PointerRecords("isssissiiiiiiiiss");
    }
    for (const RecordKind &kind : kRecords) {
        if (kind.dispatch == dispatch) {
            size_t size = 0;
            uint8_t *record = Record(kind.shape, &size);
            // A host may pass less than the record; never more than it lent.
            size_t len = (form & 0x10) != 0 ? in_.U8() % (size + 1) : size;
            // The modulus is size + 1 so that the full length stays reachable: for a 24-byte
            // record, 24 stays 24 and 30 becomes 5.
            return { record, len };
        }
    }
    // A copy kind that matched no branch and no table row still gets a payload, as flat bytes.
    std::string bytes = in_.Sized(4096);
    uint8_t *block = Block(bytes.size());
    memcpy(block, bytes.data(), bytes.size());
    return { block, bytes.size() };
}

} // namespace fuzz
