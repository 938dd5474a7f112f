/*
 * Deep copies of request payloads. The host lends a payload only for the
 * duration of OnRequest, the handler runs later on a command thread, so the
 * queue item carries a copy that owns every string and sub-record it points
 * to. The copy has the host's layout (request_payloads.h) and is freed by
 * the command thread once the handler has returned.
 */
#ifndef OSTREL_REQUEST_DATA_COPY_H
#define OSTREL_REQUEST_DATA_COPY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A copy of (data, dataLen) in the layout of its kind, or NULL. The id is not used. */
typedef void *(*RequestDataDispatch)(int32_t requestId, const void *data, size_t dataLen);
/* Frees a copy made by the matching dispatch, given the host's dataLen. */
typedef void (*RequestDataFree)(void *copy, size_t dataLen);

typedef struct {
    int32_t requestId;
    RequestDataDispatch dispatch; /* NULL: the id carries no copy */
} CommandInfoEntry;

#define COMMAND_INFO_ROWS 413

/* The kind of copy of each request id; the first row with an id decides. */
extern const CommandInfoEntry g_commandInfo[COMMAND_INFO_ROWS];

/* The free function that undoes a dispatch; NULL for the kinds that never give a copy. */
RequestDataFree GetRequestDataFree(RequestDataDispatch dispatch);

/* Copies the payload of a request; NULL when the id has no row, no copy, or the copy failed. */
void *DupRequestData(int32_t requestId, const void *data, size_t dataLen);
/* Frees a copy made by DupRequestData for the same id and dataLen; NULL is ignored. */
void FreeRequestData(int32_t requestId, void *copy, size_t dataLen);

/* No payload: always NULL. */
void *DispatchVoid(int32_t requestId, const void *data, size_t dataLen);
/* Flat record or int32 array: dataLen bytes as they are. */
void *DispatchRaw(int32_t requestId, const void *data, size_t dataLen);
/* One NUL-terminated string (data itself); dataLen is not used. */
void *DispatchString(int32_t requestId, const void *data, size_t dataLen);
/* Array of dataLen / 8 string pointers. */
void *DispatchStrings(int32_t requestId, const void *data, size_t dataLen);
void *DispatchDial(int32_t requestId, const void *data, size_t dataLen);
void *DispatchImsDial(int32_t requestId, const void *data, size_t dataLen);
void *DispatchImsCallModify(int32_t requestId, const void *data, size_t dataLen);
void *DispatchImsEconfDial(int32_t requestId, const void *data, size_t dataLen);
void *DispatchImsEconfAddMember(int32_t requestId, const void *data, size_t dataLen);
void *DispatchImsSms(int32_t requestId, const void *data, size_t dataLen);
void *DispatchCallForward(int32_t requestId, const void *data, size_t dataLen);
void *DispatchSmsWrite(int32_t requestId, const void *data, size_t dataLen);
void *DispatchGsmBrSmsCnf(int32_t requestId, const void *data, size_t dataLen);
void *DispatchCdmaBrSmsCnf(int32_t requestId, const void *data, size_t dataLen);
void *DispatchSimIo(int32_t requestId, const void *data, size_t dataLen);
void *DispatchSimApdu(int32_t requestId, const void *data, size_t dataLen);
void *DispatchOpenChannel(int32_t requestId, const void *data, size_t dataLen);
void *DispatchSimAuthentication(int32_t requestId, const void *data, size_t dataLen);
void *DispatchUiccAuth(int32_t requestId, const void *data, size_t dataLen);
void *DispatchKsnafAuth(int32_t requestId, const void *data, size_t dataLen);
void *DispatchUpdateUiccFile(int32_t requestId, const void *data, size_t dataLen);
void *DispatchSetInitialAttachApn(int32_t requestId, const void *data, size_t dataLen);
void *DispatchDataProfile(int32_t requestId, const void *data, size_t dataLen);
void *DispatchPseudoCell(int32_t requestId, const void *data, size_t dataLen);
void *DispatchSelectCsgId(int32_t requestId, const void *data, size_t dataLen);
void *DispatchLaaCmd(int32_t requestId, const void *data, size_t dataLen);

/* Frees the block itself (raw and single-string copies). */
void FreeBlock(void *copy, size_t dataLen);
/* Frees each non-NULL slot of the dataLen / 8 pointers, then the array. */
void FreeStrings(void *copy, size_t dataLen);
void FreeDial(void *copy, size_t dataLen);
void FreeImsDial(void *copy, size_t dataLen);
void FreeImsCallModify(void *copy, size_t dataLen);
void FreeImsEconfDial(void *copy, size_t dataLen);
void FreeImsEconfAddMember(void *copy, size_t dataLen);
void FreeImsSms(void *copy, size_t dataLen);
/* Frees the pointer at 16 and the record. */
void FreeCallForward(void *copy, size_t dataLen);
void FreeSmsWrite(void *copy, size_t dataLen);
void FreeSimIo(void *copy, size_t dataLen);
void FreeSimApdu(void *copy, size_t dataLen);
void FreeOpenChannel(void *copy, size_t dataLen);
void FreeSimAuthentication(void *copy, size_t dataLen);
void FreeUiccAuth(void *copy, size_t dataLen);
void FreeSetInitialAttachApn(void *copy, size_t dataLen);
void FreeDataProfileInfo(void *copy, size_t dataLen);
void FreePseudoCell(void *copy, size_t dataLen);
void FreeSelectCsgId(void *copy, size_t dataLen);
void FreeLaaCmd(void *copy, size_t dataLen);

#ifdef __cplusplus
}

/* Names under which the same copy or free is known. */
inline constexpr RequestDataDispatch DispatchInts = DispatchRaw;
inline constexpr RequestDataDispatch DispatchCdmaSms = DispatchRaw;
inline constexpr RequestDataDispatch DispatchCdmaSmsAck = DispatchRaw;
inline constexpr RequestDataDispatch DispatchRilCdmaSmsWriteArgs = DispatchRaw;
inline constexpr RequestDataDispatch DispatchUiccSubscripton = DispatchRaw;
inline constexpr RequestDataDispatch DispatchDataCall = DispatchStrings;
inline constexpr RequestDataFree FreeGsmBrSmsCnf = FreeStrings;
inline constexpr RequestDataFree FreeCdmaBrSmsCnf = FreeStrings;
inline constexpr RequestDataFree FreeKsnafAuth = FreeUiccAuth;
inline constexpr RequestDataFree FreeUpdateUiccFile = FreeCallForward;
#endif

#endif
