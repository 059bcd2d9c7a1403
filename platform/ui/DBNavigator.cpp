/*
 * A row of tool buttons that moves through and edits the dataset of a data source. Notifications
 * from the dataset arrive through Link and make updateButtons work out again which buttons are
 * enabled. A click goes to BtnClick, which runs BeforeAction, doAction and OnClick in that order.
 * Hints, glyphs, buttons and TNavigateBtn values share one index, so their orders must agree.
 */
#include "platform/ui/DBNavigator.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace platform {

// Forwards dataset notifications to the navigator, except RecordChanged, which leaves the buttons
// as they are. It keeps a plain reference, so it must not outlive the navigator.
class DBNavigator::Link : public DataLink {
public:
    explicit Link(DBNavigator& navigator) : navigator_(navigator) {}

protected:
    void ActiveChanged() override { navigator_.updateButtons(); }
    void EditingChanged() override { navigator_.updateButtons(); }
    void StateChanged() override { navigator_.updateButtons(); }
    void DataSetChanged() override { navigator_.updateButtons(); }
    void DataSetScrolled(int) override { navigator_.updateButtons(); }
    void RecordChanged(Field*) override {}

private:
    DBNavigator& navigator_;
};

namespace {

// Listed in the order of the TNavigateBtn values, because the constructor picks each hint by
// button number.
QStringList defaultHints() {
    return {uimsg::hintFirst(),  uimsg::hintPrior(),   uimsg::hintNext(),         uimsg::hintLast(),
            uimsg::hintInsert(), uimsg::hintDelete(),  uimsg::hintEdit(),         uimsg::hintPost(),
            uimsg::hintCancel(), uimsg::hintRefresh(), uimsg::hintApplyUpdates(), uimsg::hintCancelUpdates()};
}

QStyle::StandardPixmap standardGlyph(int button) {
    // Same order as the hints; a new button needs an entry at its own position in both lists.
    static const QStyle::StandardPixmap glyphs[kNavigateButtonCount] = {
        QStyle::SP_MediaSkipBackward,      QStyle::SP_MediaSeekBackward,   QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward,       QStyle::SP_FileDialogNewFolder, QStyle::SP_TrashIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DialogApplyButton,   QStyle::SP_DialogCancelButton,
        QStyle::SP_BrowserReload,          QStyle::SP_DialogSaveButton,    QStyle::SP_DialogResetButton,
    };
    return glyphs[button];
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent)
    : QWidget(parent), link_(std::make_unique<Link>(*this)), layout_(new QHBoxLayout(this)),
      hints_(defaultHints()) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(standardGlyph(i)));
        b->setToolTip(hints_.at(i));
        b->setAutoRaise(false);
        // A click leaves the focus where it is, so an edit control in use does not lose it and run
        // its exit handling just because a button was pressed.
        b->setFocusPolicy(Qt::NoFocus);
        // A copy for each button: the lambda runs long after the loop variable is gone.
        const auto which = TNavigateBtn(i);
        connect(b, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        buttons_[i] = b;
        layout_->addWidget(b);
    }
    layoutButtons();
    updateButtons();
}

DBNavigator::~DBNavigator() {
    // Ends the notifications before the rest of the navigator is torn down, since each of them
    // would reach into the buttons.
    link_.reset();
}

platform::DataSource* DBNavigator::DataSource() const {
    return link_->DataSource();
}

void DBNavigator::setDataSource(platform::DataSource* source) {
    link_->setDataSource(source);
    updateButtons();
}

void DBNavigator::setVisibleButtons(TNavButtonSet buttons) {
    visible_ = buttons;
    layoutButtons();
}

void DBNavigator::setButtonVisible(TNavigateBtn button, bool visible) {
    visible_ = visible ? (visible_ | navButton(button)) : (visible_ & ~navButton(button));
    layoutButtons();
}

bool DBNavigator::isButtonEnabled(TNavigateBtn button) const {
    return buttons_.at(button)->isEnabled();
}

// Lasts only until the next updateButtons, which sets all buttons afresh from the dataset. A
// lasting veto has to be repeated after each dataset notification.
void DBNavigator::setButtonEnabled(TNavigateBtn button, bool enabled) {
    buttons_.at(button)->setEnabled(enabled);
}

