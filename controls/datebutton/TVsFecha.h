// The date button placed beside a date edit: it opens the calendar pop-up (TVelmorDate) on the date of
// its field (or today) and writes the chosen date back into the field through its data source;
// unbound, it keeps the chosen date in Fecha.
//
// Rules of use: bind it with setDataSource() and setDatField(); the field receives the date as its
// edit text (setText) only when the data source may edit on its own (AutoEdit), which puts the
// dataset into edit, or when the dataset is inserting; in any other state nothing is written. A
// cancelled choice leaves the field as it was and Fecha "Unknown". OnDateChosen runs after a choice
// (unbound uses: the query-by-example form).
#pragma once

#include <QToolButton>

#include <functional>
#include <memory>

namespace platform {
class DataSource;
class FieldDataLink;
} // namespace platform

namespace controls {

class TVsFecha : public QToolButton {
    Q_OBJECT
public:
    //! A flat 28 x 28 button with the "Fecha" glyph.
    explicit TVsFecha(QWidget* parent = nullptr);
    ~TVsFecha() override;

    //! The last date chosen, or "Unknown" after a cancelled choice.
    const QString& Fecha() const { return fecha_; }
    //! Sets Fecha (the start of an unbound button's next choice).
    void setFecha(const QString& fecha) { fecha_ = fecha; }
    //! The name of the field written.
    QString DatField() const;
    //! Sets DatField.
    void setDatField(const QString& name);
    //! The data source of the field (nullptr: unbound).
    platform::DataSource* DataSource() const;
    //! Sets DataSource.
    void setDataSource(platform::DataSource* source);

    //! The button's click: the calendar, then the answer into Fecha and the field.
    void Click();
    //! Runs after every choice with Fecha (also "Unknown").
    std::function<void(const QString&)> OnDateChosen;

private:
    void writeIntoField();

    QString fecha_;
    std::unique_ptr<platform::FieldDataLink> link_;
};

} // namespace controls
