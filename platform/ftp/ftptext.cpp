/*
 * Checks text for CR, LF or NUL, and converts names to wire bytes and back through ByteName; a
 * name holding any of them has no bytes.
 */
#include "platform/ftp/ftptext.h"

#include "platform/pure/bytename.h"

namespace ftp {

bool holdsLineBreakOrNul(const QString &text)
{
    for (QChar c : text)
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return true;
    return false;
}

std::optional<QByteArray> encodeName(const QString &name)
{
    if (holdsLineBreakOrNul(name))
        return std::nullopt;
    return ByteName::toBytes(name);
}

QString decodeName(const QByteArray &bytes)
{
    return ByteName::fromBytes(bytes);
}

} // namespace ftp
