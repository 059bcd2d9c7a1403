/*
 * Checks an HTTP client link against a small scripted server that runs on its own thread and
 * listens on the loopback address. A test queues replies, posts through the link, and then
 * compares what the receiver was given with what the server recorded. The server and the test
 * share the queued replies, the recorded requests and the counters, all under one mutex. Replies
 * are used up in the order they were queued, across connections, so the good reply queued after a
 * broken one shows whether the link recovers. Each reply also says what happens to the connection
 * afterwards, which lets a test tell a close by the client from one by the server.
 */
#include "platform/remote/HttpLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using platform::HttpLink;
using Failure = HttpLink::Failure;

namespace platform {
// Failure kinds by name in test messages.
static void PrintTo(HttpLink::Failure f, std::ostream* os) {
    // The enumerator's number is the index, so the names must stay in the order of
    // HttpLink::Failure. GoogleTest finds PrintTo by argument-dependent lookup, which is why it
    // stands in namespace platform and not with the tests.
    static const char* const names[] = {"None", "Connect",  "ConnectTimeout", "Write",
                                        "Read", "BadReply", "BadRequest",     "Canceled"};
    *os << names[int(f)];
}
} // namespace platform

namespace {

using namespace std::string_literals;

//! What the fake server does with a connection once a reply's bytes are written.
enum class After {
    Keep,  //!< waits for the next request on it
    Close, //!< closes it
    Hold,  //!< says nothing more and waits for the client to close it
};

// A reply without pieces sends nothing, which with Close or Hold plays a server that hangs up or
// falls silent.
struct Reply {
    std::vector<std::string> pieces; //!< written one write apart, with a short pause between them
    After after = After::Keep;
};

std::string lower(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can have.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A scripted HTTP server on 127.0.0.1: one connection at a time, each request read up to the end of
// its header and its Content-Length body, then answered with the next scripted reply.
class FakeServer {
public:
    enum class Start { Listening, Later };

    explicit FakeServer(Start start = Start::Listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port is left at zero, so the system picks a free one and test runs side by side do
        // not collide. getsockname below reads back the port that was chosen.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            ADD_FAILURE() << "the fake server cannot bind";
        port_ = ntohs(addr.sin_port);
        if (start == Start::Listening)
            listen();
    }
    ~FakeServer() {
        // The flag must be set before the join, since the thread leaves its loops only on seeing
        // it, within one poll of 20 ms. The listening socket is closed after the join because the
        // thread polls it. A server that never listened has no thread to join.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(fd_);
    }

    //! A bound socket that does not listen refuses connections; this starts taking them.
    void listen() {
        ::listen(fd_, 8);
        // Call this once per server: assigning a new thread over a running one would terminate the
        // process. From the constructor it runs in the body, when all members are already
        // initialised.
        thread_ = std::thread([this] { run(); });
    }
    int port() const { return port_; }
    void script(Reply reply) {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(reply));
    }
    // Returns a copy made under the lock, so the caller can look through it while the server goes
    // on recording.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int accepted() {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    //! Waits until the server has closed `count` connections.
    void waitClosed(int count) {
        // The count covers the server's whole life, not just the time since the call. There is no
        // timeout, so a count that is never reached blocks the test.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ >= count; });
    }

private:
    // The next connection is accepted only when the current one has been served and closed. A
    // client that opens a second connection while holding the first would wait.
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            // Without TCP_NODELAY the kernel could hold back small writes and join them, and the
            // carefully cut replies would arrive in one block.
            int one = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            {
                std::lock_guard lock(mutex_);
                ++accepted_;
            }
            serve(c);
            ::close(c);
            // The count goes up only after the socket is closed, so a test that returns from
            // waitClosed knows the close has already happened.
            std::lock_guard lock(mutex_);
            ++closed_;
            changed_.notify_all();
        }
    }

    // Appends what the socket gives; false at its end (or when the server stops).
    bool readSome(int c, std::string& into) {
        while (!stop_) {
            // The short poll instead of a blocking read lets the thread notice stop_ even when the
            // client stays silent.
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[65536];
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // Zero means the client closed its side and a negative value is an error; both end the
            // connection for the server.
            if (n <= 0)
                return false;
            into.append(buf, std::size_t(n));
            return true;
        }
        return false;
    }

    // Takes exactly one request from the front of the buffer, reading more as needed. Bytes beyond
    // its end stay buffered for the next call, so requests sent back to back are not lost.
    bool readRequest(int c, std::string& buffered, std::string& request) {
        std::size_t end;
        while ((end = buffered.find("\r\n\r\n")) == std::string::npos)
            if (!readSome(c, buffered))
                return keepPartial(buffered);
        // The two extra bytes keep the line break that ends the last header line, and lower-casing
        // makes the search below independent of the client's spelling.
        const std::string head = lower(buffered.substr(0, end + 2));
        std::size_t length = 0;
        // Searching with the leading line break matches only at the start of a line. The whole
        // pattern is 17 characters long, so the number begins there; std::stoul skips the space
        // before it and stops at the line break after it. Without the header the body length is 0.
        if (const auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
            length = std::stoul(head.substr(at + 17));
        // The request is complete at the header, its 4-byte end mark and the declared body. A
        // header ending at 100 with a length of 7 needs 111 bytes.
        while (buffered.size() < end + 4 + length)
            if (!readSome(c, buffered))
                return keepPartial(buffered);
        request = buffered.substr(0, end + 4 + length);
        buffered.erase(0, request.size());
        return true;
    }
    // Whatever came before the client gave up is kept as a request, so a test sees it arrived.
    bool keepPartial(const std::string& bytes) {
        // A client that closes between two requests leaves nothing behind, and that must not count
        // as a request.
        if (!bytes.empty()) {
            std::lock_guard lock(mutex_);
            requests_.push_back(bytes);
        }
        return false;
    }

    void serve(int c) {
        std::string buffered;
        for (;;) {
            std::string request;
            if (!readRequest(c, buffered, request))
                return;
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                // The request is recorded before any reply goes out, so once a post has returned
                // successfully the test can rely on finding it.
                requests_.push_back(request);
                // With the script used up the server just closes the connection, and the client
                // sees an end without a reply.
                if (replies_.empty())
                    return;
                // The reply is moved out while the lock is held and written after it is released,
                // so a slow write does not block the test's own calls.
                reply = std::move(replies_.front());
                replies_.pop_front();
            }
            for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
                // The pause gives the client time to read one piece before the next is sent, so
                // that its parser meets the cut.
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!sendAll(c, reply.pieces[i]))
                    return;
            }
            if (reply.after == After::Close)
                return;
            if (reply.after == After::Hold) {
                // Whatever still arrives is read and ignored. The loop ends when the client
                // closes, which frees the server for the next connection.
                while (readSome(c, buffered)) {
                }
                return;
            }
        }
    }

    bool sendAll(int c, const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size() && !stop_;) {
            // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
            // to a connection the client has closed into an error return, where the default
            // SIGPIPE would kill the test process.
            const ssize_t n = ::send(c, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }

    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the server thread reads it without the lock.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards the queue, the recorded requests and both counters below; changed_ is signalled when
    // closed_ grows.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Reply> replies_;
    std::vector<std::string> requests_;
    int accepted_ = 0;
    int closed_ = 0;
};

