// The HTTP side of the module's SOAP clients (the platform's HTTP remote-interface object): posts one
// envelope to an endpoint and returns the answer's body, or raises SoapError with the Spanish text.
//
// Rules of use: one object per endpoint; invoke() is synchronous and bounded by the connect and total
// timeouts of WorkflowSettings. Only http and https addresses are accepted and no redirect is followed;
// on https the server's certificate and name are verified by the TLS library (no way to turn that
// off). A SOAP fault is raised with its faultstring; any other failure (no answer, timeout, an HTTP
// status that is no SOAP answer, a body that is no envelope) with its own text. Nothing is logged.
#pragma once

#include "windows/workflow/SoapMessage.h"
#include "windows/workflow/WorkflowSettings.h"

#include "platform/data/Exceptions.h"

#include <QByteArray>
#include <QString>

//! A failed SOAP call: the user text says whether the service did not answer or answered a fault.
class SoapError : public platform::Exception {
public:
    enum class Kind { NoAnswer, Fault, BadAnswer };
    SoapError(Kind kind, const QString& message) : platform::Exception(message), kind_(kind) {}
    //! What went wrong.
    Kind kind() const { return kind_; }
    const char* className() const noexcept override { return "ESOAPHTTPException"; }

private:
    Kind kind_;
};

class SoapTransport {
public:
    //! A transport for endpoint url with the given settings.
    explicit SoapTransport(QString url = {}, WorkflowSettings settings = WorkflowSettings::load());

    //! The endpoint.
    const QString& url() const { return url_; }
    //! Sets the endpoint.
    void setUrl(const QString& url) { url_ = url; }
    //! The WSDL location (kept; the endpoint is used for calls).
    const QString& wsdlLocation() const { return wsdl_; }
    //! Sets the WSDL location with its service and port names.
    void setWsdl(const QString& location, const QString& service, const QString& port);
    //! The settings in force.
    const WorkflowSettings& settings() const { return settings_; }

    //! Posts the envelope with its SOAPAction; the answer's body (HTTP 200, or 500 holding a fault).
    QByteArray post(const QString& soapAction, const QByteArray& envelope) const;
    //! One whole call: request, post, read; a fault or an unreadable answer raises SoapError.
    SoapAnswer invoke(const QString& ns, const QString& operation, const QList<SoapValue>& parameters,
                      const QString& resultName) const;

private:
    QString url_;
    QString wsdl_;
    QString service_;
    QString port_;
    WorkflowSettings settings_;
};
