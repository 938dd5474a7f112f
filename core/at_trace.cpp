// The masked trace of the AT channels: the keywords that mark a line as
// secret, how much of a masked command may be shown, and the trace lines
// of written commands, PDU pieces and read lines. A line with a keyword
// is traced as its keyword only, or not at all.
#include <cstring>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "ril_platform.h"

namespace {

// Searched in this order; the first keyword found decides. The first two
// are never traced; the last two carry APN user names and passwords.
const char *const g_ssinfo[] = {
    "CRSM", "CRLA", "CLCC", "ATD", "CCWA", "CCFC", "CLIP", "APDS", "VOLTEIMPU", "IMSMTRPT", "CACMIMS", "CLCCECONF",
    "ECONFDIAL", "ECONFERR", "CFSH", "CDISP", "CCONNNUM", "CCALLEDNUM", "CCALLINGNUM", "CREDIRNUM", "CCWAC", "CSSI",
    "ECCALL", "ECKMC", "ECRANDOM", "PHYNUM", "MEID:", "HPLMN:", "CECELLID", "CCMGS", "CCMT", "DHCP", "USIMICCID:",
    "ICCID:", "UICCAUTH", "CURSM", "KSNAFAUTH", "CLCK=", "CPWD", "CPIN=", "CPIN2=", "CPBW", "DPLMNLIST",
    "BLOCKCELLLIST", "MCCFREQ", "DTMF", "UICCIMPU", "DMUSER", "IMSCTRLMSG", "IMSCTRLMSGU", "IMSPCSCF", "DMDYN",
    "IMSPSI", "NICKNAME", "VTDCONNV4", "VTDCONNV6", "DMCN", "LINEINDEXLIST", "LINEDETAIL", "CCHO", "CCHP", "CGLA",
    "CSIM=", "CSIM:", "CUSD", "SILENTPIN", "VOLTEIMPI:", "VOLTEDOMAIN:", "CSCA", "CGCONTRDP", "^CLPR", "CSTR=",
    "CARDSTATUSIND:", "ESIMEID:", "CPOLICYCODE:", "POS=", "NDISDUP", "AUTHDATA",
};

void TraceLine(const AtContext *ac, const char *direction, const char *text)
{
    ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d%s%s", ac->modemId, ac->channel, direction, text);
}

} // namespace

namespace at_engine {

const char *FindMaskKeyword(const char *text, int32_t *index, size_t *matchEnd)
{
    if (text == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < sizeof(g_ssinfo) / sizeof(g_ssinfo[0]); i++) {
        const char *found = strcasestr(text, g_ssinfo[i]);
        if (found != nullptr) {
            if (index != nullptr) {
                *index = static_cast<int32_t>(i);
            }
            if (matchEnd != nullptr) {
                *matchEnd = static_cast<size_t>(found - text) + strlen(g_ssinfo[i]);
            }
            return g_ssinfo[i];
        }
    }
    return nullptr;
}

size_t MaskedCommandLength(const char *command)
{
    size_t matchEnd = 0;
    if (FindMaskKeyword(command, nullptr, &matchEnd) == nullptr) {
        return strlen(command);
    }
    const char *equals = strchr(command, '=');
    return equals != nullptr ? static_cast<size_t>(equals - command) + 1 : matchEnd;
}

void TraceCommand(const AtContext *ac, const char *command)
{
    int32_t index = -1;
    const char *keyword = FindMaskKeyword(command, &index, nullptr);
    if (keyword == nullptr) {
        TraceLine(ac, ">", command);
    } else if (!IsSilentKeyword(index)) {
        ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d>AT+%s=***", ac->modemId, ac->channel, keyword);
    }
}

void TracePduPiece(const AtContext *ac)
{
    TraceLine(ac, ">", ":***");
}

} // namespace at_engine

extern "C" {

// On the reader thread; the command mutex is held, since whether the pending
// command is numeric decides the trace.
void PrintReadLine(bool printPlain, const AtContext *ac, const char *line)
{
    if (ac->response != nullptr && ac->commandType == NUMERIC) {
        TraceLine(ac, "<", "NUMERIC.....");
        return;
    }
    int32_t index = -1;
    const char *keyword = at_engine::FindMaskKeyword(line, &index, nullptr);
    if (keyword != nullptr) {
        if (!at_engine::IsSilentKeyword(index)) {
            ADP_LogPrint(ADP_LOG_INFO, TAG_AT, "m%d_%d<%s:***", ac->modemId, ac->channel, keyword);
        }
        return;
    }
    TraceLine(ac, "<", printPlain ? line : ":***");
}

} // extern "C"
