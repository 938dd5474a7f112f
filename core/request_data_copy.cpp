// Deep copies of request payloads: the table that gives each request id its
// kind of copy, one copy function per payload layout and the matching frees.
#include "request_data_copy.h"

#include <cstdlib>
#include <cstring>

#include "at_tok.h"
#include "platform_bounds.h"
#include "request_payloads.h"
#include "ril_platform.h"
#include "vril_request_ids.h"

namespace {

constexpr size_t kPointerSize = sizeof(void *);

void LogCopy(const char *func, const char *text)
{
    ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] %s", func, text);
}

// The host's record of dataLen bytes in a block of its own. A record kind
// needs at least recordLen bytes: its pointers are read from the copy, and
// from a shorter payload they would be read beyond what the host lent.
void *CopyHostRecord(const char *func, const void *data, size_t dataLen, size_t recordLen)
{
    if (data == nullptr || IsMallocSizeExceed(dataLen)) {
        LogCopy(func, "data is NULL or size exceed");
        return nullptr;
    }
    if (dataLen < recordLen) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] dataLen: %zu shorter than the record: %zu", func, dataLen,
            recordLen);
        return nullptr;
    }
    void *copy = malloc(dataLen);
    if (copy == nullptr) {
        LogCopy(func, "Failed to alloc memory");
        return nullptr;
    }
    if (memcpy_s(copy, dataLen, data, dataLen) != EOK) {
        LogCopy(func, "memcpy_s fail");
        free(copy);
        return nullptr;
    }
    return copy;
}

// A zero-filled block of dataLen bytes for an array of dataLen / 8 pointers.
void *NewPointerArray(const char *func, const void *data, size_t dataLen)
{
    if (data == nullptr || IsMallocSizeExceed(dataLen)) {
        LogCopy(func, "data is NULL or size exceed");
        return nullptr;
    }
    void *array = calloc(1, dataLen);
    if (array == nullptr) {
        LogCopy(func, "Failed to alloc memory");
    }
    return array;
}

// Pointer slot `index` of a host array; the caller keeps index below the
// host's length in pointers.
const void *HostSlot(const void *array, size_t index)
{
    const void *slot = nullptr;
    memcpy(&slot, static_cast<const char *>(array) + index * kPointerSize, kPointerSize);
    return slot;
}

// The scan of a host string stops at the allocation limit, so an
// unterminated or oversized string is refused instead of being read on.
char *DupString(const char *func, const char *text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const size_t length = strnlen(text, RIL_MAX_MALLOC_SIZE);
    if (IsMallocSizeExceed(length + 1)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] string of %zu bytes or more refused", func, length);
        return nullptr;
    }
    auto *dup = static_cast<char *>(malloc(length + 1));
    if (dup == nullptr) {
        LogCopy(func, "Failed to alloc memory");
        return nullptr;
    }
    if (memcpy_s(dup, length + 1, text, length) != EOK) {
        LogCopy(func, "memcpy_s fail");
        free(dup);
        return nullptr;
    }
    dup[length] = '\0';
    return dup;
}

// A sub-record or byte buffer of a size the record fixes or gives.
void *DupBlock(const char *func, const void *source, size_t size, const char *allocFailText)
{
    if (source == nullptr) {
        return nullptr;
    }
    if (IsMallocSizeExceed(size)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] size: %zu refused", func, size);
        return nullptr;
    }
    void *dup = malloc(size);
    if (dup == nullptr) {
        LogCopy(func, allocFailText);
        return nullptr;
    }
    if (memcpy_s(dup, size, source, size) != EOK) {
        LogCopy(func, "memcpy_s fail");
        free(dup);
        return nullptr;
    }
    return dup;
}

// A byte buffer with its length in the record. The copy's length always
// describes the copy's buffer: 0 when none could be made.
void DupLengthBuffer(const char *func, uint8_t *&buffer, int32_t &length)
{
    const uint8_t *host = buffer;
    buffer = nullptr;
    if (host != nullptr && length < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] buffer length: %d refused", func, length);
    } else if (host != nullptr) {
        buffer = static_cast<uint8_t *>(DupBlock(func, host, static_cast<size_t>(length), "Failed to alloc memory"));
    }
    if (buffer == nullptr) {
        length = 0;
    }
}

// An array of count strings (the conference members).
char **DupStringArray(const char *func, char *const *host, int32_t count)
{
    if (count < 0 || IsMallocSizeExceed(static_cast<size_t>(count) * kPointerSize)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] count: %d refused", func, count);
        return nullptr;
    }
    auto *array = static_cast<char **>(calloc(static_cast<size_t>(count), kPointerSize));
    if (array == nullptr) {
        LogCopy(func, "Failed to alloc memory");
        return nullptr;
    }
    for (int32_t i = 0; i < count; ++i) {
        array[i] = DupString(func, host[i]);
    }
    return array;
}

ImsCallDetails *DupCallDetails(const char *func, const ImsCallDetails *host)
{
    return static_cast<ImsCallDetails *>(DupBlock(func, host, sizeof(ImsCallDetails), "Failed to alloc memory"));
}

void *CopyPointerRecords(const char *func, const void *data, size_t dataLen, size_t recordSize,
    const char *allocFailText)
{
    auto *array = static_cast<void **>(NewPointerArray(func, data, dataLen));
    if (array == nullptr) {
        return nullptr;
    }
    const size_t count = dataLen / kPointerSize;
    for (size_t i = 0; i < count; ++i) {
        array[i] = DupBlock(func, HostSlot(data, i), recordSize, allocFailText);
    }
    return array;
}

// The two records of the authentication requests share one layout.
void *CopyUiccAuth(const char *func, const void *data, size_t dataLen)
{
    auto *auth = static_cast<UiccAuthInfo *>(CopyHostRecord(func, data, dataLen, sizeof(UiccAuthInfo)));
    if (auth == nullptr) {
        return nullptr;
    }
    DupLengthBuffer(func, auth->buffer16, auth->length8);
    DupLengthBuffer(func, auth->buffer32, auth->length24);
    return auth;
}

} // namespace

extern "C" {

void *DispatchVoid(int32_t, const void *, size_t)
{
    return nullptr;
}

void *DispatchRaw(int32_t, const void *data, size_t dataLen)
{
    return CopyHostRecord(__func__, data, dataLen, 0);
}

void *DispatchString(int32_t, const void *data, size_t)
{
    char *dup = DupString(__func__, static_cast<const char *>(data));
    if (dup == nullptr) {
        LogCopy(__func__, "ret is NULL");
    }
    return dup;
}

void *DispatchStrings(int32_t, const void *data, size_t dataLen)
{
    auto *array = static_cast<char **>(NewPointerArray(__func__, data, dataLen));
    if (array == nullptr) {
        return nullptr;
    }
    // A length that is not a multiple of 8 keeps its tail bytes zero.
    const size_t count = dataLen / kPointerSize;
    for (size_t i = 0; i < count; ++i) {
        array[i] = DupString(__func__, static_cast<const char *>(HostSlot(data, i)));
    }
    return array;
}

void *DispatchDial(int32_t, const void *data, size_t dataLen)
{
    auto *dial = static_cast<DialInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(DialInfo)));
    if (dial == nullptr) {
        LogCopy(__func__, "ret is NULL");
        return nullptr;
    }
    dial->address = DupString(__func__, dial->address);
    const UusInfo *hostUus = dial->uusInfo;
    dial->uusInfo = nullptr;
    if (hostUus != nullptr) {
        // A dial whose user-to-user data cannot be kept is not queued half made.
        auto *uus = static_cast<UusInfo *>(DupBlock(__func__, hostUus, sizeof(UusInfo), "Failed to alloc memory"));
        if (uus == nullptr) {
            free(dial->address);
            free(dial);
            return nullptr;
        }
        uus->data = DupString(__func__, uus->data);
        dial->uusInfo = uus;
    }
    return dial;
}

