/*
 * Definitions of the shared FTP state with their start values: no handles, no passive flag, binary
 * uploads. The reset closes any open handle and restores each value.
 */
#include "core/mpublic.h"

HINTERNET hFtpConnection = 0;
std::uint32_t ConnectFlags = 0;
HINTERNET hInternetSession = 0;
int TransferType = 2;

void resetPublicState()
{
    // The connection before the session it belongs to.
    if (hFtpConnection != 0)
        InternetCloseHandle(hFtpConnection);
    if (hInternetSession != 0)
        InternetCloseHandle(hInternetSession);
    hFtpConnection = 0;
    ConnectFlags = 0;
    hInternetSession = 0;
    TransferType = 2;
}