//! What a receiver was given.
struct Got {
    int status = 0;
    int statusCalls = 0;
    // Stays true once a body piece has come before the status, whatever follows.
    bool bodyBeforeStatus = false;
    std::string body;
};

enum class StopAt { Never, Status, Body };

// Builds the two callbacks that fill the given record. It is captured by reference, so it must
// live until the post has returned. A callback returns false to make the link stop, either at the
// status or after the first body piece, which is still recorded.
HttpLink::Receiver receiverInto(Got& got, StopAt stop = StopAt::Never) {
    return {[&got, stop](int status) {
                got.status = status;
                ++got.statusCalls;
                return stop != StopAt::Status;
            },
            [&got, stop](const char* data, std::size_t size) {
                got.bodyBeforeStatus = got.bodyBeforeStatus || got.statusCalls == 0;
                got.body.append(data, size);
                return stop != StopAt::Body;
            }};
}

HttpLink::Timeouts timeouts() {
    return {2000, 5000, 5000};
}

// Posts with fixed target, headers and content type, for the tests where only the reply or the
// body matters.
Failure post(HttpLink& link, Got& got, std::string_view body = "{}", StopAt stop = StopAt::Never) {
    return link.post("/call", {}, "application/json", body, receiverInto(got, stop));
}

std::string okReply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

