#pragma once
// "ascii.dat", the list of extensions whose files the AUTO transfer mode
// uploads as ASCII: its format, its reading and writing, and the test of a
// file name against it. Each user has a copy of their own, written by the
// list's editor; until there is one, the program folder's default is read.
//
// The file holds one extension a line, without its dot, each line ended by
// CR LF, in the list's order. It is read as comma-separated fields: a line
// may hold several extensions, and a field in double quotes is taken without
// its quotes.

#include <QString>
#include <QStringList>

// The extensions of the user's list where it exists, else of the default
// one; none when that file cannot be read.
QStringList readAsciiList();
// Makes the extensions the user's list. The file is replaced only once it
// is complete, so a failure leaves the old one as it was. True when written.
bool writeAsciiList(const QStringList &extensions);

// Whether the name ends in a dot and a listed extension, case ignored
// ("index.HTML" with HTML). So the name's last extension decides:
// "page.html.gz" is a compressed file and "notes.txt.bak" a copy, both kept
// byte for byte.
bool IsAsciiFile(const QString &name);