void *DispatchImsDial(int32_t, const void *data, size_t dataLen)
{
    auto *dial = static_cast<ImsDialInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(ImsDialInfo)));
    if (dial == nullptr) {
        return nullptr;
    }
    dial->address = DupString(__func__, dial->address);
    dial->callDetails = DupCallDetails(__func__, dial->callDetails);
    return dial;
}

void *DispatchImsCallModify(int32_t, const void *data, size_t dataLen)
{
    auto *modify =
        static_cast<ImsCallModifyInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(ImsCallModifyInfo)));
    if (modify == nullptr) {
        return nullptr;
    }
    modify->curr_callDetails = DupCallDetails(__func__, modify->curr_callDetails);
    modify->dest_callDetails = DupCallDetails(__func__, modify->dest_callDetails);
    return modify;
}

void *DispatchImsEconfDial(int32_t, const void *data, size_t dataLen)
{
    auto *dial = static_cast<ImsEconfDialInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(ImsEconfDialInfo)));
    if (dial == nullptr) {
        return nullptr;
    }
    dial->address = DupString(__func__, dial->address);
    auto *details = static_cast<ImsEconfCallDetails *>(
        DupBlock(__func__, dial->callDetails, sizeof(ImsEconfCallDetails), "Failed to alloc memory"));
    dial->callDetails = details;
    if (details != nullptr) {
        char *const *hostExtras = details->extras;
        details->extras = nullptr;
        if (hostExtras != nullptr) {
            details->extras = DupStringArray(__func__, hostExtras, details->extrasLength);
        }
        // A count whose array could not be copied (negative, too large)
        // stays as the host gave it, without an array: the handler refuses
        // it rather than dialling a conference without its members.
    }
    return dial;
}

void *DispatchImsEconfAddMember(int32_t, const void *data, size_t dataLen)
{
    auto *members =
        static_cast<ImsEconfAddMemberInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(ImsEconfAddMemberInfo)));
    if (members == nullptr) {
        return nullptr;
    }
    int32_t used = members->count;
    if (used < 0) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] count: %d refused", __func__, used);
        used = 0;
    } else if (used > IMS_ECONF_MAX_MEMBERS) {
        used = IMS_ECONF_MAX_MEMBERS;
    }
    // Slots behind the count are not the host's to lend: they are cleared.
    for (int32_t i = 0; i < IMS_ECONF_MAX_MEMBERS; ++i) {
        members->addressList[i] = i < used ? DupString(__func__, members->addressList[i]) : nullptr;
    }
    return members;
}

void *DispatchImsSms(int32_t, const void *data, size_t dataLen)
{
    if (data == nullptr) {
        LogCopy(__func__, "data is NULL");
        return nullptr;
    }
    if (dataLen <= IMS_SMS_HEAD_LEN) {
        LogCopy(__func__, "messageLen is a zero-length or negative number");
        return nullptr;
    }
    // The head is read whole, the string array pointer included.
    if (dataLen < sizeof(ImsSmsMessage)) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] dataLen: %zu shorter than the record: %zu", __func__, dataLen,
            sizeof(ImsSmsMessage));
        return nullptr;
    }
    const size_t arrayLen = dataLen - IMS_SMS_HEAD_LEN;
    if (IsMallocSizeExceed(arrayLen)) {
        LogCopy(__func__, "data is NULL or size exceed");
        return nullptr;
    }
    ImsSmsMessage host {};
    if (memcpy_s(&host, sizeof(host), data, sizeof(host)) != EOK) {
        LogCopy(__func__, "memcpy_s fail");
        return nullptr;
    }
    auto *message = static_cast<ImsSmsMessage *>(calloc(1, sizeof(ImsSmsMessage)));
    if (message == nullptr) {
        LogCopy(__func__, "Failed to alloc memory");
        return nullptr;
    }
    message->tech = host.tech;
    message->retry = host.retry;
    message->messageRef = host.messageRef;
    if (host.gsmMessage != nullptr) {
        message->gsmMessage = static_cast<char **>(calloc(1, arrayLen));
        if (message->gsmMessage == nullptr) {
            LogCopy(__func__, "Failed to alloc memory");
        } else {
            const size_t count = arrayLen / kPointerSize;
            for (size_t i = 0; i < count; ++i) {
                message->gsmMessage[i] = DupString(__func__, host.gsmMessage[i]);
            }
        }
    }
    return message;
}

void *DispatchCallForward(int32_t, const void *data, size_t dataLen)
{
    auto *forward = static_cast<CallForwardInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(CallForwardInfo)));
    if (forward == nullptr) {
        return nullptr;
    }
    forward->number = DupString(__func__, forward->number);
    return forward;
}

void *DispatchSmsWrite(int32_t, const void *data, size_t dataLen)
{
    auto *args = static_cast<SmsWriteArgs *>(CopyHostRecord(__func__, data, dataLen, sizeof(SmsWriteArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    args->pdu = DupString(__func__, args->pdu);
    // No service centre: the modem takes its stored one.
    args->smsc = DupString(__func__, args->smsc != nullptr ? args->smsc : "00");
    return args;
}

void *DispatchGsmBrSmsCnf(int32_t, const void *data, size_t dataLen)
{
    return CopyPointerRecords(__func__, data, dataLen, sizeof(GsmBroadcastSmsConfigInfo), "malloc fail.");
}

void *DispatchCdmaBrSmsCnf(int32_t, const void *data, size_t dataLen)
{
    return CopyPointerRecords(__func__, data, dataLen, sizeof(CdmaBroadcastSmsConfigInfo), "malloc fail");
}

void *DispatchSimIo(int32_t, const void *data, size_t dataLen)
{
    auto *io = static_cast<SimIoInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(SimIoInfo)));
    if (io == nullptr) {
        return nullptr;
    }
    io->path = DupString(__func__, io->path);
    io->data = DupString(__func__, io->data);
    io->pin2 = DupString(__func__, io->pin2);
    io->aidPtr = DupString(__func__, io->aidPtr);
    return io;
}

void *DispatchSimApdu(int32_t, const void *data, size_t dataLen)
{
    auto *apdu = static_cast<SimApduInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(SimApduInfo)));
    if (apdu == nullptr) {
        return nullptr;
    }
    apdu->string24 = DupString(__func__, apdu->string24);
    return apdu;
}

void *DispatchOpenChannel(int32_t, const void *data, size_t dataLen)
{
    auto *open = static_cast<SimOpenChannelInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(SimOpenChannelInfo)));
    if (open == nullptr) {
        return nullptr;
    }
    open->string0 = DupString(__func__, open->string0);
    return open;
}

void *DispatchSimAuthentication(int32_t, const void *data, size_t dataLen)
{
    auto *auth =
        static_cast<SimAuthenticationInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(SimAuthenticationInfo)));
    if (auth == nullptr) {
        return nullptr;
    }
    auth->string8 = DupString(__func__, auth->string8);
    auth->string16 = DupString(__func__, auth->string16);
    return auth;
}

void *DispatchUiccAuth(int32_t, const void *data, size_t dataLen)
{
    return CopyUiccAuth(__func__, data, dataLen);
}

void *DispatchKsnafAuth(int32_t, const void *data, size_t dataLen)
{
    return CopyUiccAuth(__func__, data, dataLen);
}

void *DispatchUpdateUiccFile(int32_t, const void *data, size_t dataLen)
{
    auto *file = static_cast<UpdateUiccFileInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(UpdateUiccFileInfo)));
    if (file == nullptr) {
        return nullptr;
    }
    DupLengthBuffer(__func__, file->buffer16, file->length8);
    return file;
}