enum class Cut { Whole, ByteByByte, HeaderEndSplit };

std::vector<std::string> cut(const std::string& raw, Cut how) {
    if (how == Cut::Whole)
        return {raw};
    if (how == Cut::HeaderEndSplit) {
        // Points between the two line breaks that end the header. The pieces are the header with
        // its first break, a lone carriage return, and the line feed with the body, so the end
        // mark itself is spread over three writes. The reply must contain such a mark.
        const std::size_t at = raw.find("\r\n\r\n") + 2;
        return {raw.substr(0, at), raw.substr(at, 1), raw.substr(at + 1)};
    }
    std::vector<std::string> bytes;
    for (char c : raw)
        bytes.emplace_back(1, c);
    return bytes;
}

// A well-formed reply, what the receiver must get from it, and whether the link may keep the
// connection afterwards.
struct FramingCase {
    const char* name;
    std::string reply;
    After after;
    int status;
    std::string body;
    bool staysOpen;
};

TEST(HttpLinkTest, DeliversEveryFramingWholeHoweverTheBytesAreCut) {
    // Chunk sizes are hexadecimal in either case: A is 10 bytes and b is 11, counting the leading
    // space. For HTTP/1.0 and for "Connection: close" with a length the server holds the
    // connection, so a closed link there is the client's own decision. Only the reply without a
    // length needs the server's close to mark its end.
    const std::vector<FramingCase> cases = {
        {"content length",
         "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 7\r\n\r\n{\"a\":1}",
         After::Keep, 200, "{\"a\":1}", true},
        {"empty body", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", After::Keep, 204, "", true},
        {"lower-case header names", "HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabc", After::Keep, 200,
         "abc", true},
        {"chunked with extensions, trailers, both hex cases",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "5;x=y\r\nhello\r\nA\r\n0123456789\r\nb\r\n abcdefghij\r\n0\r\nX-Trailer: 1\r\nX-Other: 2\r\n\r\n",
         After::Keep, 200, "hello0123456789 abcdefghij", true},
        {"no length, up to the close", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nuntil the end",
         After::Close, 200, "until the end", false},
        {"HTTP/1.0 with a length", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", After::Hold, 200, "ok",
         false},
        {"Connection: close with a length",
         "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok", After::Hold, 200, "ok",
         false},
        {"client error", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found", After::Keep, 404,
         "not found", true},
        {"server error, chunked",
         "HTTP/1.1 500 Internal Server Error\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nfail\r\n0\r\n\r\n",
         After::Keep, 500, "fail", true},
    };
    for (const auto& c : cases) {
        // The cut must make no difference, so every case runs with each one, on a new server and
        // link.
        for (Cut how : {Cut::Whole, Cut::ByteByByte, Cut::HeaderEndSplit}) {
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(int(how)));
            FakeServer server;
            server.script({cut(c.reply, how), c.after});
            // Taken on the same connection if the link stayed open, otherwise on a second one; the
            // accepted count below tells which.
            server.script({{okReply("next")}});
            HttpLink link("127.0.0.1", server.port(), timeouts());

            Got got;
            ASSERT_EQ(post(link, got), Failure::None) << link.failureText();
            EXPECT_EQ(got.status, c.status);
            EXPECT_EQ(got.statusCalls, 1);
            EXPECT_FALSE(got.bodyBeforeStatus);
            EXPECT_EQ(got.body, c.body);
            EXPECT_EQ(link.isOpen(), c.staysOpen);

            // The reply was taken exactly to its end: the next one on the link is read whole.
            Got next;
            ASSERT_EQ(post(link, next), Failure::None) << link.failureText();
            EXPECT_EQ(next.body, "next");
            EXPECT_EQ(server.accepted(), c.staysOpen ? 1 : 2);
        }
    }
}