void DBNavigator::setHints(const QStringList& hints) {
    // A shorter list changes only the first hints and keeps the others; surplus entries are
    // ignored.
    for (int i = 0; i < kNavigateButtonCount && i < hints.size(); ++i) {
        hints_[i] = hints.at(i);
        buttons_[i]->setToolTip(hints_.at(i));
    }
}

void DBNavigator::setGlyph(TNavigateBtn button, const QIcon& icon) {
    buttons_.at(button)->setIcon(icon);
}

void DBNavigator::setButtonSize(const QSize& size) {
    for (QToolButton* b : buttons_)
        b->setFixedSize(size);
}

void DBNavigator::layoutButtons() {
    // Visibility is separate from the enabled state: a hidden button still has its state updated.
    for (int i = 0; i < kNavigateButtonCount; ++i)
        buttons_[i]->setVisible(visible_ & navButton(TNavigateBtn(i)));
}

void DBNavigator::updateButtons() {
    const platform::DataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    // All entries start false, so without an active dataset every button is disabled.
    std::array<bool, kNavigateButtonCount> on{};
    if (ds) {
        const bool canModify = ds->CanModify();
        const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
        // On the first of several records Bof is true and Eof false: First and Prior are off, Next
        // and Last on. In an empty dataset both are true, so the four moves and Delete are off
        // while Insert stays on if the dataset can be modified.
        on[nbFirst] = on[nbPrior] = !ds->Bof();
        on[nbNext] = on[nbLast] = !ds->Eof();
        on[nbDelete] = canModify && !(ds->Bof() && ds->Eof());
        on[nbInsert] = canModify;
        on[nbEdit] = canModify && !editing;
        on[nbPost] = on[nbCancel] = canModify && editing;
        on[nbRefresh] = canModify;
        // Other kinds of dataset leave both update buttons off, and so does a ChangeCount that
        // raises.
        if (const auto* cds = dynamic_cast<const ClientDataSet*>(ds)) {
            bool changes = false;
            guarded([&] { changes = cds->ChangeCount() > 0; });
            on[nbApplyUpdates] = on[nbCancelUpdates] = changes;
        }
    }
    for (int i = 0; i < kNavigateButtonCount; ++i)
        buttons_[i]->setEnabled(on[i]);
}

void DBNavigator::BtnClick(TNavigateBtn button) {
    // Matters for calls from code, as Qt sends no click for a disabled button.
    if (!isButtonVisible(button) || !isButtonEnabled(button))
        return;
    // One guard covers all three steps: when BeforeAction raises, the action and OnClick are
    // skipped, and when the action raises, OnClick is skipped. A declined delete raises nothing,
    // so OnClick still runs.
    guarded([&] {
        if (BeforeAction)
            BeforeAction(*this, button);
        doAction(button);
        if (OnClick)
            OnClick(*this, button);
    });
    // No recompute here: the dataset's notifications did it, and a data-change handler may have
    // disabled a button since.
}

bool DBNavigator::confirmDelete() {
    return MessageDlg(uimsg::confirmDelete(), mtConfirmation, mbOKCancel) != mrCancel;
}

void DBNavigator::doAction(TNavigateBtn button) {
    // Looked up here and not handed over by BtnClick, because a BeforeAction handler may have
    // closed the dataset or changed the source.
    platform::DataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds)
        return;
    switch (button) {
    case nbFirst:
        ds->First();
        break;
    case nbPrior:
        ds->Prior();
        break;
    case nbNext:
        ds->Next();
        break;
    case nbLast:
        ds->Last();
        break;
    case nbInsert:
        ds->Insert();
        break;
    case nbDelete:
        // With confirmDelete_ off the question is not asked and the record is deleted directly.
        if (!confirmDelete_ || confirmDelete())
            ds->Delete();
        break;
    case nbEdit:
        ds->Edit();
        break;
    case nbPost:
        ds->Post();
        break;
    case nbCancel:
        ds->Cancel();
        break;
    case nbRefresh:
        ds->Refresh();
        break;
    case nbApplyUpdates:
        // The cast yields null for any other kind of dataset, and the button then does nothing.
        if (auto* cds = dynamic_cast<ClientDataSet*>(ds))
            cds->ApplyUpdates(-1);
        break;
    case nbCancelUpdates:
        if (auto* cds = dynamic_cast<ClientDataSet*>(ds))
            cds->CancelUpdates();
        break;
    }
}

} // namespace platform
