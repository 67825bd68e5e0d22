#pragma once
// Downloads the server pane's selection (files and whole folder trees) into
// the local pane's current folder.

#include "core/serverfolderwalk.h"
#include "platform/wininet.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// One item of the download: Name empty for a folder; Path "*" for a file of
// the base folder, else the server folder with a closing "/" (the folder
// itself for a folder record, the folder holding it for a file record).
// SizeLow is the listed size of a folder record found by the walk, 0 for
// every other record; nothing reads it.
struct DownloadEntry {
    QString Name;
    QString Path;
    QString Attr;
    std::int64_t SizeLow = 0;
};

extern std::vector<DownloadEntry> DownloadList;

// Fetches the selected items of the server list into the local pane's
// current folder: first the selected files, from the server's current
// folder (the one the pane shows when a lost connection cannot tell it),
// then everything the selected folders hold, each local folder made where
// it is missing. One start line and one result line per file; a name
// that may not be joined into a path gets the red line instead. Without a
// connection nothing is done and nothing is logged. At the end the local
// pane shows the target folder.
void DownloadServerSelection();
// The download of the main menu, the server toolbar and the transfer strip:
// the download, then a fresh connection in the folder the pane shows.
void downloadServerSelectionAndReconnect();
// Appends the entries of the server folder path and, recursively, of its
// sub-folders. Each folder is listed on a fresh connection made with the
// connection bar's fields just before it, so the connection given is
// replaced. A path without a closing "/" gets one (the caller's variable
// too). Always returns 0.
int ListServerFolderForDownload(HINTERNET connection, QString &path, const QString &mask);

void resetDownloadState();
