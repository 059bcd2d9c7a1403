// The client's keep-alive HTTP/1.1 connection to the application server over plain TCP.
//
// Rules of use: one request at a time, from one thread. post() opens the connection when there is
// none, or when the server has closed the one it holds (an idle keep-alive connection the server
// timed out), writes the request in one system call and reads the whole reply: its status, then its
// body as it arrives (Content-Length, chunked, or up to the close), handed to the caller's receiver.
// A reply that says "Connection: close" (or an HTTP/1.0 one) closes the connection after it; any
// failure closes it, so the next post() starts on a new one. Deadlines: connectMs for each address of
// the host, writeMs and readMs for each wait of the socket to take or give bytes (a slow reply that
// keeps coming is not cut); on a machine of four processors or more, while replies have lately come
// at once, a read first looks for bytes for a fraction of a millisecond before it waits in the
// kernel, so the reply to a short call is taken as it comes. A reply's header may take
// kMaxHeaderBytes; a header value of the request with a line break or a NUL is refused before anything
// is written.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HttpLink {
public:
    //! Deadlines in milliseconds.
    struct Timeouts {
        int connectMs = 5000;
        int readMs = 120000;
        int writeMs = 30000;
    };

    //! Why a request has no whole reply.
    enum class Failure {
        None,           //!< the reply was read whole (whatever its status)
        Connect,        //!< no connection could be opened (refused, no such host)
        ConnectTimeout, //!< no address answered within connectMs
        Write,          //!< the request could not be written (connection lost, writeMs passed)
        Read,           //!< the reply did not come or stopped (connection lost, readMs passed)
        BadReply,       //!< what came back is not an HTTP/1.x reply
        BadRequest,     //!< a header value of the request holds a line break or a NUL
        Canceled,       //!< the receiver stopped the reply
    };

    //! Where a reply goes: its status once its header is read, then its body in pieces. Either one
    //! answers false to stop reading (the request then fails as Canceled).
    struct Receiver {
        std::function<bool(int status)> status;
        std::function<bool(const char* data, std::size_t size)> body;
    };

    //! The largest reply header taken.
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

    HttpLink(std::string host, int port, Timeouts timeouts);
    ~HttpLink();
    HttpLink(const HttpLink&) = delete;
    HttpLink& operator=(const HttpLink&) = delete;

    //! Changes the read deadline from the next wait on.
    void setReadTimeout(int ms);

    //! Sends POST target with the headers (name, value; Host, Content-Type and Content-Length are
    //! added) and body, and reads the reply into receiver.
    Failure post(std::string_view target, const std::vector<std::pair<std::string, std::string>>& headers,
                 std::string_view contentType, std::string_view body, const Receiver& receiver);

    //! Closes the connection; the next post() opens a new one.
    void close();

    //! True while a connection is open.
    bool isOpen() const;

    //! What the last failure was, in technical English (for logs and error details).
    const std::string& failureText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
