// One client connection of the application server over Boost.Beast, plain or TLS: it waits for a
// request without holding a thread, reads it under its deadlines, has a worker answer it, writes the
// reply and loops while the client keeps the connection alive.
//
// Rules of use: internal to AppServer.cpp (and its header check). The host (the server) gives the
// deadlines, runs the answers on its worker pool and is told when a connection ends (its count per
// address). Deadlines: idle (waiting for a request's first byte), header (from that byte to the end
// of the header; also the TLS hand-shake), body (to the end of the body), write (the reply). A missed
// deadline or a closed socket ends the connection without a reply; a request that is too large
// (kMaxRequestBytes) or not HTTP gets the host's refusal and the connection closes. Every operation
// of a connection runs on its strand (the executor of its socket).
// A plain connection's worker writes its reply itself as far as the socket takes it without waiting;
// the rest goes out from the strand under the write deadline.
// Streamed replies: an HTTP/1.1 request's handler may send a 200 reply in pieces through the
// ReplyStream it is given (chunked transfer encoding) while it still writes it. At most
// kMaxUnsentBytes wait unsent: the worker then waits for the client to read. The write deadline is
// the time a reply may spend waiting for the client to take bytes, summed over its pieces; when it
// passes, or the socket fails, or the server stops, the connection ends and send() answers false,
// so a client that stops reading frees the worker at the latest after the write deadline.
#pragma once

#include "platform/remote/Protocol.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <malloc.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace appserver {

namespace beast = boost::beast;
namespace http = boost::beast::http;

//! A complete request as the handlers need it.
struct HttpRequest {
    http::verb method = http::verb::unknown;
    std::string path;
    std::string token; //!< the X-Session-Token header
    std::string body;
    bool keepAlive = true;
    unsigned version = 11;
};

//! A reply: status and JSON body.
struct HttpReply {
    int status = 200;
    std::string body;
};

//! The deadlines of a connection, in seconds.
struct ConnectionTimeouts {
    int headerSeconds = 10;
    int bodySeconds = 60;
    int idleSeconds = 60;
    int writeSeconds = 60;
};

//! Pieces of a 200 reply a handler sends while it writes the rest (see the header's rules).
class ReplyStream {
public:
    virtual ~ReplyStream() = default;
    //! Sends the next piece (takes the bytes; the first piece sends the header); waits while
    //! kMaxUnsentBytes are unsent. False once the client can take nothing more: stop writing.
    virtual bool send(std::string& bytes) = 0;
    //! True once a piece was sent: the status is on the wire and the rest of the reply follows it.
    virtual bool started() const = 0;
};

//! What a connection needs from its server.
class HttpConnectionHost {
public:
    virtual ~HttpConnectionHost() = default;
    //! The deadlines.
    virtual const ConnectionTimeouts& timeouts() const = 0;
    //! Runs work on a worker thread (it may block on the database).
    virtual void runOnWorker(std::function<void()> work) = 0;
    //! The reply to a complete request from the address peer (on a worker); stream is where a 200
    //! reply may be sent in pieces (nullptr when the request cannot take them). Once it has started,
    //! the reply's body is sent as its last piece and its status is not used.
    virtual HttpReply answer(const HttpRequest& request, const std::string& peer, ReplyStream* stream) = 0;
    //! True once the server is stopping (a worker waiting for a client gives up).
    virtual bool stopping() const = 0;
    //! The reply to a request that could not be read (400, 413).
    virtual HttpReply refusal(int status, const std::string& path) = 0;
    //! A connection of the address ended.
    virtual void connectionClosed(const std::string& peer) = 0;
};

//! The largest request header accepted (the client sends a few hundred bytes).
inline constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;
//! A reply at least this large is followed by returning the heap's free memory to the system.
inline constexpr std::size_t kTrimAfterReplyBytes = 4 * 1024 * 1024;
//! Bytes of a streamed reply that may wait unsent before its worker waits for the client.
inline constexpr std::size_t kMaxUnsentBytes = 1024 * 1024;
//! Buffers of written pieces a streamed reply keeps for its next pieces.
inline constexpr std::size_t kSparePieces = 4;

