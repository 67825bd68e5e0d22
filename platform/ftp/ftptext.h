#pragma once
// Names on the wire are bytes, whatever the server announces in FEAT: a name
// goes to the server with exactly the bytes it was listed with or read from
// the local disk, and a name the server sends keeps its bytes on the way to
// the local disk (ByteName carries them). Bytes that are valid UTF-8 read as
// their characters; the others stay bytes and are shown as U+FFFD. An
// argument that holds CR, LF or NUL would split or end a command line and is
// refused before anything is sent.

#include <QByteArray>
#include <QString>

#include <optional>

namespace ftp {

bool holdsLineBreakOrNul(const QString &text);

// The bytes to send, or nothing when the text holds CR, LF or NUL.
std::optional<QByteArray> encodeName(const QString &name);

QString decodeName(const QByteArray &bytes);

} // namespace ftp
