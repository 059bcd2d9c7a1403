// A stand-in for the incapacity window: it owns a connection, answers the session values the test
// sets, and records what the data module does to its controls and to the master form's case number.
//
// Rules of use: set company, user and flowCode as the case needs; hand it to TDtmNmIncap::setWindow.
// A control never touched reads as enabled with no colour (enabled() true, color() nullopt).
#pragma once

#include "core/QDCOMConnection.h"
#include "core/incapacity/IncapacityWindow.h"
#include "platform/data/FieldType.h"

#include <QHash>
#include <QList>
#include <QVariant>

#include <optional>

class RecordingWindow : public IncapacityWindow {
public:
    QDCOMConnection connection;
    QString company = QStringLiteral("1");
    QString user = QStringLiteral("admin");
    QVariant flowCode = platform::nullValue();
    QList<QVariant> casesHanded;
    QList<Control> focused;
    platform::DataSet* companies = nullptr;

    QDCOMConnection& DCOMCnction() override { return connection; }
    QString companyCode() const override { return company; }
    QString userCode() const override { return user; }
    QVariant CodFluj() const override { return flowCode; }
    void SetCasCont(const QVariant& Value) override { casesHanded.append(Value); }
    platform::DataSet* CdsGnEmpre() override { return companies; }
    void setControlEnabled(Control control, bool enabled) override { enabled_[int(control)] = enabled; }
    void setControlColor(Control control, platform::TColor color) override { colors_[int(control)] = color; }
    void focusControl(Control control) override { focused.append(control); }

    bool enabled(Control control) const { return enabled_.value(int(control), true); }
    std::optional<platform::TColor> color(Control control) const {
        const auto it = colors_.constFind(int(control));
        return it == colors_.constEnd() ? std::nullopt : std::optional<platform::TColor>(*it);
    }
    void forget() {
        enabled_.clear();
        colors_.clear();
        focused.clear();
        casesHanded.clear();
    }

private:
    QHash<int, bool> enabled_;
    QHash<int, platform::TColor> colors_;
};
