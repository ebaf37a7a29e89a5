/*
 * Passes each report for a connection on to the engine's transport, on the caller's thread and
 * with the arguments unchanged. No state is kept here.
 */
#include "PlatformDependent/iPhonePlayer/WWWConnectionReports.h"

namespace
{
// The cast adjusts nothing, so udata must have been made from a WWWConnectionTransport pointer;
// one made from a derived class's pointer may hold another address.
WWWConnectionTransport* Transport(void* udata) { return static_cast<WWWConnectionTransport*>(udata); }
}

void DerudReportWWWReceivedResponse(void* udata, int status, uint32_t length, const char* header)
{
    if (udata)
        Transport(udata)->ReceivedResponse(status, length, header);
}

void DerudReportWWWReceivedData(void* udata, const void* bytes, uint32_t count, uint32_t estimatedLength)
{
    if (udata)
        Transport(udata)->ReceivedData(bytes, count, estimatedLength);
}

void DerudReportWWWFinishedLoadingData(void* udata)
{
    if (udata)
        Transport(udata)->FinishedLoadingData();
}

void DerudReportWWWStatusError(void* udata, int code, const char* message)
{
    if (udata)
        Transport(udata)->StatusError(code, message);
}

void DerudReportWWWSentData(void* udata, uint32_t totalWritten, uint32_t totalExpected)
{
    if (udata)
        Transport(udata)->SentData(totalWritten, totalExpected);
}