//! Sets a request parser to the server's limits (header size, kMaxRequestBytes).
inline void limitHttpParser(http::request_parser<http::string_body>& parser) {
    parser.header_limit(kMaxHeaderBytes);
    parser.body_limit(std::uint64_t(platform::protocol::kMaxRequestBytes));
}

//! The HTTP message of a reply.
inline http::response<http::string_body> makeHttpResponse(HttpReply&& reply, unsigned version,
                                                          bool keepAlive) {
    http::response<http::string_body> res{static_cast<http::status>(reply.status), version};
    res.set(http::field::content_type, platform::protocol::kContentType);
    res.body() = std::move(reply.body);
    res.keep_alive(keepAlive);
    res.prepare_payload();
    return res;
}

//! One connection; Stream is beast::tcp_stream or beast::ssl_stream<beast::tcp_stream>.
template <class Stream> class HttpConnection : public std::enable_shared_from_this<HttpConnection<Stream>> {
public:
    //! A connection of host from the address peer over the stream built from streamArgs.
    template <class... StreamArgs>
    HttpConnection(HttpConnectionHost& host, std::string peer, StreamArgs&&... streamArgs)
        : server_(host), peer_(std::move(peer)), stream_(std::forward<StreamArgs>(streamArgs)...) {}

    ~HttpConnection() { server_.connectionClosed(peer_); }

    //! Starts serving (the TLS hand-shake first, when the stream is TLS).
    void run() {
        if constexpr (kTls) {
            lowest().expires_after(std::chrono::seconds(server_.timeouts().headerSeconds));
            stream_.async_handshake(boost::asio::ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec)
                                            self->waitForRequest();
                                    });
        } else {
            // user non-blocking: a worker's direct write of a reply (sendFromWorker) never waits
            beast::error_code ignored;
            lowest().socket().non_blocking(true, ignored);
            waitForRequest();
        }
    }

private:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    // An idle connection: one pending read of a few bytes, under the idle deadline.
    void waitForRequest() {
        if (buffer_.size() > 0) {
            readHeader();
            return;
        }
        lowest().expires_after(std::chrono::seconds(server_.timeouts().idleSeconds));
        stream_.async_read_some(
            buffer_.prepare(4096), [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                if (ec || n == 0)
                    return; // closed, idle too long: the connection ends with its last reference
                self->buffer_.commit(n);
                self->readHeader();
            });
    }

    void readHeader() {
        parser_.emplace();
        limitHttpParser(*parser_);
        // A request already read whole (the usual small call, in the first read) is parsed here:
        // no further read operations and no deadlines to arm for it. The parser's limits hold as
        // on the reads below.
        while (buffer_.size() > 0 && !parser_->is_done()) {
            beast::error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more)
                break;
            if (ec)
                return readFailed(ec);
            if (used == 0)
                break;
        }
        if (parser_->is_done())
            return handOver();
        if (parser_->is_header_done())
            return readBody(); // the client sent the header alone: only the body is awaited
        lowest().expires_after(std::chrono::seconds(server_.timeouts().headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec)
                                        return self->readFailed(ec);
                                    self->readBody();
                                });
    }

    void readBody() {
        lowest().expires_after(std::chrono::seconds(server_.timeouts().bodySeconds));
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec)
                                 return self->readFailed(ec);
                             self->handOver();
                         });
    }

    // A request that cannot be read: too large or malformed get their error reply; a deadline or a
    // closed socket end the connection.
    void readFailed(beast::error_code ec) {
        if (ec.category() == http::make_error_code(http::error::bad_method).category()) {
            if (ec == http::error::end_of_stream || ec == http::error::partial_message)
                return;
            const std::string path =
                parser_ && parser_->is_header_done() ? std::string(parser_->get().target()) : std::string();
            write(makeHttpResponse(server_.refusal(ec == http::error::body_limit ? 413 : 400, path), 11,
                                   false));
        }
    }

    // The request is complete: a worker runs its handler; the socket waits meanwhile.
    void handOver() {
        auto& message = parser_->get();
        auto request = std::make_shared<HttpRequest>();
        request->method = message.method();
        request->path = std::string(message.target());
        request->token = std::string(message[platform::protocol::kTokenHeader]);
        request->body = std::move(message.body());
        request->keepAlive = message.keep_alive();
        request->version = message.version();
        parser_.reset();
        lowest().expires_never();
        {
            std::lock_guard lock(outMutex_);
            out_ = Outbox{};
            out_.keepAlive = request->keepAlive;
            out_.version = request->version;
        }
        headerSent_ = false;
        streamedBytes_ = 0;
        writeBudget_ = std::chrono::seconds(server_.timeouts().writeSeconds);
        server_.runOnWorker([self = this->shared_from_this(), request] {
            Pieces pieces(*self);
            HttpReply answered =
                self->server_.answer(*request, self->peer_, request->version >= 11 ? &pieces : nullptr);
            if (pieces.started()) {
                self->endPieces(std::move(answered.body));
                return;
            }
            if constexpr (!kTls) {
                self->response_ = makeHttpResponse(std::move(answered), request->version, request->keepAlive);
                self->sendFromWorker();
                return;
            }
            auto reply = std::make_shared<http::response<http::string_body>>(
                makeHttpResponse(std::move(answered), request->version, request->keepAlive));
            boost::asio::post(self->stream_.get_executor(),
                              [self, reply] { self->write(std::move(*reply)); });
        });
    }

    // On the worker, plain connections: while a handler runs the strand has nothing pending on the
    // socket, so the worker writes the reply itself as far as the socket takes it without waiting
    // (the client has its answer without a hand-over to the io thread first); what the socket does
    // not take goes out from the strand under the write deadline, as any reply. The head is written
    // here as the serializer writes one of a body of known length (the status line, each field,
    // the blank line), and head and body go in one call.
    void sendFromWorker() {
        head_.clear();
        head_.append("HTTP/").append(response_.version() >= 11 ? "1.1 " : "1.0 ");
        head_.append(std::to_string(response_.result_int())).append(" ");
        head_.append(std::string_view(http::obsolete_reason(response_.result()))).append("\r\n");
        for (const auto& field : response_)
            head_.append(std::string_view(field.name_string()))
                .append(": ")
                .append(std::string_view(field.value()))
                .append("\r\n");
        head_.append("\r\n");
        const std::string& body = response_.body();
        iovec pieces[2] = {{head_.data(), head_.size()}, {const_cast<char*>(body.data()), body.size()}};
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = body.empty() ? 1 : 2;
        const ssize_t sent = ::sendmsg(lowest().socket().native_handle(), &message, MSG_NOSIGNAL);
        auto self = this->shared_from_this();
        const std::size_t total = head_.size() + body.size();
        if (sent >= 0 && std::size_t(sent) == total) {
            boost::asio::post(stream_.get_executor(), [self] { self->written(); });
            return;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return; // the socket failed: the connection ends with its last reference
        // the rest, from where the socket stopped (the body stays in response_ until written())
        const std::size_t done = sent > 0 ? std::size_t(sent) : 0;
        const std::size_t headDone = std::min(done, head_.size());
        head_.erase(0, headDone);
        const std::array<boost::asio::const_buffer, 2> rest{boost::asio::buffer(head_),
                                                            boost::asio::buffer(body) + (done - headDone)};
        boost::asio::post(stream_.get_executor(), [self, rest] {
            self->lowest().expires_after(std::chrono::seconds(self->server_.timeouts().writeSeconds));
            boost::asio::async_write(self->stream_, rest, [self](beast::error_code writeEc, std::size_t) {
                if (!writeEc)
                    self->written();
            });
        });
    }

    // The worker's side of a streamed reply.
    class Pieces final : public ReplyStream {
    public:
        explicit Pieces(HttpConnection& connection) : c_(connection) {}
        bool send(std::string& bytes) override {
            started_ = true;
            return c_.queuePiece(bytes);
        }
        bool started() const override { return started_; }

    private:
        HttpConnection& c_;
        bool started_ = false;
    };

    // What the worker and the strand share while a reply is streamed (under outMutex_).
    struct Outbox {
        std::deque<std::string> queue;  // pieces not yet written
        std::size_t unsent = 0;         // their bytes, and those of the piece being written
        std::vector<std::string> spare; // buffers of written pieces, emptied, for the next ones
        bool writing = false;           // the strand is writing (or will be: a pump is posted)
        bool ending = false;            // the worker is done: after the queue, the last chunk
        bool failed = false;            // the client can take nothing more
        bool keepAlive = true;
        unsigned version = 11;
    };

    // On the worker: queues a piece, starts the strand writing, waits while too much is unsent.
    bool queuePiece(std::string& bytes) {
        std::unique_lock lock(outMutex_);
        if (out_.failed) {
            bytes.clear();
            return false;
        }
        if (!bytes.empty()) {
            out_.unsent += bytes.size();
            out_.queue.push_back(std::move(bytes));
            bytes = std::string();
            if (!out_.spare.empty()) { // a written piece's buffer: no new allocation, no new pages
                bytes.swap(out_.spare.back());
                out_.spare.pop_back();
            }
        }
        kickLocked();
        while (!out_.failed && out_.unsent > kMaxUnsentBytes) {
            if (server_.stopping()) {
                out_.failed = true;
                break;
            }
            outReady_.wait_for(lock, std::chrono::milliseconds(50));
        }
        return !out_.failed;
    }

    // On the worker: the last piece of a streamed reply; the strand ends the chunks after it.
    void endPieces(std::string&& last) {
        std::unique_lock lock(outMutex_);
        if (out_.failed)
            return;
        if (!last.empty()) {
            out_.unsent += last.size();
            out_.queue.push_back(std::move(last));
        }
        out_.ending = true;
        kickLocked();
    }

    void kickLocked() {
        if (out_.writing)
            return;
        out_.writing = true;
        boost::asio::post(stream_.get_executor(), [self = this->shared_from_this()] { self->pump(); });
    }

    // On the strand: writes the header, then each queued piece as a chunk, then the last chunk.
    void pump() {
        if (!headerSent_) {
            bool keepAlive = true;
            unsigned version = 11;
            {
                std::lock_guard lock(outMutex_);
                keepAlive = out_.keepAlive;
                version = out_.version;
            }
            streamHead_.emplace(http::status::ok, version);
            streamHead_->set(http::field::content_type, platform::protocol::kContentType);
            streamHead_->keep_alive(keepAlive);
            streamHead_->chunked(true);
            streamSerializer_.emplace(*streamHead_);
            startWriting();
            http::async_write_header(stream_, *streamSerializer_,
                                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                         self->stopWriting();
                                         if (ec)
                                             return self->piecesFailed();
                                         self->headerSent_ = true;
                                         self->pump();
                                     });
            return;
        }
        std::unique_lock lock(outMutex_);
        if (out_.failed)
            return;
        if (out_.queue.empty()) {
            if (!out_.ending) {
                out_.writing = false; // the worker kicks again with its next piece
                return;
            }
            lock.unlock();
            startWriting();
            boost::asio::async_write(stream_, http::make_chunk_last(),
                                     [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                         self->stopWriting();
                                         if (ec)
                                             return self->piecesFailed();
                                         self->piecesDone();
                                     });
            return;
        }
        piece_ = std::move(out_.queue.front());
        out_.queue.pop_front();
        lock.unlock();
        streamedBytes_ += piece_.size();
        startWriting();
        boost::asio::async_write(stream_, http::make_chunk(boost::asio::buffer(piece_)),
                                 [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                     self->stopWriting();
                                     {
                                         std::lock_guard lock(self->outMutex_);
                                         self->out_.unsent -= self->piece_.size();
                                         self->piece_.clear();
                                         if (self->out_.spare.size() < kSparePieces)
                                             self->out_.spare.push_back(std::move(self->piece_));
                                     }
                                     self->outReady_.notify_all();
                                     self->piece_ = std::string();
                                     if (ec)
                                         return self->piecesFailed();
                                     self->pump();
                                 });
    }

    // The write deadline runs only while bytes wait for the client: what is left of it for this reply.
    void startWriting() {
        writeStarted_ = std::chrono::steady_clock::now();
        lowest().expires_after(writeBudget_.count() > 0 ? writeBudget_
                                                        : std::chrono::steady_clock::duration(1));
    }
    void stopWriting() {
        writeBudget_ -= std::chrono::steady_clock::now() - writeStarted_;
        lowest().expires_never();
    }

    // The client took nothing more (deadline, closed socket): the worker stops, the connection ends.
    void piecesFailed() {
        {
            std::lock_guard lock(outMutex_);
            out_.failed = true;
            out_.queue.clear();
        }
        outReady_.notify_all();
        beast::error_code ignored;
        lowest().socket().close(ignored);
    }

    void piecesDone() {
        bool keepAlive = true;
        {
            std::lock_guard lock(outMutex_);
            keepAlive = out_.keepAlive;
            out_ = Outbox{};
        }
        streamSerializer_.reset();
        streamHead_.reset();
        if (streamedBytes_ >= kTrimAfterReplyBytes)
            server_.runOnWorker([] { ::malloc_trim(0); });
        if (keepAlive)
            waitForRequest();
        else
            finish();
    }

    void write(http::response<http::string_body>&& res) {
        response_ = std::move(res);
        lowest().expires_after(std::chrono::seconds(server_.timeouts().writeSeconds));
        http::async_write(stream_, response_,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              if (!ec)
                                  self->written();
                          });
    }

    // On the strand: response_ is on the wire.
    void written() {
        // A large reply (an open of many rows) leaves freed heap the allocator keeps: hand it back
        // to the system off the connection's strand, so the server's memory returns to its level.
        if (response_.body().size() >= kTrimAfterReplyBytes) {
            response_.body() = {};
            server_.runOnWorker([] { ::malloc_trim(0); });
        }
        if (response_.keep_alive()) {
            response_ = {};
            waitForRequest();
        } else {
            finish();
        }
    }

    void finish() {
        if constexpr (kTls) {
            lowest().expires_after(std::chrono::seconds(2));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            lowest().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
            lowest().expires_after(std::chrono::seconds(2));
            drain();
        }
    }

    // After a refusal the client may still be sending: read and drop it for a moment, so that
    // closing does not reset the connection before the client has read the reply.
    void drain() {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(16384),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (!ec)
                                        self->drain();
                                });
    }

    HttpConnectionHost& server_;
    std::string peer_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::response<http::string_body> response_;
    std::string head_; // the head of response_ as a worker writes it, then what the socket did not take of it
    // a streamed reply: shared with its worker under outMutex_ ...
    std::mutex outMutex_;
    std::condition_variable outReady_;
    Outbox out_;
    // ... and the strand's own
    bool headerSent_ = false;
    std::string piece_;
    std::size_t streamedBytes_ = 0;
    std::optional<http::response<http::empty_body>> streamHead_;
    std::optional<http::response_serializer<http::empty_body>> streamSerializer_;
    std::chrono::steady_clock::duration writeBudget_{};
    std::chrono::steady_clock::time_point writeStarted_{};
};

} // namespace appserver
