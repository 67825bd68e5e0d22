#pragma once
// Uploads the local pane's selection (files and whole folder trees) into the
// server's current folder, one file at a time, recreating the local folders
// on the server.

#include "platform/wininet.h"

#include <QString>

#include <vector>

// One item to upload: Name empty for a folder; Path the local folder that
// holds the file (for a folder entry the folder's own path ending in "/");
// Attr "16" folder, "128" a file picked in the list, else the found value.
struct SelectionEntry {
    QString Name;
    QString Path;
    QString Attr;
};

extern std::vector<SelectionEntry> UploadList;
// The open server file of the upload in progress.
extern HINTERNET hFtpFile;

// The keys by which the two entries of the upload differ.
struct UploadTexts {
    const char *noConnection;
    const char *dirNew1;
    const char *dirNew2;
    const char *dirOk;
    const char *dirFailed;
};

// The upload of the main menu, the toolbar and the transfer strip.
void UploadSelection();
// The upload of the local context menu.
void uploadSelectionFromContextMenu();
// The one algorithm of both.
void uploadLocalSelection(const UploadTexts &texts);

// Appends what folder (given without its closing "/") holds: first its
// files, then an entry for each of its sub-folders (empty or not), each
// group sorted by name character code by character code (case counts);
// then the content of each sub-folder in turn, in the same way. Each folder
// is walked once (by device and inode): a link to a folder the walk has
// already taken, such as self -> ., gets no entry. A folder that cannot be
// read keeps its entry and gets the failure line at its turn.
void CollectLocalFolder(const QString &folder);

// Sends one local file into the server's current folder under remoteName.
// Both names are used whole (blanks at their edges belong to them) and
// neither is changed. Only a regular file is sent; anything else gets the
// failure line. An empty name gives false without a line. The watchdog is
// off while the file goes out and on again afterwards. True when the server
// confirmed the whole file.
bool UploadFile(const QString &localPath, const QString &remoteName);

// Replaces every occurrence of find in text (the caller's text too).
QString ReplaceAll(QString &text, const QString &find, const QString &replacement);

// Empties the upload's lists and closes a server file left open (tests).
void resetUploadState();
