/*
 * Sends one POST at a time over a socket it keeps, and parses each reply out of a single buffer.
 * post() builds the head, drops a socket that went stale while idle, connects when it holds none,
 * writes head and body, then reads the status line, the header fields and the body, in the framing
 * the header named. The parsing steps use up buffered bytes first and go back to receive() only
 * when those do not suffice. Errors go through fail(), which keeps the text and closes the socket,
 * so a half-read reply cannot run into the next one.
 */
#include "platform/remote/HttpLink.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

// Size of the buffer's first allocation; makeRoom() doubles it when one unfinished line fills it.
constexpr std::size_t kReadChunk = 64 * 1024;
// How long a read looks for bytes that have not come yet before it sleeps in the kernel until they
// do: the reply to a short call usually comes within it, and a thread that is awake takes it
// without the server's write having to wake it up first. Only while the last wait was as short;
// after kSpinAgainAfter waits asleep in a row, one read looks again, since a wait asleep counts the
// thread's own wake-up too, and that alone can pass the spin on a loaded machine.
constexpr std::chrono::microseconds kReadSpin{300};
constexpr int kSpinAgainAfter = 16;

// EINTR counts as well: a signal that interrupts a read says nothing about the connection, so
// receive() just tries again.
bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Folds only A to Z and ignores the locale, which is enough for HTTP header names and tokens and
// does not change with the user's settings.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Strips the blanks HTTP allows around a header value. The result is a view into the same bytes,
// so it lives no longer than they do.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// True when the comma-separated list holds the token (letter case aside).
bool listHas(std::string_view list, std::string_view token) {
    // For the list "a, Close" and the token "close", the first pass compares "a", the cut leaves "
    // Close", and the second pass trims that and matches. An item must match whole, so "closed"
    // does not count.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (equalsNoCase(trimmed(list.substr(0, comma)), token))
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

// A line break inside such a text would end its line early and turn the rest into lines of their
// own. The length 3 is given because the literal holds a NUL, where a plain C string would end.
bool safeHeaderText(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Splits milliseconds into the seconds and microseconds the socket option takes: 1500 becomes 1 s
// and 500000 us. To the kernel a zero value means no deadline, not an immediate one.
void setTimeout(int fd, int option, int ms) {
    timeval tv{};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

// What a reply's header says about its body.
struct ReplyHead {
    int status = 0;
    bool chunked = false;
    // Tells a Content-Length of 0, a body known to be empty, from no Content-Length at all, where
    // the end must be found another way.
    bool hasLength = false;
    std::uint64_t length = 0;
    // Set when the connection may not carry another request: the reply said close, it is HTTP/1.0
    // without keep-alive, or its body ends only with the stream.
    bool close = false;
};

} // namespace

// The socket and its read buffer. fd is -1 without a connection, and begin <= end <= capacity
// holds throughout. line() and unread() hand out views into buf, while receive() may move,
// overwrite or replace those bytes, so a view must be used up before the next read.
struct HttpLink::Impl {
    std::string host;
    int port = 0;
    Timeouts timeouts;
    int fd = -1;
    std::string failure;
    // bytes read: [begin, end) not used yet (the reply is parsed out of here)
    std::unique_ptr<char[]> buf;
    std::size_t capacity = 0, begin = 0, end = 0;
    // how long the last read that found no bytes waited for them, and how many such reads in a row
    // slept without looking first
    std::chrono::steady_clock::duration lastWait{};
    int sleptInARow = 0;

    // Callers build the text before the call, so an errno named in it is read before closing the
    // socket can change it. Returning the kind lets them report and leave in one statement.
    Failure fail(Failure kind, std::string text) {
        failure = std::move(text);
        closeSocket();
        return kind;
    }

    // Forgets the unread bytes along with the socket; if kept, they would be parsed as the start
    // of the next connection's reply. The buffer stays allocated for reuse, and calling this with
    // no connection open is fine.
    void closeSocket() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        begin = end = 0;
    }

    // An idle connection the server has closed (or that holds bytes nobody asked for) is not reused.
    bool stillOpen() const {
        char c = 0;
        // Looks without taking the byte and without waiting. 0 means the server closed, 1 means
        // stray bytes, and only "nothing there yet" means an idle connection fit for the next
        // request.
        const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }

    // Tries the host's addresses in the resolver's order and keeps the first that connects. fd is
    // set only on success, so after the loop it tells whether one was found.
    Failure connect() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string service = std::to_string(port);
        if (const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
            return fail(Failure::Connect, std::string("cannot resolve host: ") + ::gai_strerror(rc));
        bool timedOut = false;
        std::string last = "no address";
        for (addrinfo* a = found; a; a = a->ai_next) {
            // Non-blocking for the connect alone, so that poll() can bound the wait. Close-on-exec
            // keeps the descriptor out of programs this process starts.
            const int s =
                ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
            if (s < 0) {
                last = std::strerror(errno);
                continue;
            }
            int rc = ::connect(s, a->ai_addr, a->ai_addrlen);
            if (rc != 0 && errno == EINPROGRESS) {
                pollfd p{s, POLLOUT, 0};
                // poll() takes a negative time as no limit, so a negative connectMs is raised to
                // 0, which checks once and does not wait.
                rc = ::poll(&p, 1, std::max(0, timeouts.connectMs));
                if (rc == 0) {
                    timedOut = true;
                    last = "connection timed out";
                    ::close(s);
                    continue;
                }
                // A socket also turns writable when its connect fails, so SO_ERROR has to tell
                // which it was. The code is put into errno because the common failure branch below
                // takes its text from there.
                int error = 0;
                socklen_t len = sizeof error;
                if (rc < 0 || ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
                    error = errno;
                rc = error == 0 ? 0 : -1;
                errno = error;
            }
            if (rc != 0) {
                last = std::strerror(errno);
                ::close(s);
                continue;
            }
            ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) & ~O_NONBLOCK);
            // Sends small writes at once instead of holding them until earlier data is
            // acknowledged, which could delay a short request on a kept connection.
            const int on = 1;
            ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            // The socket is blocking again by now, and these deadlines need that: they bound calls
            // that sleep in the kernel. A call that runs out of time fails with EAGAIN.
            setTimeout(s, SO_RCVTIMEO, timeouts.readMs);
            setTimeout(s, SO_SNDTIMEO, timeouts.writeMs);
            fd = s;
            break;
        }
        ::freeaddrinfo(found);
        if (fd >= 0)
            return Failure::None;
        // One address that timed out makes the whole failure ConnectTimeout, even if a later one
        // was refused; the text names the error of the last address that failed.
        return fail(timedOut ? Failure::ConnectTimeout : Failure::Connect, "cannot connect: " + last);
    }

    // Writes the head and the body, in one call while the socket takes them.
    Failure write(const std::string& head, std::string_view body) {
        // The casts are needed because iovec has one non-const pointer for reading and writing;
        // sendmsg() only reads through it.
        iovec parts[2] = {{const_cast<char*>(head.data()), head.size()},
                          {const_cast<char*>(body.data()), body.size()}};
        iovec* next = parts;
        int count = body.empty() ? 1 : 2;
        while (count > 0) {
            msghdr m{};
            m.msg_iov = next;
            m.msg_iovlen = std::size_t(count);
            const ssize_t n = ::sendmsg(fd, &m, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(Failure::Write, errno == EAGAIN || errno == EWOULDBLOCK
                                                ? std::string("write timed out")
                                                : std::string("cannot write: ") + std::strerror(errno));
            // Steps past what was taken. With a head of 200 bytes and a body of 1000, a send of
            // 500 uses up the head, leaves 300, and moves the body's start on by 300 with 700
            // still to go.
            std::size_t left = std::size_t(n);
            while (count > 0 && left >= next->iov_len) {
                left -= next->iov_len;
                ++next;
                --count;
            }
            if (count > 0) {
                next->iov_base = static_cast<char*>(next->iov_base) + left;
                next->iov_len -= left;
            }
        }
        return Failure::None;
    }

    // Room after the unread bytes for the next read; the buffer grows only for a line longer
    // than a read (bounded by the header limit).
    void makeRoom() {
        // Going back to the front costs no copy. Reads for a body come here with nothing unread,
        // so a body of any length passes through without moving bytes or growing the buffer.
        if (begin == end)
            begin = end = 0;
        if (end < capacity)
            return;
        // Space already used up is reclaimed before the buffer grows, so it doubles, say from 64
        // KB to 128 KB, only when unread bytes fill all of it.
        if (begin > 0) {
            std::memmove(buf.get(), buf.get() + begin, end - begin);
            end -= begin;
            begin = 0;
            return;
        }
        const std::size_t grown = capacity == 0 ? kReadChunk : capacity * 2;
        auto bigger = std::make_unique<char[]>(grown);
        if (end > 0)
            std::memcpy(bigger.get(), buf.get(), end);
        buf = std::move(bigger);
        capacity = grown;
    }

    // Reads what the socket has: the number of bytes (0 at the end of the stream), or -1 with errno.
    ssize_t receive() {
        makeRoom();
        // Bytes that are already there are taken with this one call. lastWait and sleptInARow stay
        // as they are then, so they describe only reads that had to wait.
        ssize_t n = ::recv(fd, buf.get() + end, capacity - end, MSG_DONTWAIT);
        int error = n < 0 ? errno : 0;
        if (n < 0 && wouldBlock(error)) {
            // bytes to wait for: look for them first while they have lately come within the spin
            // (a busy server answers later: then this thread sleeps at once, leaving the processor
            // to the server and to other clients; on a machine of few processors, to the server)
            static const bool spins = std::thread::hardware_concurrency() >= 4;
            const auto start = std::chrono::steady_clock::now();
            auto now = start;
            // After a wait of 2 ms the next reads sleep at once; if they stay that slow, 16 of
            // them bring sleptInARow to 16 and the 17th looks again. One sleep shorter than the
            // spin brings looking back sooner. An unknown processor count is reported as 0 and so
            // counts as too few.
            const bool look = spins && (lastWait < kReadSpin || sleptInARow >= kSpinAgainAfter);
            sleptInARow = look ? 0 : sleptInARow + 1;
            if (look) {
                do {
                    n = ::recv(fd, buf.get() + end, capacity - end, MSG_DONTWAIT);
                    error = n < 0 ? errno : 0;
                    now = std::chrono::steady_clock::now();
                } while (n < 0 && wouldBlock(error) && now - start < kReadSpin);
            }
            if (n < 0 && wouldBlock(error)) {
                // This call blocks until bytes come or the read deadline passes, which shows as
                // EAGAIN. A signal starts the wait over with the full deadline.
                do
                    n = ::recv(fd, buf.get() + end, capacity - end, 0); // under readMs
                while (n < 0 && errno == EINTR);
                error = n < 0 ? errno : 0;
                now = std::chrono::steady_clock::now();
            }
            lastWait = now - start;
        }
        if (n > 0)
            end += std::size_t(n);
        errno = error; // for the caller, past the clock's reading
        return n;
    }

    // Reads more bytes; a failure when none come (closed, deadline, error).
    Failure fill(const char* what) {
        // The end of the stream is a failure here because callers ask only for bytes the reply
        // still owes. readToClose(), for which the end is the normal finish, calls receive()
        // itself.
        const ssize_t n = receive();
        if (n > 0)
            return Failure::None;
        if (n == 0)
            return fail(Failure::Read, std::string("connection closed ") + what);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return fail(Failure::Read, std::string("read timed out ") + what);
        return fail(Failure::Read, std::string("cannot read ") + what + ": " + std::strerror(errno));
    }

    std::string_view unread() const { return std::string_view(buf.get() + begin, end - begin); }

    // The next line (without its CRLF) once it has come; lines of the reply's framing are short.
    Failure line(std::string_view& out, std::size_t limit, const char* what) {
        // The unread bytes are looked up afresh on each pass, since fill() may have moved them to
        // another place or another buffer.
        for (;;) {
            const std::string_view rest = unread();
            const std::size_t stop = rest.find("\r\n");
            if (stop != std::string_view::npos) {
                if (stop > limit)
                    return fail(Failure::BadReply, std::string("line too long ") + what);
                out = rest.substr(0, stop);
                begin += stop + 2;
                return Failure::None;
            }
            // With a limit of 0, as after a chunk, a lone CR is one byte and waits for its LF,
            // while two bytes that are not CRLF are refused at once. This check is also what keeps
            // a line without an end from growing the buffer on and on.
            if (rest.size() > limit + 1) // its CR may have come without the LF
                return fail(Failure::BadReply, std::string("line too long ") + what);
            if (const Failure f = fill(what); f != Failure::None)
                return f;
        }
    }

    Failure readHead(ReplyHead& head) {
        std::size_t headerBytes = 0;
        std::string_view statusLine;
        if (const Failure f = line(statusLine, kMaxHeaderBytes, "in the reply header"); f != Failure::None)
            return f;
        // The 2 is the line's CRLF, counted so that many short lines use up the limit as well as
        // one long line.
        headerBytes += statusLine.size() + 2;
        // HTTP/1.x SSS reason
        if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." ||
            (statusLine[7] != '0' && statusLine[7] != '1') || statusLine[8] != ' ' ||
            (statusLine.size() > 12 && statusLine[12] != ' '))
            return fail(Failure::BadReply, "not an HTTP/1.x status line");
        // In "HTTP/1.1 200 OK" the minor version is at index 7, the code at 9 to 11 and the blank
        // before the reason at 12. The line may also end right after the code.
        int status = 0;
        for (std::size_t i = 9; i < 12; ++i) {
            if (statusLine[i] < '0' || statusLine[i] > '9')
                return fail(Failure::BadReply, "bad status code");
            status = status * 10 + (statusLine[i] - '0');
        }
        if (status < 100)
            return fail(Failure::BadReply, "bad status code");
        head.status = status;
        // Taken before the next line() call, which may overwrite the bytes statusLine looks at.
        const bool http10 = statusLine[7] == '0';
        bool keepAlive = false;
        for (;;) {
            // Each line may take only what the lines before it left of kMaxHeaderBytes, so the
            // limit holds for the header as a whole.
            std::string_view field;
            if (const Failure f = line(field, kMaxHeaderBytes - std::min(headerBytes, kMaxHeaderBytes),
                                       "in the reply header");
                f != Failure::None)
                return f;
            headerBytes += field.size() + 2;
            if (headerBytes > kMaxHeaderBytes)
                return fail(Failure::BadReply, "reply header too large");
            if (field.empty())
                break;
            const std::size_t colon = field.find(':');
            if (colon == std::string_view::npos || colon == 0)
                return fail(Failure::BadReply, "bad header line");
            const std::string_view name = field.substr(0, colon);
            const std::string_view value = trimmed(field.substr(colon + 1));
            if (equalsNoCase(name, "content-length")) {
                // Reading into an unsigned type refuses a sign and a value past 64 bits, and the
                // check of the end refuses trailing text, so "-1" and "12x" are errors and not
                // lengths.
                std::uint64_t n = 0;
                const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
                if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                    return fail(Failure::BadReply, "bad Content-Length");
                // The same length given twice is accepted; two that differ leave no way to tell
                // where the body ends.
                if (head.hasLength && head.length != n)
                    return fail(Failure::BadReply, "two different Content-Length values");
                head.hasLength = true;
                head.length = n;
            } else if (equalsNoCase(name, "transfer-encoding")) {
                head.chunked = listHas(value, "chunked");
                if (!head.chunked)
                    return fail(Failure::BadReply, "unknown Transfer-Encoding");
            } else if (equalsNoCase(name, "connection")) {
                if (listHas(value, "close"))
                    head.close = true;
                if (listHas(value, "keep-alive"))
                    keepAlive = true;
            }
        }
        // HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 closes it unless told
        // otherwise.
        if (http10 && !keepAlive)
            head.close = true;
        // Chunked framing outranks a Content-Length. Settling it after the loop makes the order of
        // the two headers irrelevant.
        if (head.chunked)
            head.hasLength = false;
        return Failure::None;
    }

    // Hands over the next n unread bytes, which the caller has made sure are there. The receiver
    // must copy what it wants to keep, since the next read may overwrite them. An empty piece is
    // not passed on, and with no body receiver the bytes are dropped.
    Failure deliver(const Receiver& receiver, std::size_t n) {
        const char* data = buf.get() + begin;
        begin += n;
        if (n > 0 && receiver.body && !receiver.body(data, n))
            return fail(Failure::Canceled, "the receiver stopped the reply");
        return Failure::None;
    }

    // Reads exactly length bytes, for a whole body or for one chunk. Whatever lies behind them
    // stays unread, for the chunk parser or for post()'s check for stray bytes.
    Failure readLength(std::uint64_t length, const Receiver& receiver) {
        while (length > 0) {
            if (unread().empty()) {
                if (const Failure f = fill("in the reply body"); f != Failure::None)
                    return f;
            }
            const std::size_t n = std::size_t(std::min<std::uint64_t>(length, unread().size()));
            if (const Failure f = deliver(receiver, n); f != Failure::None)
                return f;
            length -= n;
        }
        return Failure::None;
    }

    // Alternates between size lines and data, with the line break after each chunk checked as an
    // empty line, so a wrong size shows up there instead of shifting the rest of the reply.
    Failure readChunks(const Receiver& receiver) {
        for (;;) {
            std::string_view sizeLine;
            if (const Failure f = line(sizeLine, 1024, "in a chunk size"); f != Failure::None)
                return f;
            // An extension after the semicolon is ignored: "1a;x=1" gives the digits "1a", a chunk
            // of 26 bytes.
            const std::string_view digits = trimmed(sizeLine.substr(0, sizeLine.find(';')));
            std::uint64_t size = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
                return fail(Failure::BadReply, "bad chunk size");
            if (size == 0)
                break;
            if (const Failure f = readLength(size, receiver); f != Failure::None)
                return f;
            std::string_view after;
            if (const Failure f = line(after, 0, "after a chunk"); f != Failure::None)
                return f;
        }
        // trailer fields up to the empty line
        std::size_t trailerBytes = 0;
        // The fields are dropped, but they must be read so that the next reply starts at its own
        // first byte. Without a trailer the empty line follows the zero size directly and the
        // first pass returns.
        for (;;) {
            std::string_view field;
            if (const Failure f = line(field, kMaxHeaderBytes, "in the reply trailer"); f != Failure::None)
                return f;
            trailerBytes += field.size() + 2;
            if (trailerBytes > kMaxHeaderBytes)
                return fail(Failure::BadReply, "reply trailer too large");
            if (field.empty())
                return Failure::None;
        }
    }

    Failure readToClose(const Receiver& receiver) {
        for (;;) {
            // The first pass hands over what came along with the header; later ones hand over what
            // receive() has just added.
            if (const Failure f = deliver(receiver, unread().size()); f != Failure::None)
                return f;
            const ssize_t n = receive();
            if (n == 0)
                return Failure::None;
            if (n < 0)
                return fail(Failure::Read,
                            std::string("cannot read the reply body: ") + std::strerror(errno));
        }
    }
};