void *DispatchSetInitialAttachApn(int32_t, const void *data, size_t dataLen)
{
    auto *apn =
        static_cast<InitialAttachApnInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(InitialAttachApnInfo)));
    if (apn == nullptr) {
        return nullptr;
    }
    apn->apn = DupString(__func__, apn->apn);
    apn->protocol = DupString(__func__, apn->protocol);
    apn->roamingProtocol = DupString(__func__, apn->roamingProtocol);
    apn->username = DupString(__func__, apn->username);
    apn->password = DupString(__func__, apn->password);
    apn->string64 = DupString(__func__, apn->string64);
    apn->string72 = DupString(__func__, apn->string72);
    return apn;
}

void *DispatchDataProfile(int32_t, const void *data, size_t dataLen)
{
    const size_t count = dataLen / kPointerSize;
    if (data != nullptr && count < 1) {
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] profile count: %zu", __func__, count);
        return nullptr;
    }
    auto *profiles = static_cast<DataProfileInfo **>(NewPointerArray(__func__, data, dataLen));
    if (profiles == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) {
        const auto *host = static_cast<const DataProfileInfo *>(HostSlot(data, i));
        if (host == nullptr) {
            break; // the host's list ends at its first empty slot
        }
        auto *profile = static_cast<DataProfileInfo *>(calloc(1, sizeof(DataProfileInfo)));
        if (profile == nullptr) {
            LogCopy(__func__, "Failed to alloc memory");
            continue;
        }
        profile->profileId = host->profileId;
        profile->authType = host->authType;
        memcpy(profile->words56, host->words56, sizeof(profile->words56));
        profile->apn = DupString(__func__, host->apn);
        profile->protocol = DupString(__func__, host->protocol);
        profile->roamingProtocol = DupString(__func__, host->roamingProtocol);
        profile->user = DupString(__func__, host->user);
        profile->password = DupString(__func__, host->password);
        profile->string88 = DupString(__func__, host->string88);
        profile->string96 = DupString(__func__, host->string96);
        profiles[i] = profile;
    }
    return profiles;
}

void *DispatchPseudoCell(int32_t, const void *data, size_t dataLen)
{
    auto *cell = static_cast<PseudoCellInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(PseudoCellInfo)));
    if (cell == nullptr) {
        return nullptr;
    }
    cell->plmn = DupString(__func__, cell->plmn);
    return cell;
}

void *DispatchSelectCsgId(int32_t, const void *data, size_t dataLen)
{
    if (dataLen != sizeof(SelectCsgIdInfo)) {
        LogCopy(__func__, "data is NULL or size exceed");
        return nullptr;
    }
    auto *csg = static_cast<SelectCsgIdInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(SelectCsgIdInfo)));
    if (csg == nullptr) {
        return nullptr;
    }
    csg->string0 = DupString(__func__, csg->string0);
    return csg;
}

void *DispatchLaaCmd(int32_t, const void *data, size_t dataLen)
{
    auto *laa = static_cast<LaaCmdInfo *>(CopyHostRecord(__func__, data, dataLen, sizeof(LaaCmdInfo)));
    if (laa == nullptr) {
        return nullptr;
    }
    laa->string8 = DupString(__func__, laa->string8);
    return laa;
}

void FreeBlock(void *copy, size_t)
{
    free(copy);
}

void FreeStrings(void *copy, size_t dataLen)
{
    auto *slots = static_cast<void **>(copy);
    const size_t count = dataLen / kPointerSize;
    for (size_t i = 0; i < count; ++i) {
        free(slots[i]);
    }
    free(copy);
}

void FreeDial(void *copy, size_t)
{
    auto *dial = static_cast<DialInfo *>(copy);
    free(dial->address);
    if (dial->uusInfo != nullptr) {
        free(dial->uusInfo->data);
        free(dial->uusInfo);
    }
    free(dial);
}

void FreeImsDial(void *copy, size_t)
{
    auto *dial = static_cast<ImsDialInfo *>(copy);
    free(dial->address);
    free(dial->callDetails);
    free(dial);
}

void FreeImsCallModify(void *copy, size_t)
{
    auto *modify = static_cast<ImsCallModifyInfo *>(copy);
    free(modify->curr_callDetails);
    free(modify->dest_callDetails);
    free(modify);
}

void FreeImsEconfDial(void *copy, size_t)
{
    auto *dial = static_cast<ImsEconfDialInfo *>(copy);
    ImsEconfCallDetails *details = dial->callDetails;
    if (details != nullptr) {
        if (details->extras != nullptr) {
            for (int32_t i = 0; i < details->extrasLength; ++i) {
                free(details->extras[i]);
            }
            free(details->extras);
        }
        free(details);
    }
    free(dial->address);
    free(dial);
}

void FreeImsEconfAddMember(void *copy, size_t)
{
    auto *members = static_cast<ImsEconfAddMemberInfo *>(copy);
    for (char *address : members->addressList) {
        free(address);
    }
    free(members);
}

void FreeImsSms(void *copy, size_t dataLen)
{
    auto *message = static_cast<ImsSmsMessage *>(copy);
    if (message->gsmMessage != nullptr) {
        const size_t count = dataLen > IMS_SMS_HEAD_LEN ? (dataLen - IMS_SMS_HEAD_LEN) / kPointerSize : 0;
        for (size_t i = 0; i < count; ++i) {
            free(message->gsmMessage[i]);
        }
        free(message->gsmMessage);
    }
    free(message);
}

// Also the free of UpdateUiccFileInfo, whose buffer lies at the same offset.
void FreeCallForward(void *copy, size_t)
{
    static_assert(offsetof(CallForwardInfo, number) == offsetof(UpdateUiccFileInfo, buffer16));
    free(static_cast<CallForwardInfo *>(copy)->number);
    free(copy);
}

void FreeSmsWrite(void *copy, size_t)
{
    auto *args = static_cast<SmsWriteArgs *>(copy);
    free(args->pdu);
    free(args->smsc);
    free(args);
}

void FreeSimIo(void *copy, size_t)
{
    auto *io = static_cast<SimIoInfo *>(copy);
    free(io->path);
    free(io->data);
    free(io->pin2);
    free(io->aidPtr);
    free(io);
}

void FreeSimApdu(void *copy, size_t)
{
    free(static_cast<SimApduInfo *>(copy)->string24);
    free(copy);
}

void FreeOpenChannel(void *copy, size_t)
{
    free(static_cast<SimOpenChannelInfo *>(copy)->string0);
    free(copy);
}

void FreeSimAuthentication(void *copy, size_t)
{
    auto *auth = static_cast<SimAuthenticationInfo *>(copy);
    free(auth->string8);
    free(auth->string16);
    free(auth);
}

void FreeUiccAuth(void *copy, size_t)
{
    auto *auth = static_cast<UiccAuthInfo *>(copy);
    free(auth->buffer16);
    free(auth->buffer32);
    free(auth);
}

void FreeSetInitialAttachApn(void *copy, size_t)
{
    auto *apn = static_cast<InitialAttachApnInfo *>(copy);
    free(apn->apn);
    free(apn->protocol);
    free(apn->roamingProtocol);
    free(apn->username);
    free(apn->password);
    free(apn->string64);
    free(apn->string72);
    free(apn);
}

void FreeDataProfileInfo(void *copy, size_t dataLen)
{
    auto *profiles = static_cast<DataProfileInfo **>(copy);
    const size_t count = dataLen / kPointerSize;
    for (size_t i = 0; i < count; ++i) {
        DataProfileInfo *profile = profiles[i];
        if (profile == nullptr) {
            continue;
        }
        free(profile->apn);
        free(profile->protocol);
        free(profile->roamingProtocol);
        free(profile->user);
        free(profile->password);
        free(profile->string88);
        free(profile->string96);
        free(profile);
    }
    free(profiles);
}

void FreePseudoCell(void *copy, size_t)
{
    free(static_cast<PseudoCellInfo *>(copy)->plmn);
    free(copy);
}

