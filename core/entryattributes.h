#pragma once
// The Attr texts of the records of the upload, the download and the delete:
// a folder picked in a pane's list (and each folder of an upload's walk) and
// a file picked in a list. A record that a folder walk found carries the
// attribute value found instead.

#include "platform/wininet.h"

#include <QString>

// FILE_ATTRIBUTE_DIRECTORY as decimal text.
inline const QString FolderAttr = QStringLiteral("16");
// FILE_ATTRIBUTE_NORMAL as decimal text.
inline const QString PickedFileAttr = QStringLiteral("128");

// Whether a record is a folder entry: its Attr reads as the number 16, a
// folder with no further attribute bit.
inline bool isFolderEntry(const QString &attr)
{
    return attr.toInt() == int(FILE_ATTRIBUTE_DIRECTORY);
}
