// The demo company generator: fills an empty schema with two companies, their catalogues, users,
// employees with contracts and incapacities.
//
// Rules of use: call fill() on a database whose schema was just created; everything is written in
// one transaction (nothing is left on failure). Options: "employees" (company 1, default 20),
// "incapacities" (company 1, default 40), "password" (the demo users' password; when absent the
// environment variable PTOLVEX_DEMO_PASSWORD; with neither, fill() fails: no password is built in).
// Company 2 (country 2) always gets three employees and three incapacities. Company 3 (country 6)
// holds the scenarios: an ATEP form, a record pending in the workflow, the current month's period
// open per user with the deadline past, a paternity-leave concept, an employee with two contracts,
// extension chains past 180 and 360 days and half-day incapacities; one set per 40 incapacities asked.
// Users: "admin" (type D, every company), "consulta" (type C, company 1), "auditor" (type A, every
// company), each with rights for program "VPtolvex".
#pragma once

#include <QString>
#include <QVariantMap>

namespace appserver {

class Database;

class DemoData {
public:
    //! The environment variable that holds the demo users' password.
    static constexpr const char* kPasswordVariable = "PTOLVEX_DEMO_PASSWORD";
    //! The demo program code.
    static QString programCode() { return QStringLiteral("VPtolvex"); }
    //! Monthly minimum wage of both demo companies.
    static double minimumWage() { return 1300000.0; }

    //! Fills the database; false with a technical error text on failure (rolled back).
    static bool fill(Database& db, const QVariantMap& options, QString* error);
};

} // namespace appserver