struct ParsedRequest {
    std::string requestLine;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool bareLineBreak = false;
};

// Splits a recorded request without tolerating anything unusual. If the header never ends, the
// result stays empty and the comparisons in the test fail.
ParsedRequest parse(const std::string& raw) {
    ParsedRequest r;
    const std::size_t end = raw.find("\r\n\r\n");
    if (end == std::string::npos)
        return r;
    r.body = raw.substr(end + 4);
    std::size_t at = 0;
    // Stopping at end + 2 includes the line break of the last header line and leaves out the blank
    // line after it.
    for (std::size_t next; at < end + 2; at = next + 2) {
        next = raw.find("\r\n", at);
        const std::string line = raw.substr(at, next - at);
        // Lines are split at full CRLF pairs, so any carriage return or line feed still inside one
        // stands alone.
        r.bareLineBreak = r.bareLineBreak || line.find_first_of("\r\n") != std::string::npos;
        if (r.requestLine.empty()) {
            r.requestLine = line;
            continue;
        }
        const std::size_t colon = line.find(':');
        // The value is stripped of blanks on both sides. One that is empty or all blanks gives
        // npos here and is stored as an empty string.
        const std::size_t value = line.find_first_not_of(" \t", colon + 1);
        const std::size_t last = line.find_last_not_of(" \t");
        r.headers.emplace_back(line.substr(0, colon),
                               value == std::string::npos ? "" : line.substr(value, last + 1 - value));
    }
    return r;
}

// Every value the header named `name` (compared without case) has in the request.
std::vector<std::string> valuesOf(const ParsedRequest& r, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& [n, v] : r.headers)
        if (lower(n) == lower(name))
            values.push_back(v);
    return values;
}