void FreeSelectCsgId(void *copy, size_t)
{
    free(static_cast<SelectCsgIdInfo *>(copy)->string0);
    free(copy);
}

void FreeLaaCmd(void *copy, size_t)
{
    free(static_cast<LaaCmdInfo *>(copy)->string8);
    free(copy);
}

} // extern "C"

namespace {

struct CopyKind {
    RequestDataDispatch dispatch;
    RequestDataFree free;
};

// Each kind of copy with the free that undoes it.
constexpr CopyKind g_copyKinds[] = {
    { DispatchVoid, nullptr },
    { DispatchRaw, FreeBlock },
    { DispatchString, FreeBlock },
    { DispatchStrings, FreeStrings },
    { DispatchDial, FreeDial },
    { DispatchImsDial, FreeImsDial },
    { DispatchImsCallModify, FreeImsCallModify },
    { DispatchImsEconfDial, FreeImsEconfDial },
    { DispatchImsEconfAddMember, FreeImsEconfAddMember },
    { DispatchImsSms, FreeImsSms },
    { DispatchCallForward, FreeCallForward },
    { DispatchSmsWrite, FreeSmsWrite },
    { DispatchGsmBrSmsCnf, FreeGsmBrSmsCnf },
    { DispatchCdmaBrSmsCnf, FreeCdmaBrSmsCnf },
    { DispatchSimIo, FreeSimIo },
    { DispatchSimApdu, FreeSimApdu },
    { DispatchOpenChannel, FreeOpenChannel },
    { DispatchSimAuthentication, FreeSimAuthentication },
    { DispatchUiccAuth, FreeUiccAuth },
    { DispatchKsnafAuth, FreeKsnafAuth },
    { DispatchUpdateUiccFile, FreeUpdateUiccFile },
    { DispatchSetInitialAttachApn, FreeSetInitialAttachApn },
    { DispatchDataProfile, FreeDataProfileInfo },
    { DispatchPseudoCell, FreePseudoCell },
    { DispatchSelectCsgId, FreeSelectCsgId },
    { DispatchLaaCmd, FreeLaaCmd },
};

const CommandInfoEntry *FindCommandInfo(int32_t requestId)
{
    for (const CommandInfoEntry &row : g_commandInfo) {
        if (row.requestId == requestId) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

extern "C" {

// Ids in ascending order; an id with two rows is known by its first.
constexpr CommandInfoEntry g_commandInfo[COMMAND_INFO_ROWS] = {
    { 0, nullptr },  // first row: no request has id 0
    { VRIL_REQUEST_GET_SIM_STATUS, DispatchVoid },
    { VRIL_REQUEST_ENTER_SIM_PIN, DispatchStrings },
    { VRIL_REQUEST_ENTER_SIM_PUK, DispatchStrings },
    { VRIL_REQUEST_ENTER_SIM_PIN2, DispatchStrings },
    { VRIL_REQUEST_ENTER_SIM_PUK2, DispatchStrings },
    { VRIL_REQUEST_CHANGE_SIM_PIN, DispatchStrings },
    { VRIL_REQUEST_CHANGE_SIM_PIN2, DispatchStrings },
    { VRIL_REQUEST_ENTER_NETWORK_DEPERSONALIZATION, DispatchStrings },
    { VRIL_REQUEST_GET_CURRENT_CALLS, DispatchVoid },
    { VRIL_REQUEST_DIAL, DispatchDial },
    { VRIL_REQUEST_GET_IMSI, DispatchStrings },
    { VRIL_REQUEST_HANGUP, DispatchRaw },
    { VRIL_REQUEST_HANGUP_WAITING_OR_BACKGROUND, DispatchVoid },
    { VRIL_REQUEST_HANGUP_FOREGROUND_RESUME_BACKGROUND, DispatchVoid },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, DispatchVoid },
    { VRIL_REQUEST_CONFERENCE, DispatchVoid },
    { VRIL_REQUEST_UDUB, DispatchVoid },
    { VRIL_REQUEST_LAST_CALL_FAIL_CAUSE, DispatchVoid },
    { VRIL_REQUEST_SIGNAL_STRENGTH, DispatchVoid },
    { VRIL_REQUEST_VOICE_REGISTRATION_STATE, DispatchVoid },
    { VRIL_REQUEST_DATA_REGISTRATION_STATE, DispatchVoid },
    { VRIL_REQUEST_OPERATOR, DispatchVoid },
    { VRIL_REQUEST_RADIO_POWER, DispatchRaw },
    { VRIL_REQUEST_DTMF, DispatchString },
    { VRIL_REQUEST_SEND_SMS, DispatchStrings },
    { VRIL_REQUEST_SEND_SMS_EXPECT_MORE, DispatchStrings },
    { VRIL_REQUEST_SETUP_DATA_CALL, DispatchDataCall },
    { VRIL_REQUEST_SIM_IO, DispatchSimIo },
    { VRIL_REQUEST_SEND_USSD, DispatchString },
    { VRIL_REQUEST_CANCEL_USSD, DispatchVoid },
    { VRIL_REQUEST_GET_CLIR, DispatchVoid },
    { VRIL_REQUEST_SET_CLIR, DispatchRaw },
    { VRIL_REQUEST_QUERY_CALL_FORWARD_STATUS, DispatchCallForward },
    { VRIL_REQUEST_SET_CALL_FORWARD, DispatchCallForward },
    { VRIL_REQUEST_QUERY_CALL_WAITING, DispatchRaw },
    { VRIL_REQUEST_SET_CALL_WAITING, DispatchRaw },
    { VRIL_REQUEST_SMS_ACKNOWLEDGE, DispatchRaw },
    { VRIL_REQUEST_GET_IMEI, DispatchVoid },
    { VRIL_REQUEST_GET_IMEISV, DispatchVoid },
    { VRIL_REQUEST_ANSWER, DispatchVoid },
    { VRIL_REQUEST_DEACTIVATE_DATA_CALL, DispatchStrings },
    { VRIL_REQUEST_QUERY_FACILITY_LOCK, DispatchStrings },
    { VRIL_REQUEST_SET_FACILITY_LOCK, DispatchStrings },
    { VRIL_REQUEST_CHANGE_BARRING_PASSWORD, DispatchStrings },
    { VRIL_REQUEST_QUERY_NETWORK_SELECTION_MODE, DispatchVoid },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_AUTOMATIC, DispatchVoid },
    { VRIL_REQUEST_SET_NETWORK_SELECTION_MANUAL, DispatchString },
    { VRIL_REQUEST_QUERY_AVAILABLE_NETWORKS, DispatchVoid },
    { VRIL_REQUEST_DTMF_START, DispatchString },
    { VRIL_REQUEST_DTMF_STOP, DispatchVoid },
    { VRIL_REQUEST_BASEBAND_VERSION, DispatchVoid },
    { VRIL_REQUEST_SEPARATE_CONNECTION, DispatchRaw },
    { VRIL_REQUEST_SET_MUTE, DispatchRaw },
    { VRIL_REQUEST_GET_MUTE, DispatchVoid },
    { VRIL_REQUEST_QUERY_CLIP, DispatchVoid },
    { VRIL_REQUEST_LAST_DATA_CALL_FAIL_CAUSE, DispatchVoid },
    { VRIL_REQUEST_DATA_CALL_LIST, DispatchVoid },
    { VRIL_REQUEST_RESET_RADIO, DispatchVoid },
    { VRIL_REQUEST_OEM_HOOK_RAW, DispatchRaw },
    { VRIL_REQUEST_OEM_HOOK_STRINGS, DispatchStrings },
    { VRIL_REQUEST_SCREEN_STATE, DispatchRaw },
    { VRIL_REQUEST_SET_SUPP_SVC_NOTIFICATION, DispatchRaw },
    { VRIL_REQUEST_WRITE_SMS_TO_SIM, DispatchSmsWrite },
    { VRIL_REQUEST_DELETE_SMS_ON_SIM, DispatchRaw },
    { VRIL_REQUEST_SET_BAND_MODE, DispatchRaw },
    { VRIL_REQUEST_QUERY_AVAILABLE_BAND_MODE, DispatchVoid },
    { VRIL_REQUEST_STK_GET_PROFILE, DispatchVoid },
    { VRIL_REQUEST_STK_SET_PROFILE, DispatchString },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_COMMAND, DispatchString },
    { VRIL_REQUEST_STK_SEND_TERMINAL_RESPONSE, DispatchString },
    { VRIL_REQUEST_STK_HANDLE_CALL_SETUP_REQUESTED_FROM_SIM, DispatchRaw },
    { VRIL_REQUEST_EXPLICIT_CALL_TRANSFER, DispatchVoid },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE, DispatchRaw },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE, DispatchVoid },
    { VRIL_REQUEST_GET_NEIGHBORING_CELL_IDS, DispatchVoid },
    { VRIL_REQUEST_SET_LOCATION_UPDATES, DispatchRaw },
    { VRIL_REQUEST_CDMA_SET_SUBSCRIPTION_SOURCE, DispatchRaw },
    { VRIL_REQUEST_CDMA_SET_ROAMING_PREFERENCE, DispatchRaw },
    { VRIL_REQUEST_CDMA_QUERY_ROAMING_PREFERENCE, DispatchVoid },
    { VRIL_REQUEST_SET_TTY_MODE, DispatchRaw },
    { VRIL_REQUEST_QUERY_TTY_MODE, DispatchVoid },
    { VRIL_REQUEST_CDMA_SET_PREFERRED_VOICE_PRIVACY_MODE, DispatchRaw },
    { VRIL_REQUEST_CDMA_QUERY_PREFERRED_VOICE_PRIVACY_MODE, DispatchVoid },
    { VRIL_REQUEST_CDMA_FLASH, DispatchString },
    { VRIL_REQUEST_CDMA_BURST_DTMF, DispatchStrings },
    { VRIL_REQUEST_CDMA_VALIDATE_AND_WRITE_AKEY, DispatchString },
    { VRIL_REQUEST_CDMA_SEND_SMS, DispatchCdmaSms },
    { VRIL_REQUEST_CDMA_SMS_ACKNOWLEDGE, DispatchCdmaSmsAck },
    { VRIL_REQUEST_GSM_GET_BROADCAST_SMS_CONFIG, DispatchVoid },
    { VRIL_REQUEST_GSM_SET_BROADCAST_SMS_CONFIG, DispatchGsmBrSmsCnf },
    { VRIL_REQUEST_GSM_SMS_BROADCAST_ACTIVATION, DispatchRaw },
    { VRIL_REQUEST_CDMA_GET_BROADCAST_SMS_CONFIG, DispatchVoid },
    { VRIL_REQUEST_CDMA_SET_BROADCAST_SMS_CONFIG, DispatchCdmaBrSmsCnf },
    { VRIL_REQUEST_CDMA_SMS_BROADCAST_ACTIVATION, DispatchRaw },
    { VRIL_REQUEST_CDMA_SUBSCRIPTION, DispatchVoid },
    { VRIL_REQUEST_CDMA_WRITE_SMS_TO_RUIM, DispatchRilCdmaSmsWriteArgs },
    { VRIL_REQUEST_CDMA_DELETE_SMS_ON_RUIM, DispatchRaw },
    { VRIL_REQUEST_DEVICE_IDENTITY, DispatchVoid },
    { VRIL_REQUEST_EXIT_EMERGENCY_CALLBACK_MODE, DispatchVoid },
    { VRIL_REQUEST_GET_SMSC_ADDRESS, DispatchVoid },
    { VRIL_REQUEST_SET_SMSC_ADDRESS, DispatchString },
    { VRIL_REQUEST_REPORT_SMS_MEMORY_STATUS, DispatchRaw },
    { VRIL_REQUEST_REPORT_STK_SERVICE_IS_RUNNING, DispatchVoid },
    { VRIL_REQUEST_CDMA_GET_SUBSCRIPTION_SOURCE, DispatchVoid },
    { VRIL_REQUEST_ISIM_AUTHENTICATION, DispatchString },
    { VRIL_REQUEST_ACKNOWLEDGE_INCOMING_GSM_SMS_WITH_PDU, DispatchStrings },
    { VRIL_REQUEST_STK_SEND_ENVELOPE_WITH_STATUS, DispatchString },
    { VRIL_REQUEST_VOICE_RADIO_TECH, DispatchVoid },
    { VRIL_REQUEST_GET_CELL_INFO_LIST, DispatchVoid },
    { VRIL_REQUEST_SET_UNSOL_CELL_INFO_LIST_RATE, DispatchRaw },
    { VRIL_REQUEST_SET_INITIAL_ATTACH_APN, DispatchSetInitialAttachApn },
    { VRIL_REQUEST_IMS_REGISTRATION_STATE, DispatchVoid },
    { VRIL_REQUEST_IMS_SEND_SMS, DispatchImsSms },
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_BASIC, DispatchSimApdu },
    { VRIL_REQUEST_SIM_OPEN_CHANNEL, DispatchOpenChannel },
    { VRIL_REQUEST_SIM_CLOSE_CHANNEL, DispatchRaw },
    { VRIL_REQUEST_SIM_TRANSMIT_APDU_CHANNEL, DispatchSimApdu },
    { VRIL_REQUEST_NV_READ_ITEM, nullptr },
    { VRIL_REQUEST_NV_WRITE_ITEM, nullptr },
    { VRIL_REQUEST_NV_WRITE_CDMA_PRL, DispatchRaw },
    { VRIL_REQUEST_NV_RESET_CONFIG, DispatchRaw },
    { VRIL_REQUEST_SET_UICC_SUBSCRIPTION, DispatchUiccSubscripton },
    { VRIL_REQUEST_ALLOW_DATA, DispatchRaw },
    { VRIL_REQUEST_GET_HARDWARE_CONFIG, DispatchVoid },
    { VRIL_REQUEST_SIM_AUTHENTICATION, DispatchSimAuthentication },
    { VRIL_REQUEST_GET_DC_RT_INFO, DispatchVoid },
    { VRIL_REQUEST_SET_DC_RT_INFO_RATE, DispatchRaw },
    { VRIL_REQUEST_SET_DATA_PROFILE, DispatchDataProfile },
    { VRIL_REQUEST_SHUTDOWN, DispatchVoid },
    { VRIL_REQUEST_GET_RADIO_CAPABILITY, DispatchVoid },
    { VRIL_REQUEST_SET_RADIO_CAPABILITY, nullptr },
    { VRIL_REQUEST_START_LCE, DispatchRaw },
    { VRIL_REQUEST_STOP_LCE, DispatchVoid },
    { VRIL_REQUEST_PULL_LCEDATA, DispatchVoid },
    { VRIL_REQUEST_GET_ACTIVITY_INFO, DispatchVoid },
    { VRIL_REQUEST_SET_CARRIER_RESTRICTIONS, nullptr },
    { VRIL_REQUEST_GET_CARRIER_RESTRICTIONS, DispatchVoid },
    { VRIL_REQUEST_RESERVED_138, DispatchRaw },
    { VRIL_REQUEST_SET_UNSOLICITED_RESPONSE_FILTER, DispatchRaw },
    { VRIL_REQUEST_SET_SIM_CARD_POWER, DispatchRaw },
    { VRIL_REQUEST_START_KEEPALIVE, DispatchRaw },
    { VRIL_REQUEST_STOP_KEEPALIVE, DispatchRaw },
    { VRIL_REQUEST_CDMA_SEND_SMS_ALT, DispatchCdmaSms },
    { VRIL_REQUEST_SET_PREFERRED_NETWORK_TYPE_ALT, DispatchRaw },
    { VRIL_REQUEST_GET_PREFERRED_NETWORK_TYPE_ALT, DispatchVoid },
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS_ALT, DispatchVoid },
    { VRIL_REQUEST_IMS_REGISTRATION_STATE_EXT, DispatchVoid },
    { VRIL_REQUEST_RESERVED_501, DispatchImsSms },
    { VRIL_REQUEST_RESERVED_502, DispatchRaw },
    { VRIL_REQUEST_RESERVED_503, DispatchRaw },
    { VRIL_REQUEST_RESERVED_504, DispatchVoid },
    { VRIL_REQUEST_RESERVED_505, DispatchVoid },
    { VRIL_REQUEST_RESERVED_506, DispatchVoid },
    { VRIL_REQUEST_RESERVED_507, DispatchRaw },
    { VRIL_REQUEST_RESERVED_508, DispatchStrings },
    { VRIL_REQUEST_RESERVED_509, DispatchStrings },
    { VRIL_REQUEST_RESERVED_510, DispatchStrings },
    { VRIL_REQUEST_RESERVED_511, DispatchStrings },
    { VRIL_REQUEST_RESERVED_512, DispatchStrings },
    { VRIL_REQUEST_RESERVED_513, DispatchStrings },
    { VRIL_REQUEST_RESERVED_514, nullptr },
    { VRIL_REQUEST_RESERVED_515, nullptr },
    { VRIL_REQUEST_RESERVED_516, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_POWER_GRADE, DispatchStrings },
    { VRIL_REQUEST_EXT_SET_AUDIO_CHANNEL, DispatchRaw },
    { VRIL_REQUEST_RESERVED_520, DispatchRaw },
    { VRIL_REQUEST_EXT_QUERY_EMERGENCY_NUM, DispatchVoid },
    { VRIL_REQUEST_RESERVED_522, DispatchRaw },
    { VRIL_REQUEST_RESERVED_523, DispatchRaw },
    { VRIL_REQUEST_RESERVED_524, nullptr },
    { VRIL_REQUEST_RESERVED_525, nullptr },
    { VRIL_REQUEST_RESERVED_526, nullptr },
    { VRIL_REQUEST_EXT_QUERY_CARD_TYPE, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CDMA_GSM_IMSI, DispatchVoid },
    { VRIL_REQUEST_RESERVED_529, DispatchRaw },
    { VRIL_REQUEST_RESERVED_530, DispatchRaw },
    { VRIL_REQUEST_RESERVED_531, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_SIM_HOTPLUG_STATE, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_LOCATION_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_WIFI_POWER_GRADE, DispatchStrings },
    { VRIL_REQUEST_EXT_SIM_OPEN_CHANNEL_WITH_P2, DispatchStrings },
    { VRIL_REQUEST_EXT_IMPACT_ANT_DEVSTATE, DispatchStrings },
    { VRIL_REQUEST_EXT_SET_EMERGENCY_NUMBER, DispatchStrings },
    { VRIL_REQUEST_RESERVED_538, DispatchRaw },
    { VRIL_REQUEST_RESERVED_539, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_TRANSMIT_POWER, DispatchRaw },
    { VRIL_REQUEST_EXT_RESTART_RILD, DispatchVoid },
    { VRIL_REQUEST_MODIFY_DATA_PROFILE, DispatchStrings },
    { VRIL_REQUEST_DATA_CONNECTION_DETACH, DispatchRaw },
    { VRIL_REQUEST_EXT_DATA_CONNECTION_ATTACH, DispatchRaw },
    { VRIL_REQUEST_GET_DATA_PROFILE, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_SIM_CAPACITY, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_LONG_MESSAGE, DispatchRaw },
    { VRIL_REQUEST_EXT_CGSMS_MESSAGE, DispatchRaw },
    { VRIL_REQUEST_RESET_ALL_CONNECTIONS, DispatchVoid },
    { VRIL_REQUEST_RRC_CONTROL, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_VOICECALL_BACKGROUND_STATE, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_VOICECALL_BACKGROUND_STATE, DispatchVoid },
    { VRIL_REQUEST_RESERVED_557, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_NETWORK_RAT_AND_SRVDOMAIN_CFG, DispatchRaw },
    { VRIL_REQUEST_RESERVED_563, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_SIM_SLOT_CFG, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_SIM_SLOT_CFG, DispatchVoid },
    { VRIL_REQUEST_RESERVED_566, DispatchRaw },
    { VRIL_REQUEST_RESERVED_567, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_SIM_ATR, DispatchVoid },
    { VRIL_REQUEST_RESERVED_569, DispatchVoid },
    { VRIL_REQUEST_RESERVED_570, DispatchString },
    { VRIL_REQUEST_RESERVED_571, DispatchStrings },
    { VRIL_REQUEST_RESERVED_572, DispatchVoid },
    { VRIL_REQUEST_EXT_VSIM_SET_SIM_STATE, DispatchRaw },
    { VRIL_REQUEST_EXT_VSIM_GET_SIM_STATE, DispatchVoid },
    { VRIL_REQUEST_RESERVED_575, DispatchVoid },
    { VRIL_REQUEST_RESERVED_576, DispatchStrings },
    { VRIL_REQUEST_EXT_GET_SYSTEM_INFO_EX, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_PLMN_INFO, DispatchVoid },
    { VRIL_REQUEST_IMS_DIAL, DispatchImsDial },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS, DispatchVoid },
    { VRIL_REQUEST_IMS_HANGUP, DispatchRaw },
    { VRIL_REQUEST_IMS_HANGUP_WAITING_OR_BACKGROUND, DispatchVoid },
    { VRIL_REQUEST_IMS_HANGUP_FOREGROUND_RESUME_BACKGROUND, DispatchVoid },
    { VRIL_REQUEST_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE, DispatchVoid },
    { VRIL_REQUEST_IMS_CONFERENCE, DispatchVoid },
    { VRIL_REQUEST_IMS_UDUB, DispatchVoid },
    { VRIL_REQUEST_IMS_LAST_CALL_FAIL_CAUSE, DispatchVoid },
    { VRIL_REQUEST_RESERVED_588, DispatchString },
    { VRIL_REQUEST_RESERVED_589, DispatchVoid },
    { VRIL_REQUEST_EXT_IMS_ANSWER, DispatchRaw },
    { VRIL_REQUEST_IMS_DTMF, DispatchString },
    { VRIL_REQUEST_IMS_DTMF_START, DispatchString },
    { VRIL_REQUEST_IMS_DTMF_STOP, DispatchVoid },
    { VRIL_REQUEST_IMS_EXPLICIT_CALL_TRANSFER, DispatchVoid },
    { VRIL_REQUEST_RESERVED_595, DispatchRaw },
    { VRIL_REQUEST_RESERVED_596, DispatchVoid },
    { VRIL_REQUEST_IMS_SET_MUTE, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_ANT_SWITCH, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_ANT_SWITCH, DispatchVoid },
    { VRIL_REQUEST_RESERVED_603, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_ISMCOEX, DispatchString },
    { VRIL_REQUEST_GET_IMS_IMPU, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_BAND, DispatchStrings },
    { VRIL_REQUEST_EXT_GET_BAND, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_RAT_COMBINE_PRIO, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_PRIO, DispatchVoid },
    { VRIL_REQUEST_RESERVED_610, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_ICCID, DispatchVoid },
    { VRIL_REQUEST_IMS_ADD_CONFERENCE_MEMBER, DispatchString },
    { VRIL_REQUEST_IMS_GET_CLIR, DispatchVoid },
    { VRIL_REQUEST_IMS_SET_CLIR, DispatchRaw },
    { VRIL_REQUEST_IMS_SET_CALL_WAITING, DispatchRaw },
    { VRIL_REQUEST_RESERVED_616, DispatchVoid },
    { VRIL_REQUEST_UICC_AUTH, DispatchUiccAuth },
    { VRIL_REQUEST_UICC_GBA_BOOTSTRAP, DispatchUiccAuth },
    { VRIL_REQUEST_UPDATE_UICC_FILE, DispatchUpdateUiccFile },
    { VRIL_REQUEST_GET_UICC_FILE, DispatchRaw },
    { VRIL_REQUEST_UICC_KS_NAF_AUTH, DispatchKsnafAuth },
    { VRIL_REQUEST_RESERVED_622, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_LTE_FREQ_WITH_WLAN_COEX, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_ACTIVE_MODEM_MODE, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_DS_FLOW_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_CLEAR_DS_FLOW_INFO, DispatchVoid },
    { VRIL_REQUEST_SET_DS_FLOW_REPORT_FLAG, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_DEVICE_VERSION, DispatchVoid },
    { VRIL_REQUEST_RESERVED_629, DispatchRaw },
    { VRIL_REQUEST_EXT_SWITCH_SIM_SLOT_WITHOUT_RESTART_RILD, DispatchRaw },
    { VRIL_REQUEST_RESERVED_631, DispatchVoid },
    { VRIL_REQUEST_IMS_MODIFY_CALL_INITIATE, DispatchImsCallModify },
    { VRIL_REQUEST_IMS_MODIFY_CALL_CONFIRM, DispatchImsCallModify },
    { VRIL_REQUEST_EXT_SET_VOICE_PREFER, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_VOICE_PREFER, DispatchVoid },
    { VRIL_REQUEST_IMS_ENHANCE_CONFERENCE_DIAL, DispatchImsEconfDial },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER_ALT, DispatchVoid },
    { VRIL_REQUEST_IMS_HANGUP_ONE_IN_ENHANCE_CONFERENCE, DispatchString },
    { VRIL_REQUEST_IMS_MERGE_ENHANCE_CONFERENCE, DispatchVoid },
    { VRIL_REQUEST_IMS_ADD_ENHANCE_CONFERENCE_MEMBER, DispatchImsEconfAddMember },
    { VRIL_REQUEST_IMS_GET_ENHANCE_CONFERENCE_LAST_FAIL_CAUSE, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_RAT_RFIC_CHANNEL, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_LTE_RELEASE_VERSION, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_LTE_RELEASE_VERSION, DispatchVoid },
    { VRIL_REQUEST_EXT_AP_SET_DS_FLOW_CONFIG, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_DS_FLOW_NV_WRITE_CFG_PARA, DispatchRaw },
    { VRIL_REQUEST_GET_DS_FLOW_NV_WRITE_CFG_PARA, DispatchVoid },
    { VRIL_REQUEST_SET_IMS_SWITCH, DispatchRaw },
    { VRIL_REQUEST_GET_IMS_SWITCH, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CIMSI, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_CDMA_MODE_SIDE, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_UE_OPERATION_MODE, DispatchRaw },
    { VRIL_REQUEST_EXT_VSIM_POWER, DispatchRaw },
    { VRIL_REQUEST_EXT_NOTIFY_CMODEM_STATUS, DispatchRaw },
    { VRIL_REQUEST_RESERVED_658, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_CT_OOS_COUNT, DispatchRaw },
    { VRIL_REQUEST_IMS_DOMAIN_CONFIG, DispatchRaw },
    { VRIL_REQUEST_VOWIFI_IMSA_MSG, DispatchRaw },
    { VRIL_REQUEST_GET_IMS_DOMAIN, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CDMA_MODE_SIDE, DispatchVoid },
    { VRIL_REQUEST_EXT_VOWIFI_UICC_AUTH, DispatchUiccAuth },
    { VRIL_REQUEST_EXT_QUERY_SERVICE_CELL_BAND, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_TIME, DispatchStrings },
    { VRIL_REQUEST_EXT_VSIM_BASEBAND_VERSION, DispatchVoid },
    { VRIL_REQUEST_SET_VT_LTE_QUALITY_RPT_CFG, DispatchRaw },
    { VRIL_REQUEST_IMS_REJ_CALL, DispatchRaw },
    { VRIL_REQUEST_EXT_REJ_CALL, DispatchRaw },
    { VRIL_REQUEST_IMS_CHANNEL_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_CHANNEL_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_RAT_COMBINE_MODE, DispatchVoid },
    { VRIL_REQUEST_IMS_SET_DM_PCSCF, DispatchString },
    { VRIL_REQUEST_IMS_SET_DM_DYN, DispatchString },
    { VRIL_REQUEST_IMS_SET_DM_TIMER, DispatchString },
    { VRIL_REQUEST_IMS_SET_DM_SMS, DispatchString },
    { VRIL_REQUEST_IMS_GET_DM_PCSCF, DispatchVoid },
    { VRIL_REQUEST_IMS_GET_DM_TIMER, DispatchVoid },
    { VRIL_REQUEST_IMS_GET_DM_DYN, DispatchVoid },
    { VRIL_REQUEST_IMS_GET_DM_SMS, DispatchVoid },
    { VRIL_REQUEST_IMS_GET_DM_USER, DispatchVoid },
    { VRIL_REQUEST_IMS_SET_NICK_NAME, DispatchString },
    { VRIL_REQUEST_IMS_GET_NICK_NAME, DispatchVoid },
    { VRIL_REQUEST_IMS_BATTERY_STATUS, DispatchRaw },
    { VRIL_REQUEST_IMS_REGISTER, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_PSEUDO_INFO, DispatchPseudoCell },
    { VRIL_REQUEST_EXT_SIGNAL_STRENGTH, DispatchVoid },
    { VRIL_REQUEST_ZV_QUERY_AVAILABLE_CSGID, DispatchVoid },
    { VRIL_REQUEST_ZV_SELECT_CSGID, DispatchSelectCsgId },
    { VRIL_REQUEST_ZV_IMS_LAST_CALL_CAUSE, DispatchVoid },
    { VRIL_REQUEST_ZV_SET_IMSVT_CAPABILITY, DispatchRaw },
    { VRIL_REQUEST_ZV_SET_WIFI_EMERGENCY_AID, DispatchString },
    { VRIL_REQUEST_EXT_SEND_LAA_CMD, DispatchLaaCmd },
    { VRIL_REQUEST_SETUP_DATA_CALL_EMERGENCY, DispatchVoid },
    { VRIL_REQUEST_EXT_DEACTIVATE_DATA_CALL_EMERGENCY, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CELL_INFO_LIST_OTDOA, DispatchVoid },
    { VRIL_REQUEST_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_LAA_STATE, DispatchString },
    { VRIL_REQUEST_SET_CARRIER_RESTRICTIONS_ALT, DispatchRaw },
    { VRIL_REQUEST_GET_RCS_SWITCH_STATE, DispatchVoid },
    { VRIL_REQUEST_SET_DM_RCS_CFG, DispatchRaw },
    { VRIL_REQUEST_EXCHANGE_MODEM_INFO, DispatchRaw },
    { VRIL_REQUEST_ZV_INFORM_MODEM_TETHER_STATUS, DispatchStrings },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT, DispatchVoid },
    { VRIL_REQUEST_VOLTE_IMPI, DispatchVoid },
    { VRIL_REQUEST_VOLTE_DOMAIN, DispatchVoid },
    { VRIL_REQUEST_EXT_CANCEL_IMS_VIDEO_CALL, DispatchRaw },
    { VRIL_REQUEST_SET_DATA_SWITCH, DispatchRaw },
    { VRIL_REQUEST_SET_DATA_ROAM_SWITCH, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_IMS_SMS_CONFIG, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_IMS_SMS_CONFIG, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CSGIDSRCH_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_REATTACH_REQUIRED_UNSOL, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_DEEP_NO_DISTURB_SWITCH, DispatchRaw },
    { VRIL_REQUEST_EXT_ACTIVE_BIN_FILE, DispatchRaw },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_2, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CURRENT_CALLS_V1_2, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_NUM_OF_REC_PSE_BASE_STATION, DispatchVoid },
    { VRIL_REQUEST_EXT_IMS_SET_RTT_STATUS, DispatchRaw },
    { VRIL_REQUEST_EXT_IMS_ANSWER_V1_3, DispatchRaw },
    { VRIL_REQUEST_EXT_IMS_DIAL_V1_3, DispatchImsDial },
    { VRIL_REQUEST_EXT_IMS_SWITCH_WAITING_OR_HOLDING_AND_ACTIVE_WITH_TYPE_V1_3, DispatchRaw },
    { VRIL_REQUEST_EXT_IMS_RTT_MODIFY, DispatchRaw },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_V1_3, DispatchVoid },
    { VRIL_REQUEST_EXT_SEND_NVREFRESH, DispatchVoid },
    { VRIL_REQUEST_RESERVED_730, DispatchRaw },
    { VRIL_REQUEST_IMS_RESTRAT_RILD, DispatchVoid },
    { VRIL_REQUEST_IMS_UICC_AUTH, DispatchUiccAuth },
    { VRIL_REQUEST_IMS_SET_PCSCF, DispatchString },
    { VRIL_REQUEST_EXT_SET_NETWORK_SELECTION_SPECIFIC, DispatchString },
    { VRIL_REQUEST_EXT_GET_SIM_MATCHED_FILE, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_CARDTRAY_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_CAP_OF_REC_PSE_BASESTATION, DispatchVoid },
    { VRIL_REQUEST_SET_IMS_REG_ERR_REPORT, DispatchRaw },
    { VRIL_REQUEST_GET_LTE_ATTACH_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_ULFREQ_ENABLE, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_TEMPERATURE_CONTROL, DispatchRaw },
    { VRIL_REQUEST_EXT_DETECT_PLMN, DispatchString },
    { VRIL_REQUEST_GET_IMS_DOMAIN_ALT, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_SIMSLOTS_MAPPING, DispatchRaw },
    { VRIL_REQUEST_EXT_IMS_DIAL_ALT, DispatchImsDial },
    { VRIL_REQUEST_EXT_IMS_GET_CURRENT_CALLS_ALT2, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_VOLTE_ENCRYPT_CALL_SWITCH, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_LTE_STATE_TYPE, DispatchRaw },
    { VRIL_REQUEST_EXT_EMERGENCY_DIAL, DispatchDial },
    { VRIL_REQUEST_EXT_SET_SIM_REPOWER_FLAG, DispatchRaw },
    { VRIL_REQUEST_ZV_SET_NR_OPTION_MODE, DispatchRaw },
    { VRIL_REQUEST_ZV_GET_NR_OPTION_MODE, DispatchVoid },
    { VRIL_REQUEST_ZV_SEND_MUTI_CHIP_SESSION_CONFIG, DispatchRaw },
    { VRIL_REQUEST_ZV_SEND_VSIM_DATA_TO_MODEM, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_NR_SA_STATE, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_NR_SA_STATE, DispatchVoid },
    { VRIL_REQUEST_EXT_GET_NR_SSB_INFO_LIST, DispatchVoid },
    { VRIL_REQUEST_EXT_PROCESS_SMS_ANTI_ATTACK, DispatchRaw },
    { VRIL_REQUEST_ZV_GET_RRC_CONNECTION_STATE, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_VONR_SWITCH, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_RADIO_CFUN_STATE, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_CFUN_STATE, DispatchVoid },
    { VRIL_REQUEST_EXT_SEND_LCD_STATE, DispatchRaw },
    { VRIL_REQUEST_EXT_QUICK_CARD_SWITCH, DispatchRaw },
    { VRIL_REQUEST_EXT_GET_ACTIVE_BIN_INFO, DispatchVoid },
    { VRIL_REQUEST_EXT_SET_SIM_CARD_LAST_ICCID, DispatchString },
    { VRIL_REQUEST_SET_SATELLITE_STATUS, DispatchRaw },
    { VRIL_REQUEST_GET_SATELLITE_STATUS, DispatchVoid },
    { VRIL_REQUEST_SATELLITE_RADIO_POWER, DispatchRaw },
    { VRIL_REQUEST_RESPONSE_ACKNOWLEDGEMENT, DispatchVoid },
    { VRIL_REQUEST_GET_SATELLITE_CAPABILITY, DispatchVoid },  // twice, both without payload
    { VRIL_REQUEST_GET_SATELLITE_CAPABILITY, DispatchVoid },
    { VRIL_REQUEST_SATELLITE_DIAL, DispatchDial },
    { VRIL_REQUEST_SATELLITE_ANSWER, DispatchVoid },
    { VRIL_REQUEST_SATELLITE_HANGUP, DispatchRaw },
    { VRIL_REQUEST_SATELLITE_UDUB, DispatchVoid },
    { VRIL_REQUEST_SATELLITE_CURRENT_CALLS, DispatchVoid },
    { VRIL_REQUEST_SATELLITE_SMS_SEND, DispatchStrings },
    { VRIL_REQUEST_SATE_SMS_EXPECT_MORE, DispatchStrings },
    { VRIL_REQUEST_SATELLITE_SMS_ACKNOWLEDGE, DispatchRaw },
    { VRIL_REQUEST_EXT_HANGUP_ASAP, DispatchRaw },
    { VRIL_REQUEST_EXT_SET_PRIMARY_SLOT, DispatchRaw },
    { VRIL_REQUEST_SET_POWEROFF_MODE, DispatchRaw },
};

} // extern "C"

