/*
 * Sends one envelope over HTTP with libcurl and turns each way the call can fail into a SoapError
 * with a user text. invoke() builds the request, hands it to post() and lets SoapMessage read the
 * returned bytes. post() judges the address, the transfer and the HTTP status, while invoke()
 * judges the content. Each post uses a fresh curl handle, so no connection or option carries over
 * from one call to the next.
 */
#include "windows/workflow/SoapTransport.h"

#include "windows/workflow/WorkflowMessages.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// libcurl may deliver the body in several pieces, so each is appended. Returning a different count
// than received would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The local static runs the global initialisation once per process, on first use, and keeps its
// outcome: after a failure, later calls fail too without another attempt.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

} // namespace

SoapTransport::SoapTransport(QString url, WorkflowSettings settings)
    : url_(std::move(url)), settings_(std::move(settings)) {}

// Stores the description only; url_ is left alone, so the endpoint has to be set separately.
void SoapTransport::setWsdl(const QString& location, const QString& service, const QString& port) {
    wsdl_ = location;
    service_ = service;
    port_ = port;
}

QByteArray SoapTransport::post(const QString& soapAction, const QByteArray& envelope) const {
    // Strict parsing rejects a malformed address here, before libcurl is involved.
    const QUrl address(url_, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw SoapError(SoapError::Kind::NoAnswer, text(WorkflowText::DireccionInvalida).arg(url_));
    if (!curlReady())
        throw SoapError(SoapError::Kind::NoAnswer,
                        text(WorkflowText::ServicioNoResponde).arg(url_, QStringLiteral("libcurl")));

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw SoapError(SoapError::Kind::NoAnswer,
                        text(WorkflowText::ServicioNoResponde).arg(url_, QStringLiteral("libcurl")));
    curl_slist* raw = nullptr;
    raw = curl_slist_append(raw, "Content-Type: text/xml; charset=utf-8");
    // SOAP 1.1 wants the action in quotes. The list keeps its own copy of the string, so the
    // temporary may go.
    raw = curl_slist_append(raw, QByteArray("SOAPAction: \"" + soapAction.toUtf8() + "\"").constData());
    // An empty value removes the header, so libcurl does not wait for a "100 Continue" before
    // sending a larger envelope.
    raw = curl_slist_append(raw, "Expect:");
    std::unique_ptr<curl_slist, ListDeleter> headers(raw);

    const QByteArray urlBytes = address.toString(QUrl::FullyEncoded).toUtf8();
    QByteArray body;
    // Starts empty so that a failed transfer can tell whether libcurl left a detailed message or
    // the generic one for the code must serve.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings_.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(settings_.totalTimeoutMs));
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data, so envelope must stay unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, envelope.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(envelope.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        const QString why =
            errorBuffer[0] != 0 ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        // Both values go in with one arg call: chained calls would take a "%20" in the address for
        // a placeholder.
        throw SoapError(SoapError::Kind::NoAnswer, text(WorkflowText::ServicioNoResponde).arg(url_, why));
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // SOAP 1.1 answers a fault with 500; any other status but 200 is no SOAP answer.
    if (status != 200 && status != 500)
        throw SoapError(SoapError::Kind::BadAnswer, text(WorkflowText::ServicioHttp).arg(status));
    return body;
}

SoapAnswer SoapTransport::invoke(const QString& ns, const QString& operation,
                                 const QList<SoapValue>& parameters, const QString& resultName) const {
    const QByteArray answerBody =
        post(SoapMessage::action(ns, operation), SoapMessage::request(ns, operation, parameters));
    SoapAnswer answer = SoapMessage::readAnswer(answerBody, resultName);
    // The body decides whether this is a fault, whatever the status was. NoResult is returned, not
    // raised, leaving the caller to decide if an absent result is acceptable.
    if (answer.outcome == SoapAnswer::Outcome::Fault)
        throw SoapError(SoapError::Kind::Fault, text(WorkflowText::ServicioError).arg(answer.text));
    if (answer.outcome == SoapAnswer::Outcome::Unreadable)
        throw SoapError(SoapError::Kind::BadAnswer,
                        text(WorkflowText::ServicioRespuestaInvalida).arg(answer.text));
    return answer;
}
