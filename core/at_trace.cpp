// The masked trace of the AT channels: the keywords that mark a line as
// secret, how much of a masked command may be shown, and the trace lines
// of written commands, PDU pieces and read lines. A line with a keyword
// is traced as its keyword only, or not at all.
#include <array>
#include <cstring>
#include <iterator>

#include "at_channel.h"
#include "at_engine_internal.h"
#include "ril_platform.h"

namespace {

// Searched in this order; the first keyword found decides. The first two
// are never traced; the last two carry APN user names and passwords.
constexpr const char *g_ssinfo[] = {
    "CRSM", "CRLA", "CLCC", "ATD", "CCWA", "CCFC", "CLIP", "APDS", "VOLTEIMPU", "IMSMTRPT", "CACMIMS", "CLCCECONF",
    "ECONFDIAL", "ECONFERR", "CFSH", "CDISP", "CCONNNUM", "CCALLEDNUM", "CCALLINGNUM", "CREDIRNUM", "CCWAC", "CSSI",
    "ECCALL", "ECKMC", "ECRANDOM", "PHYNUM", "MEID:", "HPLMN:", "CECELLID", "CCMGS", "CCMT", "DHCP", "USIMICCID:",
    "ICCID:", "UICCAUTH", "CURSM", "KSNAFAUTH", "CLCK=", "CPWD", "CPIN=", "CPIN2=", "CPBW", "DPLMNLIST",
    "BLOCKCELLLIST", "MCCFREQ", "DTMF", "UICCIMPU", "DMUSER", "IMSCTRLMSG", "IMSCTRLMSGU", "IMSPCSCF", "DMDYN",
    "IMSPSI", "NICKNAME", "VTDCONNV4", "VTDCONNV6", "DMCN", "LINEINDEXLIST", "LINEDETAIL", "CCHO", "CCHP", "CGLA",
    "CSIM=", "CSIM:", "CUSD", "SILENTPIN", "VOLTEIMPI:", "VOLTEDOMAIN:", "CSCA", "CGCONTRDP", "^CLPR", "CSTR=",
    "CARDSTATUSIND:", "ESIMEID:", "CPOLICYCODE:", "POS=", "NDISDUP", "AUTHDATA",
};

// Every traced line is searched for all the keywords at once: one
// automaton over the keywords (built while this compiles) reads the line
// a byte at a time, and each of its states knows the first keyword of the
// list that ends there. The first of the list found anywhere wins, at its
// leftmost place, as a walk of the list with a case-insensitive substring
// search per keyword would find it.
constexpr size_t KEYWORD_COUNT = std::size(g_ssinfo);

constexpr unsigned char UpperAscii(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

consteval size_t KeywordBytes()
{
    size_t total = 0;
    for (const char *keyword : g_ssinfo) {
        for (const char *c = keyword; *c != '\0'; c++) {
            total++;
        }
    }
    return total;
}

// Bytes are read in classes: one per byte the keywords use, and class 0
// for every other byte. A letter and its lower case share a class.
struct ByteClasses {
    std::array<unsigned char, 256> of {};
    size_t count = 1;
};

consteval ByteClasses MakeByteClasses()
{
    ByteClasses classes;
    for (const char *keyword : g_ssinfo) {
        for (const char *c = keyword; *c != '\0'; c++) {
            unsigned char byte = static_cast<unsigned char>(*c);
            if (classes.of[byte] == 0) {
                classes.of[byte] = static_cast<unsigned char>(classes.count++);
            }
        }
    }
    for (unsigned int byte = 'a'; byte <= 'z'; byte++) {
        classes.of[byte] = classes.of[UpperAscii(static_cast<unsigned char>(byte))];
    }
    return classes;
}

consteval bool KeywordsInUpperCase()
{
    for (const char *keyword : g_ssinfo) {
        for (const char *c = keyword; *c != '\0'; c++) {
            if (*c >= 'a' && *c <= 'z') {
                return false;
            }
        }
        if (*keyword == '\0') {
            return false;
        }
    }
    return true;
}
static_assert(KeywordsInUpperCase(), "a masking keyword is empty or has a lower-case letter");

constexpr ByteClasses g_byteClasses = MakeByteClasses();
constexpr size_t CLASS_COUNT = g_byteClasses.count;
constexpr size_t STATE_MAX = KeywordBytes() + 1;
static_assert(STATE_MAX <= 0xFFFF && KEYWORD_COUNT < 0x7FFF);

struct KeywordAutomaton {
    // next[state][class]: the state after one more byte; state 0 matched nothing.
    std::array<std::array<uint16_t, CLASS_COUNT>, STATE_MAX> next {};
    // The smallest list index among the keywords that end in a state, -1 for none.
    std::array<int16_t, STATE_MAX> first {};
};

consteval KeywordAutomaton MakeKeywordAutomaton()
{
    KeywordAutomaton automaton;
    std::array<std::array<uint16_t, CLASS_COUNT>, STATE_MAX> child {};
    std::array<int16_t, STATE_MAX> own {};
    own.fill(-1);
    size_t states = 1;
    for (size_t k = 0; k < KEYWORD_COUNT; k++) {
        size_t state = 0;
        for (const char *c = g_ssinfo[k]; *c != '\0'; c++) {
            size_t cls = g_byteClasses.of[static_cast<unsigned char>(*c)];
            if (child[state][cls] == 0) {
                child[state][cls] = static_cast<uint16_t>(states++);
            }
            state = child[state][cls];
        }
        if (own[state] < 0) {
            own[state] = static_cast<int16_t>(k);
        }
    }
    // Breadth first, so that a state's fall-back (a shorter state) is done before it.
    std::array<uint16_t, STATE_MAX> fallback {};
    std::array<uint16_t, STATE_MAX> queue {};
    size_t head = 0;
    size_t tail = 0;
    automaton.first[0] = -1;
    for (size_t cls = 0; cls < CLASS_COUNT; cls++) {
        uint16_t to = child[0][cls];
        automaton.next[0][cls] = to;
        if (to != 0) {
            fallback[to] = 0;
            queue[tail++] = to;
        }
    }
    while (head < tail) {
        uint16_t state = queue[head++];
        int16_t inherited = automaton.first[fallback[state]];
        automaton.first[state] = own[state] < 0 || (inherited >= 0 && inherited < own[state]) ? inherited : own[state];
        for (size_t cls = 0; cls < CLASS_COUNT; cls++) {
            uint16_t to = child[state][cls];
            if (to == 0) {
                automaton.next[state][cls] = automaton.next[fallback[state]][cls];
            } else {
                fallback[to] = automaton.next[fallback[state]][cls];
                automaton.next[state][cls] = to;
                queue[tail++] = to;
            }
        }
    }
    return automaton;
}

constexpr KeywordAutomaton g_keywordAutomaton = MakeKeywordAutomaton();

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
    int32_t found = -1;
    size_t end = 0;
    uint16_t state = 0;
    for (size_t i = 0; text[i] != '\0'; i++) {
        state = g_keywordAutomaton.next[state][g_byteClasses.of[static_cast<unsigned char>(text[i])]];
        int32_t first = g_keywordAutomaton.first[state];
        // Later places of the same keyword, or of later ones, change nothing.
        if (first >= 0 && (found < 0 || first < found)) {
            found = first;
            end = i + 1;
            if (found == 0) {
                break;
            }
        }
    }
    if (found < 0) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = found;
    }
    if (matchEnd != nullptr) {
        *matchEnd = end;
    }
    return g_ssinfo[found];
}

size_t MaskKeywordCount()
{
    return KEYWORD_COUNT;
}

const char *MaskKeywordAt(size_t index)
{
    return index < KEYWORD_COUNT ? g_ssinfo[index] : nullptr;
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

std::string MaskedAtCommandText(const char *command)
{
    if (command == nullptr) {
        return "";
    }
    size_t shown = at_engine::MaskedCommandLength(command);
    std::string text(command, shown);
    if (command[shown] != '\0') {
        text += "***";
    }
    return text;
}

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
