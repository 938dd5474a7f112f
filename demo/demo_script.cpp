#include "demo_script.h"

#include <string>
#include <vector>

namespace demo {

void AddDefaultScript(testkit::ScriptedModem &modem)
{
    struct Row {
        const char *command;
        std::vector<std::string> reply;
    };
    const Row rows[] = {
        {"AT^SYSCFGEX?", {"^SYSCFGEX: \"030201\",3FFFFFFF,1,2,7FFFFFFFFFFFFFFF", "OK"}},
        {"AT^XLEMA?", {"OK"}},
        {"AT+CPIN?", {"+CPIN: READY", "OK"}},
        {"AT+CFUN?", {"+CFUN: 1", "OK"}},
        {"AT+CGSN", {"867400020316615", "OK"}},
        {"AT+CGMR", {"21C20B555S000C000", "OK"}},
        {"AT+CIMI", {"460001234567890", "OK"}},
        {"AT^ICCID?", {"^ICCID: 89860012345678901234", "OK"}},
        {"AT+CSQ", {"+CSQ: 20,99", "OK"}},
        {"AT^HCSQ?", {"^HCSQ: \"LTE\",50,45,120,30", "OK"}},
        {"AT+CREG?", {"+CREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", "OK"}},
        {"AT+CGREG?", {"+CGREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", "OK"}},
        {"AT+CEREG?", {"+CEREG: 2,1,\"2A3B\",\"0C1D2E3F\",7", "OK"}},
        {"AT+COPS?", {"+COPS: 0,2,\"46000\",7", "OK"}},
        {"AT^PLMN?", {"^PLMN: \"460\",\"00\"", "OK"}},
        {"AT^SYSINFOEX", {"^SYSINFOEX: 2,3,0,1,0,6,\"LTE\",101,\"LTE\"", "OK"}},
        // LTE measurements follow the switch-on of the signal reports.
        {"AT^CERSSI=", {"OK", "^CERSSI: 0,0,255,-95,-10,20,1"}},
        {"AT^CERSSI?", {"^CERSSI: 0,0,255,-95,-10,20,1", "OK"}},
        // The card is valid once the radio is on.
        {"AT+CFUN=1", {"OK", "^SIMST: 1"}},
        // A data call: the dial-up is confirmed by "^DCONN:" after its "OK",
        // then the address, netmask, gateway and DNS servers, little endian.
        {"AT^NDISDUP=", {"OK", "^DCONN: 1,\"IPV4\""}},
        {"AT^DHCP=", {"^DHCP: 0100000A,00FFFFFF,0100000A,0100000A,0101A8C0,0201A8C0", "OK"}},
        {"AT+CGACT?", {"+CGACT: 1,1", "OK"}},
        {"AT+CGDCONT?", {"+CGDCONT: 1,\"IP\",\"cmnet\"", "OK"}},
    };
    for (const auto &row : rows) {
        modem.Answer(row.command, row.reply);
    }
}

} // namespace demo
