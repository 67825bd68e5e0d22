#pragma once
// The shared state of the FTP session: the connection and its session
// handle, the passive flag and the upload's transfer type, one each for the
// whole run. The work lists of the bulk operations live beside their
// engines: UploadList in core/upload.h, DownloadList in core/download.h,
// DeleteList in core/serverdelete.h, ServerListing in core/serverlisting.h.

#include "platform/wininet.h"

#include <QString>

#include <cstdint>

// The handle of the one FTP connection; 0 means not connected.
extern HINTERNET hFtpConnection;
// 0, or INTERNET_FLAG_PASSIVE while passive transfer is switched on.
extern std::uint32_t ConnectFlags;
// The session handle of the reconnect road.
extern HINTERNET hInternetSession;
// Transfer type of uploads: 1 ASCII, 2 binary.
extern int TransferType;

// Closes the open handles and puts every value back to its start (tests).
void resetPublicState();
