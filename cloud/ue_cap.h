// The modem's UE-capability requests and their answers: request intake,
// the answer commands and their posting, the send control of one request,
// and the feature-set and band-combination streams.
#ifndef OSTREL_CLOUD_UE_CAP_H
#define OSTREL_CLOUD_UE_CAP_H

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "band_comb.h"

enum UeCapMsgType : uint16_t {
    UECAP_MSG_NR_SA_BC = 1,
    UECAP_MSG_ENDC_BC = 3,
    UECAP_MSG_FS = 5,
    UECAP_MSG_LRRC_ENDC_BC = 7,
};

constexpr int32_t UECAP_HEX_MAX = 5000;
constexpr size_t UECAP_PLMN_MAX = 16;
constexpr int32_t KNOWN_PLMN_HEX_MIN = 265;
constexpr size_t NRRC_MSG_MAX = 750;
constexpr size_t LRRC_MSG_MAX = 749;
constexpr size_t SEGMENT_BYTES = 250;

// The command text of one answer message: 0, or -1 for NULL data or a message
// longer than the sender takes (750 bytes NRRC, 749 LRRC).
int32_t BuildUeCapParamSetCmd(bool nrrc, uint16_t seq, int32_t isEnd, const uint8_t *data, size_t dataLen,
    std::string &command);

// The commands of one request. A built command is posted once the next one is
// built or the answer ends; the last one posted carries isEnd 1, also when
// the request's own last command could not be built.
class UeCapCommandOut {
public:
    explicit UeCapCommandOut(bool nrrc) : nrrc_(nrrc) {}
    ~UeCapCommandOut() { Finish(); }
    UeCapCommandOut(const UeCapCommandOut &) = delete;
    UeCapCommandOut &operator=(const UeCapCommandOut &) = delete;
    // 0, or -1 when the command cannot be built (it is skipped).
    int32_t Send(uint16_t seq, int32_t isEnd, const uint8_t *data, size_t dataLen);
    void Finish();

private:
    struct Held {
        uint16_t seq = 0;
        uint8_t segments = 0;
        std::string text;   // the segments, each with its leading comma
    };
    void Post(const Held &held, int32_t isEnd);
    bool nrrc_;
    bool hasHeld_ = false;
    Held held_ {};
};

// The channel of each kind of answer.
int32_t NrrcAnswerChannel(void);
constexpr int32_t LRRC_ANSWER_CHANNEL = 1;

// The calling modem's pending list of cloud answer commands. A posted send
// carries only the number of its text, so a post that a closed channel drops
// leaks nothing. Keep gives the number; Take hands the text of a number to
// its send (false when it is gone) and drops the texts of the same channel
// kept before it, whose sends never came.
uint64_t KeepPendingCloudCommand(int32_t channel, std::string text);
bool TakePendingCloudCommand(uint64_t number, std::string &text);
// Keeps the text in the calling modem's pending list and posts its send on channel.
void PostUeCapCommand(int32_t channel, std::string text);
// The posted send: takes its own text from the calling modem's pending list
// by the number it carries; texts of the same channel posted before it whose
// sends never came are dropped.
extern "C" void RequestSendUeCapParamSetCmd(void *param);

// Number of PLMNs a request of hexLen characters can hold (0 to 16).
uint8_t GetValidPlmnNum(uint8_t plmnNum, int32_t hexLen);
uint16_t CalcMinCa(uint8_t high, uint8_t low, uint16_t bcCnt);

// The request handlers: the request's converted bytes (at least hexLen / 2
// of them) and its number of hex characters.
void HandleNrrcNrsaBcInfoReq(const uint8_t *req, int32_t hexLen);
void HandleNrrcEndcBcInfoReq(const uint8_t *req, int32_t hexLen);
void HandleLrrcEndcBcInfoReq(const uint8_t *req, int32_t hexLen);
void HandleNrrcFsInfoReq(const uint8_t *req, int32_t hexLen);

// The simStatus and the valid PLMN count of a request (0 beyond its bytes).
uint8_t RequestSimStatus(const uint8_t *req, int32_t hexLen);
uint8_t RequestPlmnNum(const uint8_t *req, int32_t hexLen);

// Sequencing of one request's messages.
void SetLastTagInSendingCtrl(CloudControlInfo &ctrl);
void SetBufferParas(CloudControlInfo &ctrl, bool isLast);
void ResetBufferCounters(CloudControlInfo &ctrl);
// The 20-byte same-PLMN indication (msgId 9 or 10) as one command.
void SendSamePlmnInd(CloudPlmn plmnSame, const UeCapLookup &request, uint16_t msgId, CloudControlInfo &ctrl);

// Same-PLMN book of a request. The known PLMNs are read only as far as the
// request's converted bytes reach.
void UpdateSamePlmnInfoByRequest(CloudControlInfo &ctrl, const uint8_t *req, int32_t hexLen);
void UpdateSamePlmnInfoForPlmn(CloudControlInfo &ctrl, const CloudPlmn &src, const CloudPlmn &dst);
void UpdateSamePlmnInfoForProduct(CloudControlInfo &ctrl, const CloudPlmn &src, const CloudPlmn &dst);
const CloudPlmn *GetPlmnForFilteredData(const CloudControlInfo &ctrl, const CloudPlmn &plmn);
const PlmnPair *GetPlmnForFullData(const CloudControlInfo &ctrl, const CloudPlmn &cfgPlmn);

#endif
