// One request to the dialog seam: a message box, a question or a file dialog, with the framework's
// names for message types, buttons and answers (TMsgDlgType, TMsgDlgBtn, TModalResult).
//
// Rules of use: a plain value built by the helpers of Dialogs.h and handed to DialogSeam; scripted
// seams record it so tests can check what was asked.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

//! The icon and tone of a message (the framework's TMsgDlgType).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

//! The buttons a message offers (the framework's TMsgDlgBtn), combined as a bit set.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

//! The answer to a message (the framework's modal results).
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

//! What the request shows.
enum class DialogKind { Message, OpenFile, SaveFile };

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    TMsgDlgType type = mtInformation;    //!< messages: icon and tone
    QString caption;                     //!< window title (empty: the application's title)
    QString text;                        //!< messages: the text; file dialogs: unused
    TMsgDlgButtons buttons = mbOK;       //!< messages: the buttons offered
    TModalResult defaultButton = mrNone; //!< messages: the default answer (mrNone: the first button)
    QString initialPath;                 //!< file dialogs: folder or file to start at
    QStringList filters;                 //!< file dialogs: "Texto (*.txt)" lines
    QString defaultSuffix;               //!< save dialogs: added when the name has none

    //! True when the message offers the answer (mrYes needs mbYes, ...).
    bool offers(TModalResult answer) const {
        switch (answer) {
        case mrOk:
            return buttons & mbOK;
        case mrCancel:
            return buttons & mbCancel;
        case mrAbort:
            return buttons & mbAbort;
        case mrRetry:
            return buttons & mbRetry;
        case mrIgnore:
            return buttons & mbIgnore;
        case mrYes:
            return buttons & mbYes;
        case mrNo:
            return buttons & mbNo;
        case mrNone:
            return false;
        }
        return false;
    }
};

} // namespace platform