namespace {

// Every row filled, in ascending order, with the row of id 0 first.
constexpr bool CommandInfoIsOrdered()
{
    if (g_commandInfo[0].requestId != 0 || g_commandInfo[0].dispatch != nullptr) {
        return false;
    }
    for (size_t i = 1; i < COMMAND_INFO_ROWS; ++i) {
        if (g_commandInfo[i].requestId < g_commandInfo[i - 1].requestId) {
            return false;
        }
    }
    return g_commandInfo[COMMAND_INFO_ROWS - 1].requestId == VRIL_REQUEST_SET_POWEROFF_MODE;
}
static_assert(CommandInfoIsOrdered(), "g_commandInfo rows out of order or missing");

} // namespace

extern "C" {

RequestDataFree GetRequestDataFree(RequestDataDispatch dispatch)
{
    for (const CopyKind &kind : g_copyKinds) {
        if (kind.dispatch == dispatch) {
            return kind.free;
        }
    }
    return nullptr;
}

void *DupRequestData(int32_t requestId, const void *data, size_t dataLen)
{
    const CommandInfoEntry *row = FindCommandInfo(requestId);
    if (row == nullptr) {
        ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] Can't find the requestId: %d", __func__, requestId);
        return nullptr;
    }
    if (row->dispatch == nullptr) {
        return nullptr;
    }
    return row->dispatch(requestId, data, dataLen);
}

void FreeRequestData(int32_t requestId, void *copy, size_t dataLen)
{
    const CommandInfoEntry *row = FindCommandInfo(requestId);
    if (row == nullptr) {
        ADP_LogPrint(ADP_LOG_WARN, TAG_RIL, "[%s] Can't find the requestId: %d", __func__, requestId);
        return;
    }
    if (copy == nullptr) {
        ADP_LogPrint(ADP_LOG_DEBUG, TAG_RIL, "[%s] data is NULL, requestId: %d", __func__, requestId);
        return;
    }
    RequestDataFree freeCopy = GetRequestDataFree(row->dispatch);
    if (freeCopy == nullptr) {
        // Only a kind that never copies lacks a free: such a copy cannot come from here.
        ADP_LogPrint(ADP_LOG_ERROR, TAG_RIL, "[%s] no free for requestId: %d", __func__, requestId);
        return;
    }
    freeCopy(copy, dataLen);
}

} // extern "C"
