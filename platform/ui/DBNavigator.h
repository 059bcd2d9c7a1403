// The data navigator bar (the framework's TDBNavigator): twelve buttons that move, edit, post, cancel,
// refresh and apply the dataset of a data source; the base of the suite's navigator.
//
// Rules of use:
// - Buttons in the framework's order (TNavigateBtn): first, prior, next, last, insert, delete, edit,
//   post, cancel, refresh, apply updates, cancel updates. setVisibleButtons / setButtonVisible choose
//   which are shown; the others keep their place in the order.
// - Enabled state follows the dataset (recomputed on every state change, scroll and data change):
//   nothing while closed; First/Prior unless at Bof, Next/Last unless at Eof; Delete when the dataset
//   can be modified and is not empty; Insert and Refresh when it can be modified; Edit when it can be
//   modified and is browsing; Post and Cancel while editing or inserting; the two update buttons for a
//   ClientDataSet with changes in its log. setButtonEnabled overrides a button until the next recompute.
// - Hints: one line per button in that order; setHints replaces by position (missing lines keep theirs).
// - A click runs BeforeAction, the action, then OnClick, all guarded (errors to the application
//   exception handler). Delete asks confirmDelete() through the dialog seam when ConfirmDelete is on.
// - Subclasses may override doAction() to change what a button does.
#pragma once

#include "platform/ui/DataLink.h"

#include <QIcon>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QToolButton;
class QHBoxLayout;

namespace platform {

class DataSource;

//! The navigator's buttons, in the framework's order.
enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh,
    nbApplyUpdates,
    nbCancelUpdates,
};
constexpr int kNavigateButtonCount = 12;
//! A set of buttons: bit (1 << button).
using TNavButtonSet = unsigned;
constexpr TNavButtonSet navButton(TNavigateBtn b) {
    return 1u << unsigned(b);
}
//! Every button but the two update buttons (the framework's default).
constexpr TNavButtonSet kDefaultNavButtons = (1u << 10) - 1;

class DBNavigator : public QWidget {
    Q_OBJECT
public:
    using ClickEvent = std::function<void(DBNavigator& sender, TNavigateBtn button)>;

    explicit DBNavigator(QWidget* parent = nullptr);
    ~DBNavigator() override;

    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const;
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source);
    //! The buttons shown.
    TNavButtonSet VisibleButtons() const { return visible_; }
    //! Sets the buttons shown.
    void setVisibleButtons(TNavButtonSet buttons);
    //! Shows or hides one button.
    void setButtonVisible(TNavigateBtn button, bool visible);
    //! True when the button is shown.
    bool isButtonVisible(TNavigateBtn button) const { return visible_ & navButton(button); }
    //! True when the button is enabled.
    bool isButtonEnabled(TNavigateBtn button) const;
    //! Enables or disables one button until the next state recompute.
    void setButtonEnabled(TNavigateBtn button, bool enabled);
    //! The Qt button (for glyphs, sizes, hover handlers).
    QToolButton* button(TNavigateBtn button) const { return buttons_.at(button); }
    //! The hint lines, one per button in order.
    const QStringList& Hints() const { return hints_; }
    //! Replaces hint lines by position (lines beyond the list keep their hint).
    void setHints(const QStringList& hints);
    //! Sets a button's glyph.
    void setGlyph(TNavigateBtn button, const QIcon& icon);
    //! Sets the size of every button.
    void setButtonSize(const QSize& size);
    //! Whether Delete asks first (default true).
    bool ConfirmDelete() const { return confirmDelete_; }
    //! Sets ConfirmDelete.
    void setConfirmDelete(bool on) { confirmDelete_ = on; }
    //! Clicks a button from code (same path as the user's click; nothing when disabled or hidden).
    void BtnClick(TNavigateBtn button);
    //! Recomputes the enabled state of every button from the dataset.
    void updateButtons();

    ClickEvent BeforeAction; //!< before the button's action (raise EAbort to skip it)
    ClickEvent OnClick;      //!< after the button's action

protected:
    //! Performs the button's action on the dataset.
    virtual void doAction(TNavigateBtn button);
    //! The delete question; true to delete. Default: "¿Borrar el registro?" with OK/Cancel.
    virtual bool confirmDelete();

private:
    class Link;
    void layoutButtons();

    std::unique_ptr<Link> link_;
    std::array<QToolButton*, kNavigateButtonCount> buttons_{};
    QHBoxLayout* layout_;
    QStringList hints_;
    TNavButtonSet visible_ = kDefaultNavButtons;
    bool confirmDelete_ = true;
};

} // namespace platform
