/*
 * Opens and drives the data connection of one FTP transfer over Poco sockets. openDataConnection
 * opens the connection either passively or actively, sends the transfer command, and returns the
 * socket only after a preliminary reply, which it also hands back through its out parameter.
 * Passive mode tries EPSV then PASV and connects to the control peer's host. Active mode opens a
 * listener on the control connection's local address, announces it with EPRT then PORT, and
 * accepts the connection. DataMode carries state across transfers: epsv and eprt are switched off
 * once the server refuses them, and the listener is kept for reuse and dropped on failure.
 * receiveAll and sendAll move the bytes with a timeout that restarts whenever data moves.
 */
#include "platform/ftp/datachannel.h"

#include <Poco/Exception.h>
#include <Poco/Net/ServerSocket.h>

#include <QRegularExpression>

#include <cerrno>
#include <memory>
#include <sys/socket.h>

namespace ftp {
namespace {

using Poco::Net::IPAddress;
using Poco::Net::ServerSocket;
using Poco::Net::SocketAddress;
using Poco::Net::StreamSocket;

// This is the size of each receive, and of the buffer it goes into.
constexpr int kBlock = 256 * 1024;

// Converts milliseconds to Poco's microsecond Timespan with a floor of 1 ms. So a deadline already
// reached still polls briefly instead of with zero; for example, 50 gives 50000 µs.
Poco::Timespan span(qint64 ms)
{
    return Poco::Timespan(Poco::Timespan::TimeDiff(std::max<qint64>(ms, 1)) * 1000);
}

// The result is empty when either the send fails or no reply could be read.
std::optional<Reply> ask(ControlChannel &control, const QByteArray &line, int timeoutMs)
{
    if (!control.send(line, timeoutMs))
        return std::nullopt;
    return control.readReply(timeoutMs);
}

// The port the server listens on for this transfer: EPSV, else PASV. 0 when
// neither worked.
int passiveListenPort(ControlChannel &control, DataMode &mode, int timeoutMs)
{
    // With no reply at all, 0 is returned without trying PASV. Any code other than 229 switches
    // EPSV off in mode for this and every later transfer.
    if (mode.epsv) {
        const std::optional<Reply> reply = ask(control, "EPSV", timeoutMs);
        if (!reply)
            return 0;
        if (reply->code == 229)
            return extendedPassivePort(reply->text);
        mode.epsv = false;
    }
    const std::optional<Reply> reply = ask(control, "PASV", timeoutMs);
    return reply && reply->code == 227 ? passivePort(reply->text) : 0;
}

std::optional<StreamSocket> openPassive(ControlChannel &control, DataMode &mode,
                                        const QByteArray &command, int timeoutMs,
                                        std::optional<Reply> &reply)
{
    const int port = passiveListenPort(control, mode, timeoutMs);
    // Port 0, a negative port or one above 65535 yields no connection.
    if (port <= 0 || port > 65535)
        return std::nullopt;
    StreamSocket data;
    // The data connection goes to the control peer's host and is opened before the command is
    // sent. Only the port comes from the server's reply.
    data.connect(SocketAddress(control.peerAddress().host(), Poco::UInt16(port)), span(timeoutMs));
    reply = ask(control, command, timeoutMs);
    // Only a kind-1 reply yields the socket. Any other reply is still left in reply for the
    // caller.
    if (!reply || reply->kind() != 1)
        return std::nullopt;
    return data;
}

bool announceListener(ControlChannel &control, DataMode &mode, const SocketAddress &address,
                      int timeoutMs)
{
    const IPAddress host = address.host();
    const QByteArray port = QByteArray::number(address.port());
    if (mode.eprt) {
        const QByteArray family = host.family() == IPAddress::IPv6 ? "2" : "1";
        const QByteArray line =
            "EPRT |" + family + "|" + QByteArray::fromStdString(host.toString()) + "|" + port + "|";
        const std::optional<Reply> reply = ask(control, line, timeoutMs);
        // With no reply, false is returned without trying PORT. A refusal switches eprt off for
        // later transfers.
        if (!reply)
            return false;
        if (reply->positive())
            return true;
        mode.eprt = false;
    }
    // PORT can carry only an IPv4 address, so IPv6 without EPRT fails here.
    if (host.family() != IPAddress::IPv4)
        return false;
    QByteArray numbers = QByteArray::fromStdString(host.toString()).replace('.', ',');
    numbers += "," + QByteArray::number(address.port() / 256) + "," +
               QByteArray::number(address.port() % 256);
    const std::optional<Reply> reply = ask(control, "PORT " + numbers, timeoutMs);
    return reply && reply->positive();
}

std::optional<StreamSocket> acceptServer(ControlChannel &control, ServerSocket &listener,
                                         int timeoutMs)
{
    // One deadline covers all accepts. A connection from a host other than the control peer is
    // closed, and the wait goes on with the time that is left.
    const qint64 deadline = monotonicMs() + timeoutMs;
    while (listener.poll(span(deadline - monotonicMs()), Poco::Net::Socket::SELECT_READ)) {
        SocketAddress from;
        StreamSocket data = listener.acceptConnection(from);
        if (from.host() == control.peerAddress().host())
            return data;
        data.close(); // not the server: wait on for the real one
        if (monotonicMs() >= deadline)
            break;
    }
    return std::nullopt;
}

std::optional<StreamSocket> openActive(ControlChannel &control, DataMode &mode,
                                       const QByteArray &command, int timeoutMs,
                                       std::optional<Reply> &reply)
{
    // The listener gets a port chosen by the system (0) and a backlog of 1. It is kept in mode, so
    // later transfers announce the same address.
    if (!mode.listener)
        mode.listener.emplace(SocketAddress(control.localAddress().host(), 0), 1);
    std::optional<StreamSocket> data;
    if (announceListener(control, mode, mode.listener->address(), timeoutMs)) {
        reply = ask(control, command, timeoutMs);
        if (reply && reply->kind() == 1)
            data = acceptServer(control, *mode.listener, timeoutMs);
    }
    // After any failure the listener is dropped, so the next transfer creates a new one.
    if (!data)
        mode.listener.reset();
    return data;
}

} // namespace

// Example: "229 Entering Extended Passive Mode (|||6446|)". The three equal delimiters after "("
// are checked, and the digits up to the next delimiter give 6446. The open + 5 test ensures the
// four characters after "(" exist.
int extendedPassivePort(const QByteArray &text)
{
    const qsizetype open = text.indexOf('(');
    if (open < 0 || open + 5 > text.size())
        return 0;
    const char d = text[open + 1];
    if (text[open + 2] != d || text[open + 3] != d)
        return 0;
    const qsizetype end = text.indexOf(d, open + 4);
    if (end < 0)
        return 0;
    bool ok = false;
    const int port = text.mid(open + 4, end - open - 4).toInt(&ok);
    return ok ? port : 0;
}

// The first four characters are skipped, and the first six comma-separated numbers are matched.
// Only the fifth and sixth are used. For example, "(192,0,2,5,195,203)" gives 195 × 256 + 203 =
// 50123.
int passivePort(const QByteArray &text)
{
    static const QRegularExpression six(
        QStringLiteral("(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})"));
    const QRegularExpressionMatch match = six.match(QString::fromLatin1(text.mid(4)));
    if (!match.hasMatch())
        return 0;
    const int high = match.captured(5).toInt();
    const int low = match.captured(6).toInt();
    if (high > 255 || low > 255)
        return 0;
    return high * 256 + low;
}

std::optional<StreamSocket> openDataConnection(ControlChannel &control, DataMode &mode,
                                               const QByteArray &command, int timeoutMs,
                                               std::optional<Reply> &reply)
{
    // The reply is cleared first, so a failure never leaves a reply from an earlier call in it.
    reply.reset();
    try {
        if (mode.passive)
            return openPassive(control, mode, command, timeoutMs, reply);
        return openActive(control, mode, command, timeoutMs, reply);
    } catch (const Poco::Exception &) {
        mode.listener.reset();
        return std::nullopt;
    }
}

void closeReceived(StreamSocket &data)
{
    try {
        // With linger on and zero time, close discards unsent data and resets the connection
        // instead of closing it in order. Errors from either step are ignored.
        data.setLinger(true, 0);
    } catch (const Poco::Exception &) {
    }
    try {
        data.close();
    } catch (const Poco::Exception &) {
    }
}

DataEnd receiveAll(StreamSocket &data, int timeoutMs,
                   const std::function<bool(const char *, int)> &sink,
                   const std::function<bool()> &idle)
{
    // With an idle function the wait for data is cut into short slices, so
    // that it runs while a slow server sends nothing; the timeout still
    // counts from the last data that came.
    constexpr int kSliceMs = 50;
    // One block for every transfer of the thread, neither freed nor zeroed
    // per file; a transfer started while another one of the thread yields
    // takes its own.
    thread_local const std::unique_ptr<char[]> shared(new char[kBlock]);
    thread_local bool sharedInUse = false;
    std::unique_ptr<char[]> own;
    // A call made while the shared block is in use gets a block of its own, such as one started
    // from sink or idle on the same thread. Only the holder of the shared block clears the flag.
    if (sharedInUse)
        own.reset(new char[kBlock]);
    char *const buffer = own ? own.get() : shared.get();
    struct Hold {
        bool &flag;
        bool held;
        ~Hold()
        {
            if (held)
                flag = false;
        }
    } hold{sharedInUse, !own};
    sharedInUse = true;
    try {
        qint64 deadline = monotonicMs() + timeoutMs;
        for (;;) {
            const qint64 left = deadline - monotonicMs();
            if (left <= 0)
                return DataEnd::TimedOut;
            // The wait is at most 50 ms when idle is given, or the whole remaining time when it is
            // not. Idle returning false ends the transfer as Failed.
            if (!data.poll(span(idle ? std::min<qint64>(left, kSliceMs) : left),
                           Poco::Net::Socket::SELECT_READ)) {
                if (!idle)
                    return DataEnd::TimedOut;
                if (!idle())
                    return DataEnd::Failed;
                continue;
            }
            const int n = data.receiveBytes(buffer, kBlock);
            // Zero bytes means the server closed the connection, which marks the end of the data.
            if (n == 0)
                return DataEnd::Complete;
            if (n < 0 || !sink(buffer, n))
                return DataEnd::Failed;
            // Each block that arrives restarts the timeout, so only a full timeout with no data at
            // all ends the transfer as TimedOut.
            deadline = monotonicMs() + timeoutMs;
        }
    } catch (const Poco::TimeoutException &) {
        return DataEnd::TimedOut;
    } catch (const Poco::Exception &) {
        return DataEnd::Failed;
    }
}

DataEnd sendAll(StreamSocket &data, const char *bytes, std::size_t length, int timeoutMs)
{
    // The timeout counts from the last bytes the server took, so a server
    // that stops reading ends the transfer one timeout later. A blocking
    // send with a send timeout would not: it waits anew each time the
    // server took a few more bytes, and some Poco versions report its
    // timeout as a plain error, after which the caller would wait for a
    // final reply too.
    try {
        // The socket is written through directly, with a send that never blocks, after polling for
        // write readiness.
        const poco_socket_t socket = data.impl()->sockfd();
        qint64 deadline = monotonicMs() + timeoutMs;
        std::size_t sent = 0;
        while (sent < length) {
            const qint64 left = deadline - monotonicMs();
            if (left <= 0 || !data.poll(span(left), Poco::Net::Socket::SELECT_WRITE))
                return DataEnd::TimedOut;
            const ssize_t n =
                ::send(socket, bytes + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n < 0) {
                // EAGAIN, EWOULDBLOCK and EINTR go back to the poll under the same deadline.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    continue;
                return DataEnd::Failed;
            }
            // A partial send advances the offset and restarts the timeout. A length of 0 returns
            // Complete without any poll.
            sent += std::size_t(n);
            deadline = monotonicMs() + timeoutMs;
        }
        return DataEnd::Complete;
    } catch (const Poco::Exception &) {
        return DataEnd::Failed;
    }
}

} // namespace ftp