TEST(HttpLinkTest, WritesTheRequestExactly) {
    struct Case {
        const char* name;
        std::string target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string contentType;
        std::string body;
    };
    // The n with tilde takes two bytes, so a Content-Length counted in characters would be one
    // short. The s suffix keeps the NUL inside the last body, where a plain literal would end at
    // it.
    const std::vector<Case> cases = {
        {"headers and a body",
         "/v1/call?x=1",
         {{"Authorization", "Bearer a:b c"}, {"X-Session", "s-42"}},
         "application/json; charset=utf-8",
         "{\"m\":\"ProgramLogin\",\"args\":[1,\"\xc3\xb1\"]}"},
        {"an empty body", "/ping", {}, "text/plain", ""},
        {"a body with NULs and line breaks", "/bin", {}, "application/octet-stream", "a\0b\r\n\r\nc"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.script({{okReply("ok")}});
        HttpLink link("127.0.0.1", server.port(), timeouts());
        Got got;
        ASSERT_EQ(link.post(c.target, c.headers, c.contentType, c.body, receiverInto(got)), Failure::None)
            << link.failureText();

        ASSERT_EQ(server.requests().size(), 1u);
        const ParsedRequest r = parse(server.requests()[0]);
        EXPECT_FALSE(r.bareLineBreak);
        EXPECT_EQ(r.requestLine, "POST " + c.target + " HTTP/1.1");
        using Values = std::vector<std::string>;
        EXPECT_EQ(valuesOf(r, "Host"), Values{"127.0.0.1:" + std::to_string(server.port())});
        EXPECT_EQ(valuesOf(r, "Content-Type"), Values{c.contentType});
        EXPECT_EQ(valuesOf(r, "Content-Length"), Values{std::to_string(c.body.size())});
        for (const auto& [name, value] : c.headers) {
            // Counting exact pairs catches a header that was dropped, altered or written twice.
            const auto sent = std::count(r.headers.begin(), r.headers.end(), std::pair(name, value));
            EXPECT_EQ(sent, 1) << name;
        }
        EXPECT_EQ(r.body, c.body);
    }
}

TEST(HttpLinkTest, RefusesHeaderValuesWithLineBreaksOrNulBeforeWritingAnything) {
    struct Case {
        const char* name;
        std::string header;
        std::string contentType;
    };
    // Each value would end its line early or add lines of its own if it were written as it stands.
    // The content type is checked like the other headers.
    const std::vector<Case> cases = {
        {"carriage return", "a\rX-Injected: 1", "application/json"},
        {"line feed", "a\nX-Injected: 1", "application/json"},
        {"both", "a\r\n\r\nGET / HTTP/1.1", "application/json"},
        {"NUL", "a\0b"s, "application/json"},
        {"in the content type", "fine", "application/json\r\nX-Injected: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer server;
        server.script({{okReply("ok")}});
        HttpLink link("127.0.0.1", server.port(), timeouts());
        Got got;
        EXPECT_EQ(link.post("/call", {{"X-Value", c.header}}, c.contentType, "{}", receiverInto(got)),
                  Failure::BadRequest);
        EXPECT_FALSE(link.failureText().empty());
        EXPECT_EQ(got.statusCalls, 0);

        // The refused request left no bytes behind: the server's first request is the next one.
        Got next;
        // The two posts have different bodies. If part of the refused request had gone out, the
        // server would have recorded it ahead of this one or joined to it.
        ASSERT_EQ(post(link, next, "next"), Failure::None) << link.failureText();
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(parse(server.requests()[0]).body, "next");
    }
}

TEST(HttpLinkTest, KeepsOneConnectionForSuccessivePosts) {
    FakeServer server;
    server.script({{okReply("one")}});
    server.script({{okReply("two")}});
    HttpLink link("127.0.0.1", server.port(), timeouts());
    Got one, two;
    ASSERT_EQ(post(link, one), Failure::None) << link.failureText();
    EXPECT_TRUE(link.isOpen());
    ASSERT_EQ(post(link, two), Failure::None) << link.failureText();
    EXPECT_EQ(one.body + two.body, "onetwo");
    // One accepted connection with two recorded requests shows that the second post reused the
    // first one's connection.
    EXPECT_EQ(server.accepted(), 1);
    EXPECT_EQ(server.requests().size(), 2u);

    link.close();
    EXPECT_FALSE(link.isOpen());
}

TEST(HttpLinkTest, OpensANewConnectionAfterTheServerClosesAnIdleOne) {
    FakeServer server;
    // Closed after the reply without a word, as a server does when a keep-alive connection idles.
    server.script({{okReply("one")}, After::Close});
    server.script({{okReply("two")}});
    HttpLink link("127.0.0.1", server.port(), timeouts());
    Got one, two;
    ASSERT_EQ(post(link, one), Failure::None) << link.failureText();
    // Without this wait the second post could go out before the server had closed, and the test
    // would no longer be about a connection that was already closed.
    server.waitClosed(1);
    ASSERT_EQ(post(link, two), Failure::None) << link.failureText();
    EXPECT_EQ(two.body, "two");
    EXPECT_EQ(server.accepted(), 2);
}

TEST(HttpLinkTest, FailsToConnectWhenNothingListensAndConnectsOnceSomethingDoes) {
    // The port is bound but refuses connections, so the failure does not depend on guessing an
    // unused port, and the same link can succeed later without being rebuilt.
    FakeServer server(FakeServer::Start::Later);
    HttpLink link("127.0.0.1", server.port(), timeouts());
    Got got;
    EXPECT_EQ(post(link, got), Failure::Connect);
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.failureText().empty());

    server.script({{okReply("up")}});
    server.listen();
    Got next;
    ASSERT_EQ(post(link, next), Failure::None) << link.failureText();
    EXPECT_EQ(next.body, "up");
}

// A reply that must fail, as the pieces to write, with the kind of failure expected. By default
// the receiver accepts everything.
struct FailureCase {
    const char* name;
    std::vector<std::string> pieces;
    After after;
    Failure expected;
    StopAt stop = StopAt::Never;
};

// Runs the broken reply, then checks the link is closed, says why, and serves a good reply next.
void expectFailureThenRecovery(const FailureCase& c) {
    SCOPED_TRACE(c.name);
    FakeServer server;
    server.script({c.pieces, c.after});
    server.script({{okReply("recovered")}});
    HttpLink link("127.0.0.1", server.port(), timeouts());
    // Shortened so that the cases in which the server falls silent fail quickly. The longer value
    // set further down gives the good reply time to arrive.
    link.setReadTimeout(200);
    Got got;
    EXPECT_EQ(post(link, got, "{}", c.stop), c.expected);
    // Closing is needed for recovery: leftover bytes of the broken reply would be read as the
    // start of the next one, and a server on Hold does not move on until the client closes.
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(link.failureText().empty());

    link.setReadTimeout(5000);
    Got next;
    ASSERT_EQ(post(link, next), Failure::None) << link.failureText();
    EXPECT_EQ(next.status, 200);
    EXPECT_EQ(next.body, "recovered");
}

TEST(HttpLinkTest, FailsEachBrokenReplyClosesAndRecovers) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    // Several replies would pass a careless parser. "12a" is followed by exactly 12 bytes, so
    // reading the number up to the letter would seem to work. The chunk size 10000000000000005 is
    // 2^64 + 5, which cut to 64 bits is 5, the length of "hello". A reply that breaks the format
    // gives BadReply, one that ends or stalls too early gives Read, and a receiver that stops
    // gives Canceled.
    const std::vector<FailureCase> cases = {
        {"not HTTP", {"SSH-2.0-OpenSSH_9.2\r\n\r\n"}, After::Hold, Failure::BadReply},
        {"status not a number",
         {"HTTP/1.1 2x0 OK\r\nContent-Length: 0\r\n\r\n"},
         After::Hold,
         Failure::BadReply},
        {"status missing", {"HTTP/1.1\r\nContent-Length: 0\r\n\r\n"}, After::Hold, Failure::BadReply},
        {"length with a letter",
         {ok + "Content-Length: 12a\r\n\r\n0123456789ab"},
         After::Hold,
         Failure::BadReply},
        {"negative length", {ok + "Content-Length: -5\r\n\r\n"}, After::Hold, Failure::BadReply},
        {"two different lengths",
         {ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!"},
         After::Hold,
         Failure::BadReply},
        {"chunk size not hex", {chunked + "zz\r\nhello\r\n0\r\n\r\n"}, After::Hold, Failure::BadReply},
        {"chunk size overflowing",
         {chunked + "10000000000000005\r\nhello\r\n0\r\n\r\n"},
         After::Hold,
         Failure::BadReply},
        {"chunk data not ended by CRLF", {chunked + "5\r\nhelloXY0\r\n\r\n"}, After::Hold, Failure::BadReply},
        {"closed before any reply", {}, After::Close, Failure::Read},
        {"closed inside the header", {"HTTP/1.1 200 OK\r\nContent-Le"}, After::Close, Failure::Read},
        {"closed inside a length body",
         {ok + "Content-Length: 10\r\n\r\nhello"},
         After::Close,
         Failure::Read},
        {"closed inside a chunk", {chunked + "a\r\nhello"}, After::Close, Failure::Read},
        {"closed before the last chunk", {chunked + "5\r\nhello\r\n"}, After::Close, Failure::Read},
        {"no reply within the deadline", {}, After::Hold, Failure::Read},
        {"body stalls past the deadline",
         {ok + "Content-Length: 10\r\n\r\nhello"},
         After::Hold,
         Failure::Read},
        {"receiver stops at the status", {okReply("hello")}, After::Keep, Failure::Canceled, StopAt::Status},
        {"receiver stops in the body",
         {ok + "Content-Length: 10\r\n\r\nhello"},
         After::Hold,
         Failure::Canceled,
         StopAt::Body},
    };
    for (const auto& c : cases)
        expectFailureThenRecovery(c);
}

TEST(HttpLinkTest, TakesAReplyHeaderUpToTheLimitAndRefusesALongerOne) {
    const auto replyWithHeaderOf = [](std::size_t size) {
        const std::string start = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Big: ";
        // The filler brings the header to exactly the given size, including the 4 bytes of its end
        // mark but not the body. The size must be larger than the fixed part, or the subtraction
        // would wrap around.
        return start + std::string(size - start.size() - 4, 'a') + "\r\n\r\nok";
    };
    {
        FakeServer server;
        // Both sizes stay 100 bytes away from the limit, so the test does not fix what happens at
        // the very edge.
        server.script({{replyWithHeaderOf(HttpLink::kMaxHeaderBytes - 100)}});
        HttpLink link("127.0.0.1", server.port(), timeouts());
        Got got;
        ASSERT_EQ(post(link, got), Failure::None) << link.failureText();
        EXPECT_EQ(got.body, "ok");
    }
    expectFailureThenRecovery({"header past the limit",
                               {replyWithHeaderOf(HttpLink::kMaxHeaderBytes + 100)},
                               After::Hold,
                               Failure::BadReply});
}

TEST(HttpLinkTest, CarriesMegabytesBothWays) {
    std::string request(4 << 20, '\0');
    // The pattern repeats every 23 bytes, which does not divide the usual buffer sizes, so a lost
    // or repeated block shifts the text. The reply is the request reversed, so an echo of the
    // request would not match.
    for (std::size_t i = 0; i < request.size(); ++i)
        request[i] = char('a' + i % 23);
    const std::string reply(request.rbegin(), request.rend());
    std::string chunkedReply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // 4194304 bytes make 41 chunks of 100000, written as 186a0 in hexadecimal, and a last one of
    // 94304, written as 17060. Only the terminating chunk has size zero.
    for (std::size_t at = 0; at < reply.size(); at += 100000) {
        const std::string piece = reply.substr(at, 100000);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        chunkedReply += size + piece + "\r\n";
    }
    chunkedReply += "0\r\n\r\n";

    FakeServer server;
    server.script({{okReply(reply)}});
    server.script({{chunkedReply}});
    HttpLink link("127.0.0.1", server.port(), timeouts());
    for (const char* framing : {"content length", "chunked"}) {
        SCOPED_TRACE(framing);
        Got got;
        ASSERT_EQ(link.post("/big", {}, "application/octet-stream", request, receiverInto(got)),
                  Failure::None)
            << link.failureText();
        EXPECT_EQ(got.body.size(), reply.size());
        // The comparison is made inside EXPECT_TRUE so that a mismatch does not print megabytes of
        // text; the sizes above give the first hint.
        EXPECT_TRUE(got.body == reply);
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& raw : requests)
        EXPECT_TRUE(parse(raw).body == request);
    // Both large exchanges must share one connection, so the first reply was read exactly to its
    // end.
    EXPECT_EQ(server.accepted(), 1);
}

} // namespace