// Only stores the settings; the host is resolved and connected by the first post().
HttpLink::HttpLink(std::string host, int port, Timeouts timeouts) : d(std::make_unique<Impl>()) {
    d->host = std::move(host);
    d->port = port;
    d->timeouts = timeouts;
}

HttpLink::~HttpLink() {
    d->closeSocket();
}

// The value is kept for later connections and also set on the open socket, which would otherwise
// go on with the old deadline.
void HttpLink::setReadTimeout(int ms) {
    d->timeouts.readMs = ms;
    if (d->fd >= 0)
        setTimeout(d->fd, SO_RCVTIMEO, ms);
}

// Nothing is sent until the head is complete and checked, so a refused request has written
// nothing. A failure during the body comes after pieces may already have been delivered, so the
// receiver's owner must be ready to discard a partial body.
HttpLink::Failure HttpLink::post(std::string_view target,
                                 const std::vector<std::pair<std::string, std::string>>& headers,
                                 std::string_view contentType, std::string_view body,
                                 const Receiver& receiver) {
    if (!safeHeaderText(target) || !safeHeaderText(contentType))
        return d->fail(Failure::BadRequest, "line break in the request line or a header");
    std::string head;
    head.reserve(256 + target.size());
    head.append("POST ").append(target).append(" HTTP/1.1\r\nHost: ");
    // A host with a colon is an IPv6 address, and brackets keep its colons apart from the port's:
    // "::1" with port 8080 becomes "[::1]:8080". Resolving uses the host without brackets.
    if (d->host.find(':') != std::string::npos)
        head.append("[").append(d->host).append("]");
    else
        head.append(d->host);
    head.append(":").append(std::to_string(d->port)).append("\r\n");
    for (const auto& [name, value] : headers) {
        if (!safeHeaderText(name) || !safeHeaderText(value) || name.find(':') != std::string::npos)
            return d->fail(Failure::BadRequest, "line break in the request line or a header");
        head.append(name).append(": ").append(value).append("\r\n");
    }
    head.append("Content-Type: ").append(contentType).append("\r\n");
    head.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n\r\n");

    // Checked before writing, because a server may close an idle connection at any time. If it
    // closes after this check, the post fails and is not sent again, as the server may already
    // have acted on it.
    if (d->fd >= 0 && !d->stillOpen())
        d->closeSocket();
    if (d->fd < 0) {
        if (const Failure f = d->connect(); f != Failure::None)
            return f;
    }
    if (const Failure f = d->write(head, body); f != Failure::None)
        return f;
    ReplyHead reply;
    if (const Failure f = d->readHead(reply); f != Failure::None)
        return f;
    if (receiver.status && !receiver.status(reply.status))
        return d->fail(Failure::Canceled, "the receiver stopped the reply");
    Failure f = Failure::None;
    if (reply.chunked)
        f = d->readChunks(receiver);
    else if (reply.hasLength)
        f = d->readLength(reply.length, receiver);
    else if (reply.status == 204 || reply.status == 304 || reply.status < 200)
        f = Failure::None;
    else {
        // With neither chunks nor a length, only the end of the stream marks the end of the body,
        // so the connection is spent afterwards.
        reply.close = true;
        f = d->readToClose(receiver);
    }
    if (f != Failure::None)
        return f;
    // a reply that ends the connection, or bytes after the reply nobody asked for, close it
    if (reply.close || !d->unread().empty())
        d->closeSocket();
    return Failure::None;
}

void HttpLink::close() {
    d->closeSocket();
}

// Tells only that a socket is held. The server may have closed its side already, which post()
// finds out before it writes.
bool HttpLink::isOpen() const {
    return d->fd >= 0;
}

// Stays as it was after a later post() that succeeds, so it means something only right after a
// failure.
const std::string& HttpLink::failureText() const {
    return d->failure;
}

} // namespace platform
