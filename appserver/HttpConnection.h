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
#pragma once

#include "platform/remote/Protocol.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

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

//! What a connection needs from its server.
class HttpConnectionHost {
public:
    virtual ~HttpConnectionHost() = default;
    //! The deadlines.
    virtual const ConnectionTimeouts& timeouts() const = 0;
    //! Runs work on a worker thread (it may block on the database).
    virtual void runOnWorker(std::function<void()> work) = 0;
    //! The reply to a complete request from the address peer (on a worker).
    virtual HttpReply answer(const HttpRequest& request, const std::string& peer) = 0;
    //! The reply to a request that could not be read (400, 413).
    virtual HttpReply refusal(int status, const std::string& path) = 0;
    //! A connection of the address ended.
    virtual void connectionClosed(const std::string& peer) = 0;
};

//! The largest request header accepted (the client sends a few hundred bytes).
inline constexpr std::uint32_t kMaxHeaderBytes = 16 * 1024;
//! A reply at least this large is followed by returning the heap's free memory to the system.
inline constexpr std::size_t kTrimAfterReplyBytes = 4 * 1024 * 1024;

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
        server_.runOnWorker([self = this->shared_from_this(), request] {
            auto reply = std::make_shared<http::response<http::string_body>>(makeHttpResponse(
                self->server_.answer(*request, self->peer_), request->version, request->keepAlive));
            boost::asio::post(self->stream_.get_executor(),
                              [self, reply] { self->write(std::move(*reply)); });
        });
    }

    void write(http::response<http::string_body>&& res) {
        response_ = std::move(res);
        lowest().expires_after(std::chrono::seconds(server_.timeouts().writeSeconds));
        http::async_write(stream_, response_,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec)
                                  return;
                              // A large reply (an open of many rows) leaves freed heap the allocator keeps:
                              // hand it back to the system off the connection's strand, so the server's
                              // memory returns to its level.
                              if (self->response_.body().size() >= kTrimAfterReplyBytes) {
                                  self->response_.body() = {};
                                  self->server_.runOnWorker([] { ::malloc_trim(0); });
                              }
                              if (self->response_.keep_alive()) {
                                  self->response_ = {};
                                  self->waitForRequest();
                              } else {
                                  self->finish();
                              }
                          });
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
};

} // namespace appserver
